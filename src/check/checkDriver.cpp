#include "check/checkDriver.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include "Version.h"
#include "check/commandLine.h"
#include "check/compare/comparison.h"
#include "check/programCopy.h"
#include "check/programFeed.h"
#include "check/report/pathPicture.h"
#include "check/report/report.h"
#include "check/run/language.h"
#include "check/run/motionFeed.h"
#include "check/run/notes.h"
#include "textio/textInput.h"

namespace {

constexpr char kUsage[] =
    "usage: kovren-check source.nc converted.nc [-d | -n] [-s x,y,z] [--tolerance T]\n"
    "                    [--angle-tolerance T] [--all]\n"
    "                    [--svg FILE] [--control fanuc|linuxcnc] [--path DIR] [--max-blocks N]\n";

constexpr char kHelp[] =
    "\n"
    "Runs both programs on a virtual 3-axis mill control and compares their paths in order.\n"
    "\n"
    "  -d             X, Y, Z, I, J, K, R, Q and A .. W numbers without a decimal point count in\n"
    "                 thousandths (the fanuc model; linuxcnc reads them as written)\n"
    "  -n             numbers are taken as written (the default)\n"
    "  -s x,y,z       where the tool stands when both programs start (default 0,0,0)\n"
    "  --tolerance T  how far apart the paths may lie and still agree: a distance in space\n"
    "                 (not per axis), in program units (default 0.001)\n"
    "  --angle-tolerance T\n"
    "                 how far apart a rotary axis (A, B, C) may stand, in degrees (default\n"
    "                 0.001)\n"
    "  --all          list every run of places where the paths part, not only the first 20\n"
    "  --svg FILE     draw both paths into FILE (SVG): top and side view, places marked\n"
    "  --control C    run on one control model only, fanuc or linuxcnc (default both: the\n"
    "                 paths agree only when they agree on each)\n"
    "  --path DIR     also look for a called program's file in DIR (after the folder of the\n"
    "                 program that calls it); may be given more than once\n"
    "  --max-blocks N follow a program for at most N blocks, each run of a loop counted\n"
    "                 (default 50000000); a program that runs longer leaves the verdict open\n"
    "  -h, --help     show this text\n"
    "  --version      show the program's name and version\n"
    "\n"
    "Give -d or -n and -s as they were given to the conversion.\n"
    "Exit status: 0 the paths agree, 1 they part somewhere, 2 usage error or unreadable "
    "file,\n"
    "3 cannot decide: the paths agree as far as they are modelled, but a block that may move\n"
    "the tool is not (an unknown code, a program called that is nowhere, a loop that does not\n"
    "end), or no control model runs the programs as they are meant.\n";

// Opens program `side` of the command line, from its copy when it has one.
bool openProgram(ProgramRun& run, const CheckOptions& options, int side, std::FILE* err) {
    const std::string& name = options.names[side];
    run.name = name;
    const std::string& path = options.copies[side].empty() ? name : options.copies[side];
    // Each control model's check keeps a core busy: a thread reading ahead would only wait for one,
    // and hold two chunks of each file.
    if (openTextInput(run.source, path, false)) return true;
    std::fprintf(err, "kovren-check: cannot open %s\n", name.c_str());
    return false;
}

void reportReadFailure(const CheckRun& run, std::FILE* err) {
    const ProgramRun& failed = run.source.readFailed ? run.source : run.converted;
    if (failed.readFailed) {
        std::fprintf(err, "kovren-check: cannot read %s\n", failed.name.c_str());
    } else {
        std::fputs(
            "kovren-check: cannot keep the list of differences or the paths in a temporary file\n",
            err);
    }
}

}  // namespace

int exitCodeOf(CheckStatus status) {
    switch (status) {
        case CheckStatus::Agree:
            return 0;
        case CheckStatus::Differ:
            return 1;
        case CheckStatus::Undecided:
        case CheckStatus::NotApplicable:
            return 3;
        case CheckStatus::Failed:
            break;
    }
    return 2;
}

namespace {

// Compares the paths of the two programs of `run`, as its options ask.
bool compareRuns(CheckRun& run, Comparison& comparison) {
    ProgramFeed source(run.source);
    ProgramFeed converted(run.converted);
    const CompareSettings settings = {.tolerance = run.options.tolerance,
                                      .angleTolerance = run.options.angleTolerance,
                                      .all = run.options.all,
                                      .lockstep = run.options.lockstep,
                                      .skipFarChords = run.options.skipFarChords};
    return compareRuns(source, converted, settings, comparison);
}

// Why the control model of `run` does not apply to its programs, if it does not: the source has a
// block its control stops at, or either program a number the control misreads. (A block that
// stops the control in the conversion alone ends the conversion's path there, where the paths
// part.)
const ProgramRun* refusedBy(const CheckRun& run) {
    if (run.source.refusal.refused) return &run.source;
    if (run.converted.refusal.refused && run.converted.refusal.pointless) return &run.converted;
    return nullptr;
}

// Whether the paths part before either program reaches a block that may move the tool in a way
// the model does not follow: after it, where they part says nothing.
bool partBeforeUnmodelled(const CheckRun& run) {
    const Difference& first = run.comparison.listed.front();
    const ProgramRun* runs[2] = {&run.source, &run.converted};
    for (int side = 0; side < 2; ++side) {
        const NoteTable& notes = runs[side]->notes;
        if (notes.unmodelled == 0) continue;
        // Where either program has made as many motions as this one made before the block, the
        // place lies beyond what is followed of it.
        for (const MotionSide& at : first.sides) {
            if (!at.present || at.ended || at.index >= notes.unmodelledAfter) return false;
        }
    }
    return true;
}

// The verdict of a finished comparison.
CheckStatus verdictOf(const CheckRun& run) {
    if (refusedBy(run) != nullptr) return CheckStatus::NotApplicable;
    // The conversion's control stops where the source's runs on.
    if (run.converted.refusal.refused) return CheckStatus::Differ;
    const bool modelled = run.source.notes.unmodelled == 0 && run.converted.notes.unmodelled == 0;
    if (run.comparison.runs > 0 && (modelled || partBeforeUnmodelled(run))) {
        return CheckStatus::Differ;
    }
    return modelled ? CheckStatus::Agree : CheckStatus::Undecided;
}

// How much a verdict says against the conversion: the report shows the worst of the models that
// apply.
int weightOf(CheckStatus status) {
    switch (status) {
        case CheckStatus::Differ:
            return 2;
        case CheckStatus::Undecided:
            return 1;
        case CheckStatus::NotApplicable:
            return -1;
        default:
            return 0;
    }
}

// `beside`: a called program may be read from a file beside the program (not for programs held in
// memory).
void startRuns(CheckRun& run, Control control, bool skipDeleted, bool beside = true) {
    const CheckOptions& options = run.options;
    startProgramRun(run.source, ProgramRole::Source, options.decimalPoint, options.start, control,
                    skipDeleted);
    startProgramRun(run.converted, ProgramRole::Converted, options.decimalPoint, options.start,
                    control, skipDeleted);
    for (int side = 0; side < 2; ++side) {
        // A called program's file is looked for beside the program that calls it, then in the
        // folders of --path.
        std::vector<std::string> folders;
        if (beside) {
            const std::filesystem::path folder =
                std::filesystem::path(options.names[side]).parent_path();
            folders.push_back(folder.empty() ? "." : folder.string());
            folders.insert(folders.end(), options.paths.begin(), options.paths.end());
        }
        startLanguage(side == 0 ? run.source : run.converted, folders, options.maxBlocks);
    }
    run.source.deletes = run.converted.deletes = &run.deletes;
    if (!options.svg.empty()) run.comparison.trace = &run.trace;
    run.shown = control;
    run.shownSkipping = skipDeleted;
}

// Both files compared on one control model, with the block delete switch off or on. Failed when a
// file cannot be opened or read.
CheckStatus checkOnControl(CheckRun& run, Control control, bool skipDeleted, std::FILE* err) {
    if (!openProgram(run.source, run.options, 0, err)) return CheckStatus::Failed;
    if (!openProgram(run.converted, run.options, 1, err)) return CheckStatus::Failed;
    startRuns(run, control, skipDeleted);
    if (!compareRuns(run, run.comparison)) {
        reportReadFailure(run, err);
        return CheckStatus::Failed;
    }
    return verdictOf(run);
}

// Exchanges the results of two checks of the same files, so that `run` keeps the other's.
void swapResults(CheckRun& run, CheckRun& other) {
    std::swap(run.source, other.source);
    std::swap(run.converted, other.converted);
    std::swap(run.comparison, other.comparison);
    std::swap(run.trace, other.trace);
    std::swap(run.deletes, other.deletes);
    std::swap(run.shown, other.shown);
    std::swap(run.shownSkipping, other.shownSkipping);
    for (CheckRun* each : {&run, &other}) {
        each->source.deletes = each->converted.deletes = &each->deletes;
        if (each->comparison.trace != nullptr) each->comparison.trace = &each->trace;
    }
}

const char* verdictWord(CheckStatus outcome) {
    switch (outcome) {
        case CheckStatus::Differ:
            return "differ";
        case CheckStatus::Undecided:
            return "cannot decide";
        case CheckStatus::NotApplicable:
            return "does not apply";
        default:
            return "agree";
    }
}

// What makes a control not run a program as meant: "LinuxCNC stops at G54.1".
std::string refusalText(Control control, const Refusal& refusal) {
    const std::string name = control == Control::Fanuc ? "a Fanuc-style control" : "LinuxCNC";
    if (refusal.pointless) {
        return std::string(refusal.word.data()) +
               " has no decimal point; with -d it counts in thousandths, but " + name +
               " reads it as written";
    }
    const NoteEvent& event = refusal.event;
    if (event.kind == NoteKind::ControlStops) return name + " stops at " + stopText(event.code);
    if (event.kind == NoteKind::CodeRefused) {
        return name + " stops at " +
               (event.code < 0 ? codeText('M', -event.code) : codeText('G', event.code));
    }
    return name + " stops at a block with two codes of one group or a word twice";
}

// Keeps in `into` why the control model `i` of the finished check `from` does not apply, unless it
// applies or a reason is kept already.
void keepNotApplying(CheckRun& into, int i, const CheckRun& from) {
    const ProgramRun* refused = refusedBy(from);
    if (refused == nullptr || into.notApplying[i].refusal.refused) return;
    into.notApplying[i].side = refused == &from.source ? 0 : 1;
    into.notApplying[i].refusal = refused->refusal;
}

// "linuxcnc does not apply: part.nc line 3: X-7548 has no decimal point; ...", for each model that
// does not apply.
void printNotApplying(std::FILE* out, const CheckRun& run) {
    for (int i = 0; i < kControls; ++i) {
        if (!run.notApplying[i].refusal.refused) continue;
        const NotApplying& reason = run.notApplying[i];
        const Control control = static_cast<Control>(i);
        std::fprintf(out, "%s does not apply: %s line %ld: %s\n", controlName(control),
                     run.options.names[reason.side].c_str(), reason.refusal.line,
                     refusalText(control, reason.refusal).c_str());
    }
}

// "controls: fanuc differ, linuxcnc agree; the report is fanuc's", when more than one run was made
// and one of them does not agree. Runs with the block delete switch on follow as "block delete
// on: fanuc differ, linuxcnc differ", and a report of one of them ends "..., block delete on".
void printControls(std::FILE* out, const CheckRun& run) {
    int count = 0;
    bool allAgree = true;
    for (int i = 0; i < kControls; ++i) {
        for (int skip = 0; skip < 2; ++skip) {
            count += run.ran[i][skip];
            allAgree &= !run.ran[i][skip] || run.outcome[i][skip] == CheckStatus::Agree;
        }
    }
    if (count < 2 || allAgree) return;
    std::fputs("\ncontrols:", out);
    for (int skip = 0; skip < 2; ++skip) {
        const char* separator = skip == 0 ? " " : "; block delete on: ";
        for (int i = 0; i < kControls; ++i) {
            if (!run.ran[i][skip]) continue;
            std::fprintf(out, "%s%s %s", separator, controlName(static_cast<Control>(i)),
                         verdictWord(run.outcome[i][skip]));
            separator = ", ";
        }
    }
    std::fprintf(out, "; the report is %s's%s\n", controlName(run.shown),
                 run.shownSkipping ? ", block delete on" : "");
}

// The copies of the programs that can be read only once, made before the runs that read them and
// removed when the check ends.
struct ProgramCopies {
    std::string made[2];

    ProgramCopies() = default;
    ProgramCopies(const ProgramCopies&) = delete;
    ProgramCopies& operator=(const ProgramCopies&) = delete;
    ~ProgramCopies() {
        for (const std::string& copy : made)
            removeProgramCopy(copy);
    }

    // Makes them and names them in `options.copies`; false, with the message on `err`, when one
    // cannot be made.
    bool make(CheckOptions& options, std::FILE* err) {
        for (int side = 0; side < 2; ++side) {
            const CopyStatus status = copyProgramReadOnce(options.names[side], made[side]);
            options.copies[side] = made[side];
            if (status == CopyStatus::Ok) continue;
            const char* name = options.names[side].c_str();
            if (status == CopyStatus::ReadFailed) {
                std::fprintf(err, "kovren-check: cannot read %s\n", name);
            } else {
                std::fprintf(err, "kovren-check: cannot keep a copy of %s in a temporary file\n",
                             name);
            }
            return false;
        }
        return true;
    }
};

// A check on another control model run on a thread of its own beside the first, its messages
// kept until the first has ended, as they would follow it.
struct CheckBeside {
    CheckRun& run;
    std::thread thread;
    CheckStatus outcome = CheckStatus::Failed;
    std::FILE* messages = nullptr;

    explicit CheckBeside(CheckRun& other) : run(other) {}
    CheckBeside(const CheckBeside&) = delete;
    CheckBeside& operator=(const CheckBeside&) = delete;
    // A check left running when the first failed is waited for and closed.
    ~CheckBeside() {
        if (!thread.joinable()) return;
        finish();
        closeCheckRun(run);
    }

    // Starts the check; false when no thread or no file for its messages can be had.
    bool start(Control control) {
        messages = std::tmpfile();
        if (messages == nullptr) return false;
        try {
            thread = std::thread(
                [this, control] { outcome = checkOnControl(run, control, false, messages); });
        } catch (const std::system_error&) {
            std::fclose(messages);
            messages = nullptr;
            return false;
        }
        return true;
    }

    // Waits for the check to end; its messages go to `err` when given.
    void finish(std::FILE* err = nullptr) {
        if (thread.joinable()) thread.join();
        if (messages == nullptr) return;
        if (err != nullptr) {
            std::rewind(messages);
            char buffer[512];
            std::size_t length = 0;
            while ((length = std::fread(buffer, 1, sizeof buffer, messages)) > 0)
                std::fwrite(buffer, 1, length, err);
        }
        std::fclose(messages);
        messages = nullptr;
    }
};

}  // namespace

namespace {

// The check itself: runCheck below, but for the report's reaching `out`.
CheckStatus checkAndReport(int argc, const char* const* argv, CheckRun& run, std::FILE* out,
                           std::FILE* err) {
    std::string error;
    if (!scanCheckOptions(argc, argv, run.options, error)) {
        std::fprintf(err, "kovren-check: %s\n%s", error.c_str(), kUsage);
        return CheckStatus::Failed;
    }
    if (run.options.help) {
        std::fputs(kUsage, out);
        std::fputs(kHelp, out);
        return CheckStatus::Agree;
    }
    if (run.options.version) {
        std::fputs("kovren-check " KOVREN_VERSION "\n", out);
        return CheckStatus::Agree;
    }
    ProgramCopies copies;
    if (!copies.make(run.options, err)) return CheckStatus::Failed;
    CheckStatus status = CheckStatus::Agree;
    bool first = true;
    BlockDeleteLedger deletes;  // the "/" blocks as the runs with the switch off pair them
    // With both control models, the second runs beside the first on the machine's other core.
    CheckRun beside;
    beside.options = run.options;
    CheckBeside second(beside);
    const bool both = run.options.controls[0] && run.options.controls[1];
    const bool started = both && second.start(static_cast<Control>(1));
    for (int skip = 0; skip < 2; ++skip) {
        // With the switch on only when a "/" block may change what a control does.
        if (skip == 1 && !deletes.seen) break;
        for (int i = 0; i < kControls; ++i) {
            if (!run.options.controls[i]) continue;
            const Control control = static_cast<Control>(i);
            CheckStatus outcome;
            if (first) {
                outcome = checkOnControl(run, control, skip == 1, err);
                if (outcome == CheckStatus::Failed) return outcome;
                keepNotApplying(run, i, run);
                status = outcome;
                deletes = run.deletes;
                first = false;
            } else {
                CheckRun fresh;
                const bool ran = started && skip == 0;
                CheckRun& other = ran ? beside : fresh;
                if (ran) {
                    second.finish(err);
                    outcome = second.outcome;
                } else {
                    other.options = run.options;
                    outcome = checkOnControl(other, control, skip == 1, err);
                }
                keepNotApplying(run, i, other);
                if (outcome != CheckStatus::Failed && weightOf(outcome) > weightOf(status)) {
                    swapResults(run, other);
                    status = outcome;
                }
                closeCheckRun(other);
                if (outcome == CheckStatus::Failed) return outcome;
            }
            run.ran[i][skip] = true;
            run.outcome[i][skip] = outcome;
        }
    }
    if (status == CheckStatus::NotApplicable) {
        // No control model runs the programs as they are meant: there is no verdict to give.
        std::fputs(
            "cannot decide: no control model that was run reads these programs as they are "
            "meant\n",
            out);
        printNotApplying(out, run);
        return CheckStatus::Undecided;
    }
    // The "/" blocks that skip an increment are reported whichever run's report is shown.
    run.deletes = deletes;
    const CheckOptions& options = run.options;
    if (!options.svg.empty() &&
        !writePathPicture(options.svg, run.comparison, run.source.name, run.converted.name)) {
        std::fprintf(err, "kovren-check: cannot write the picture %s\n", options.svg.c_str());
        return CheckStatus::Failed;
    }
    if (!printReport(out, run.comparison, run.source, run.converted,
                     status == CheckStatus::Differ)) {
        reportReadFailure(run, err);
        return CheckStatus::Failed;
    }
    if (run.converted.refusal.refused && !run.source.refusal.refused) {
        std::fprintf(out, "stops: %s line %ld: %s, where %s runs on\n", run.converted.name.c_str(),
                     run.converted.refusal.line,
                     refusalText(run.shown, run.converted.refusal).c_str(),
                     run.source.name.c_str());
    }
    printControls(out, run);
    printNotApplying(out, run);
    return status;
}

}  // namespace

CheckStatus runCheck(int argc, const char* const* argv, CheckRun& run, std::FILE* out,
                     std::FILE* err) {
    const CheckStatus status = checkAndReport(argc, argv, run, out, err);
    // A report that never reached its reader (a full disk, a closed output) is no verdict.
    if (status != CheckStatus::Failed && (std::fflush(out) != 0 || std::ferror(out) != 0)) {
        std::fputs("kovren-check: cannot write the report\n", err);
        return CheckStatus::Failed;
    }
    return status;
}

bool compareTexts(std::string_view sourceText, std::string_view convertedText, CheckRun& run) {
    run.source.name = "source";
    run.converted.name = "converted";
    openMemoryInput(run.source.source, sourceText);
    openMemoryInput(run.converted.source, convertedText);
    const Control control = run.options.controls[0] ? Control::Fanuc : Control::LinuxCnc;
    startRuns(run, control, false, false);
    return compareRuns(run, run.comparison);
}

void closeCheckRun(CheckRun& run) {
    closeTextInput(run.source.source);
    closeTextInput(run.converted.source);
    if (run.comparison.spill != nullptr) std::fclose(run.comparison.spill);
    run.comparison.spill = nullptr;
    for (std::FILE*& points : run.trace.points) {
        if (points != nullptr) std::fclose(points);
        points = nullptr;
    }
}
