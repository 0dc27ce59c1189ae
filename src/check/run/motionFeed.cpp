#include "check/run/motionFeed.h"

#include "check/machine/controlCodes.h"
#include "check/machine/controlState.h"
#include "check/path/arcGeometry.h"
#include "check/run/language.h"
#include "check/run/notes.h"
#include "gcode/controlWords.h"
#include "textio/textInput.h"

namespace {

bool isTooSmall(const Motion& motion, double tolerance) {
    return reachOf(motion) <= tolerance + kPointNoise &&
           (!motion.others || motion.extraStart == motion.extraEnd);
}

// Files the notes of what the control has just done for the current block, and counts the block
// once among those that may move the tool in a way not modelled when one of them says so.
void fileNotes(ProgramRun& run) {
    bool unmodelled = false;
    for (int i = 0; i < run.events.noteCount; ++i) {
        const NoteEvent& note = run.events.notes[i];
        addNote(run.notes, note, run.line);
        unmodelled |= mayMoveUnmodelled(note);
        if (stopsControl(note) && !run.refusal.refused) {
            run.refusal.refused = true;
            run.refusal.line = run.line;
            run.refusal.event = note;
        }
    }
    if (unmodelled && run.notes.unmodelled++ == 0) {
        run.notes.firstUnmodelled = run.line;
        run.notes.unmodelledAfter = run.motions;
    }
    run.events.noteCount = 0;
}

// Files the notes and the hazard of what the control has just done for the current block.
void recordEvents(ProgramRun& run) {
    fileNotes(run);
    run.hasHazard = trackHazards(run.role, run.words, run.events, run.state, run.line, run.motions,
                                 run.hazards, run.hazard);
    Hazard hazard;
    if (spotRoundedWord(run.role, run.words, run.block.text(), hazard)) {
        hazard.line = run.line;
        hazard.stamp = run.motions;
        run.rounding = hazard;
        run.hasRounding = true;
    }
    if (run.state.chosenIncremental && run.firstIncrementalLine == 0) {
        run.firstIncrementalLine = run.line;
    }
}

// Files a "/" block that moved the tool, and pairs it with the other program's when that one has
// been read: a source position against a conversion increment is a hazard.
void recordDeletableMove(ProgramRun& run) {
    BlockDeleteLedger* ledger = run.deletes;
    if (ledger == nullptr || !run.words.blockDelete || !run.events.axisMove) return;
    const int side = run.role == ProgramRole::Source ? 0 : 1;
    ledger->waiting[side].push_back({run.line, run.state.incremental});
    while (!ledger->waiting[0].empty() && !ledger->waiting[1].empty()) {
        const DeletableMove source = ledger->waiting[0].front();
        const DeletableMove converted = ledger->waiting[1].front();
        ledger->waiting[0].pop_front();
        ledger->waiting[1].pop_front();
        if (source.increment || !converted.increment) continue;
        if (ledger->hazards++ < kListedBlockDeletes)
            ledger->listed.emplace_back(source.line, converted.line);
    }
}

// With the block delete switch on, a "/" block is not run; it becomes the hazard that explains
// where the paths part after it.
void skipBlock(ProgramRun& run) {
    run.queue.motions.clear();
    run.queue.next = 0;
    run.queue.holes = HoleRepeat{};
    trackSkippedBlock(run.line, run.motions, run.hazards);
    run.hazard = run.hazards.sticky;
    run.hasHazard = true;
}

// A control that reads every number as written misreads a program that counts numbers without a
// decimal point in thousandths: it does not run the program as meant.
bool misreadsNumbers(ProgramRun& run) {
    if (!run.thousandthsMeant || run.decimalPoint || run.refusal.refused) return false;
    if (!findPointlessWord(run.words, run.block.text(), run.refusal.word)) return false;
    run.refusal.refused = true;
    run.refusal.pointless = true;
    run.refusal.line = run.line;
    return true;
}

// Reads and runs the next block. False at the end of the program or of the file.
bool runNextBlock(ProgramRun& run) {
    if (run.state.ended) return false;
    const ReadResult read = readProgramLine(run);
    if (read != ReadResult::Block) {
        run.readFailed = read == ReadResult::Error;
        if (run.language.capped) {
            run.events = BlockEvents{};
            addNote(run.events, NoteKind::BlocksCapped);
            fileNotes(run);
        } else if (!run.readFailed && !run.refusal.refused) {
            // A subprogram's file that ends before its subprogram does, or (LinuxCNC) a tape that
            // was opened and never closed: the control stops at the end of the file.
            const bool inSubprogram = run.language.file != 0;
            if (inSubprogram || (run.state.tapeOpened && run.state.control == Control::LinuxCnc)) {
                run.refusal.refused = true;
                run.refusal.line = run.line;
                run.refusal.event = {NoteKind::ControlStops,
                                     inSubprogram ? kFlowUnmatched : kTapeNotClosed};
            }
        }
        return false;
    }
    readBlockWords(run.block.text(), run.decimalPoint, run.line == 1 && run.language.file == 0,
                   run.words, run.scratch);
    if (run.words.blockDelete && run.words.hasWords) {
        if (run.deletes != nullptr) run.deletes->seen = true;
        if (run.skipDeleted) {
            skipBlock(run);
            return true;
        }
    }
    if (needsLanguage(run.words) && !runLanguage(run)) {
        // A flow statement, or a block the control stops at or the model does not follow.
        fileNotes(run);
        return true;
    }
    if (misreadsNumbers(run)) {
        run.state.ended = true;  // nothing it does from here on is what the program means
        return true;
    }
    runBlock(run.words, run.state, run.queue, run.events);
    finishLanguageBlock(run);
    recordEvents(run);
    recordDeletableMove(run);
    return true;
}

}  // namespace

void startProgramRun(ProgramRun& run, ProgramRole role, bool decimalPoint, const Vec3& start,
                     Control control, bool skipDeleted) {
    run.role = role;
    run.skipDeleted = skipDeleted;
    // Loops and calls read lines again: they must come as they came the first time.
    run.source.keepCarriageReturns = true;
    // -d is a setting of a Fanuc-style control; LinuxCNC reads every number as written.
    run.thousandthsMeant = decimalPoint;
    run.decimalPoint = decimalPoint && control == Control::Fanuc;
    run.state = powerOn(start, control);
    startLanguage(run, {"."}, kDefaultMaxBlocks);
}

bool nextMotion(ProgramRun& run, double tolerance, Motion& motion) {
    while (!run.finished) {
        MotionQueue& queue = run.queue;
        if (queue.next < queue.motions.size()) {
            motion = queue.motions[queue.next++];
            // Both programs must cut on the same side with the same radius at every motion.
            motion.radiusRegister = activeRadiusRegister(run.state);
            motion.compensation =
                motion.radiusRegister == 0 ? CutterCompensation::Off : run.state.compensation;
            if (isTooSmall(motion, tolerance * unitFactor(run.state))) continue;
            ++run.motions;
            return true;
        }
        if (queue.holes.left > 0) {
            makeNextHole(run.state, queue, run.events);
            fileNotes(run);
            continue;
        }
        if (!runNextBlock(run)) run.finished = true;
    }
    return false;
}
