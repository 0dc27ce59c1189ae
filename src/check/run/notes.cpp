/*
 * Keeps a table of notes, one entry per kind and code, with the first line each was met on and how
 * many blocks raised it. It picks out the kinds after which the control may be somewhere the model
 * is not, and it writes each note as an English sentence. addNote and mayMoveUnmodelled are called
 * from motionFeed's fileNotes for every note a block raises. noteText, stopText and codeText only
 * format text. The meaning of a note's code depends on its kind: it may be a G or M number in
 * tenths, a letter, a character, a plain number or a stop reason.
 */
#include "check/run/notes.h"

#include <cstdio>

#include "gcode/BlockWords.h"
#include "gcode/gCode.h"

void addNote(NoteTable& table, const NoteEvent& event, long line) {
    for (int i = 0; i < table.size; ++i) {
        NoteEntry& entry = table.entries[i];
        if (entry.event.kind == event.kind && entry.event.code == event.code) {
            ++entry.blocks;
            return;
        }
    }
    // Once the table is full, a new kind-and-code pair is not listed anywhere. It only raises the
    // unlisted count, so the reader can still tell that some notes are missing from the list.
    if (table.size == kNoteKinds) {
        ++table.unlisted;
        return;
    }
    // A new entry starts with the block that raised it and a count of one.
    table.entries[table.size++] = NoteEntry{event, line, 1};
}

// Returns true for kinds after which a control may leave the tool somewhere other than where the
// model puts it. fileNotes uses this to count a block once among the unmodelled ones and to
// remember the first such line. Every kind not named here, including any added later, falls to the
// default and returns false.
bool mayMoveUnmodelled(const NoteEvent& event) {
    switch (event.kind) {
        case NoteKind::UnknownCode:
        case NoteKind::Subprogram:
        case NoteKind::MacroText:
        case NoteKind::LetterAlone:
        case NoteKind::NumberTooLarge:
        case NoteKind::AxisNotModelled:
        case NoteKind::TooManyCodes:
        case NoteKind::CentreWordMissing:
        case NoteKind::ProgramMissing:
        case NoteKind::BlocksCapped:
        case NoteKind::MacroUnmodelled:
        case NoteKind::ArcWithoutCentre:  // a control stops at it, where the model feeds straight
        case NoteKind::OffsetRotation:
        case NoteKind::ArcTurns:
        case NoteKind::ProgramRepeats:
        // Offsets the model does not keep (G10 L1 sets a tool length, L10 a tool table entry),
        // an extended work offset it does not know, and holes or motions it leaves out: what
        // follows may lie elsewhere on a control.
        case NoteKind::OffsetSettingUnknown:
        case NoteKind::OffsetSettingTarget:
        case NoteKind::ExtendedOffsetUnknown:
        case NoteKind::RepeatsCapped:
        case NoteKind::MotionsCapped:
            return true;
        case NoteKind::MacroCall:  // G65, G66 call a macro; G67 only ends a modal call
            // The code holds the G number in tenths, so G67 has to pass through tenthsOf before
            // the comparison. G65 and G66 give true.
            return event.code != tenthsOf(GCode::G67);
        // ",R", ",C" round or chamfer a corner; any other character but the ":" of a program
        // number stops a control (a second decimal point in "X10.0.5", a stray sign), where the
        // model reads on.
        case NoteKind::StrangeCharacter:
            // A ':' is only read as part of a program number, so it moves nothing. A ',' still
            // gives true, because the corner rounding or chamfer it starts is not modelled.
            return event.code != ':';
        default:
            return false;
    }
}

// Turns the reason carried in a ControlStops note's code into the phrase that noteText puts before
// ": the control stops here". A reason not listed here falls back to a generic phrase rather than
// failing.
std::string stopText(int reason) {
    switch (reason) {
        case kAxisWordsUnused:
            return "axis words that no motion code uses";
        case kFeedRateZero:
            return "a feed move before any F";
        case kCycleWithoutR:
            return "a canned cycle without R";
        case kCycleWithoutZ:
            return "a canned cycle without Z";
        case kCycleRBelowZ:
            return "a canned cycle whose R lies below its Z";
        case kTapeNotClosed:
            return "the end of a program that opens with \"%\" and ends with neither \"%\" "
                   "nor M2 or M30";
        case kMachineIncremental:
            return "G53 in G91";
        case kDwellWithoutP:
            return "G4 without P";
        case kSurfaceSpeedWithoutS:
            return "G96 without S";
        case kFeedPerTurnStill:
            return "a feed move per spindle turn (G95) with no spindle speed";
        case kMacroSyntax:
            return "a parameter, expression or flow word it cannot read";
        case kOtherDialect:
            return "macros written for the other kind of control";
        case kDivision:
            return "a division by zero";
        case kDomain:
            return "a function of a number outside its range";
        case kUnknownName:
            return "a named parameter read before it is set";
        case kNoParameter:
            return "a parameter number it does not have";
        case kReadOnly:
            return "a parameter the program may not set";
        case kCallTooDeep:
            return "calls within calls beyond what it keeps";
        case kFlowUnmatched:
            return "an end, return, break or else without what it ends";
        default:
            return "a block it cannot run";
    }
}

// The number is given in tenths and is printed whole when it has no tenth. For example, ('G', 641)
// gives "G64.1" and ('G', 170) gives "G17". kOddCode is checked first, so a number the reader
// could not hold in tenths is described in words and never printed.
std::string codeText(char letter, int tenths) {
    char text[32];
    if (tenths == kOddCode) {
        std::snprintf(text, sizeof text, "%c with an unusual number", letter);
    } else if (tenths % 10 != 0) {
        std::snprintf(text, sizeof text, "%c%d.%d", letter, tenths / 10, tenths % 10);
    } else {
        std::snprintf(text, sizeof text, "%c%d", letter, tenths / 10);
    }
    return text;
}

namespace {

// The code is a character code, so it is printed as that one letter.
std::string letterText(int code) {
    return std::string(1, static_cast<char>(code));
}

// Only the low byte is shown, in two hex digits. For example, ',' (44) gives "0x2C", which is the
// same text the ',' case of noteText writes out by hand.
std::string characterText(int code) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(code) & 0xFFu);
    return text;
}

}  // namespace

// Each case reads the code the way its kind stores it. Code kinds format it with codeText, letter
// kinds with letterText, StrangeCharacter with characterText, the G10, G30 and G2/G3 cases as a
// plain integer, and ControlStops through stopText.
std::string noteText(const NoteEvent& event) {
    const int code = event.code;
    switch (event.kind) {
        case NoteKind::UnknownCode:
            return codeText('G', code) + " is not modelled";
        case NoteKind::CutterCompensation:
            return codeText('G', code) +
                   " cutter compensation: its side and D are compared at every motion, the offset "
                   "path is not modelled";
        case NoteKind::Subprogram:
            return codeText('M', code) + " calls a subprogram, which is not followed";
        case NoteKind::SubprogramEnd:
            return "M99 returns from a subprogram; the program is taken to end here";
        case NoteKind::ProgramRepeats:
            return "M99 on a Fanuc-style control runs a main program again from its start, or "
                   "returns to a subprogram's caller, which is not followed";
        case NoteKind::MacroCall:
            return codeText('G', code) + " calls a macro, which is not followed";
        case NoteKind::MacroText:
            return "parameters, expressions and control words are not evaluated; the block is "
                   "passed over";
        case NoteKind::LetterAlone:
            return "letter " + letterText(code) + " has no number; the block is passed over";
        case NoteKind::NumberTooLarge:
            return "the number of " + letterText(code) +
                   " lies beyond a billion; the block is passed over";
        case NoteKind::StrangeCharacter:
            // A comma gets its own sentence because ",R" and ",C" are common on a Fanuc-style
            // control, and a bare hex code would hide that.
            if (code == ',') {
                return "character 0x2C is not read: \",R\" and \",C\" round or chamfer a "
                       "corner on a Fanuc-style control, which is not modelled";
            }
            return "character " + characterText(code) + " is not read";
        case NoteKind::AxisNotModelled:
            return "axis " + letterText(code) + " is not modelled";
        case NoteKind::TwoCodesOneGroup:
            return "two codes of one group in a block; the last one, " + codeText('G', code) +
                   ", counts";
        case NoteKind::RepeatedWord:
            return letterText(code) + " appears twice in a block; the last one counts";
        case NoteKind::BlockRefused:
            return "LinuxCNC stops at a block with two codes of one group or a word twice: it "
                   "stops here";
        case NoteKind::AxisWordsShared:
            return codeText('G', code) + " takes the block's axis words; its motion code does not";
        case NoteKind::CentreWordMissing:
            return "arc in G90.1 without both centre words, which a control stops at: run as a "
                   "straight feed move";
        case NoteKind::ArcWithoutCentre:
            return "arc with neither I, J, K nor R: run as a straight feed move";
        case NoteKind::ArcRadiusShort:
            return "R is shorter than half the arc's chord: the centre is put on the chord";
        case NoteKind::ArcRadiusClosed:
            return "R arc ends where it starts, which fixes no circle: run as a straight feed move";
        case NoteKind::CycleWithoutZ:
            return "canned cycle without Z: the tool is only positioned";
        case NoteKind::CycleWithoutR:
            return "canned cycle without R: the R plane is taken at the initial level";
        case NoteKind::CycleWithoutPeck:
            return codeText('G', code) + " without a positive Q: drilled in one feed";
        case NoteKind::PecksCapped:
            return "more than 1000 pecks in a hole: drilled in one feed";
        case NoteKind::RepeatsCapped:
            return "L outside 0 to 9999: taken as the nearest of the two";
        case NoteKind::CycleSimplified:
            return codeText('G', code) +
                   " is modelled as feed down and rapid out, without its spindle shift or stop";
        case NoteKind::MachineMoveMode:
            return "G53 while an arc or cycle mode is in force: moved at rapid";
        case NoteKind::OffsetSettingUnknown:
            return "G10 L" + std::to_string(code) + " is not modelled";
        case NoteKind::OffsetSettingTarget:
            return "G10 P" + std::to_string(code) + " names no work offset the model keeps";
        case NoteKind::ShiftWithoutAxes:
            return "G92 without X, Y or Z shifts nothing";
        case NoteKind::OtherReference:
            return "G30 P" + std::to_string(code) + " is taken as the second reference point";
        case NoteKind::OffsetRotation:
            return "a rotation of the work coordinates (G10 L2 R) is not modelled here";
        case NoteKind::ArcTurns:
            return "G2/G3 P" + std::to_string(code) +
                   " asks for fewer than one turn or too many, which is not modelled";
        case NoteKind::ControlStops:
            return stopText(code) + ": the control stops here";
        case NoteKind::ProgramMissing:
            return "a called program is neither in the program nor beside it; what it does is "
                   "not followed";
        case NoteKind::BlocksCapped:
            return "the program runs more blocks than the limit (--max-blocks): it is followed "
                   "no further";
        case NoteKind::MacroUnmodelled:
            return "a system variable or setting the virtual control does not keep";
        case NoteKind::CodeRefused:
            // A negative code marks an M code and a positive one a G code, so the sign is dropped
            // before formatting. For example, -60 gives "M6 is no code of this control: it stops
            // here".
            return code < 0 ? codeText('M', -code) + " is no code of this control: it stops here"
                            : codeText('G', code) + " is no code of this control: it stops here";
        case NoteKind::ToolLengthUnknown:
            return "G43/G44 with neither H nor a tool number: no tool length";
        case NoteKind::ExtendedOffsetUnknown:
            return "G54.1 without P1 to P300: the work offset stays";
        case NoteKind::TooManyCodes:
            return "more than 16 G or M words in a block: the rest are not read";
        case NoteKind::MotionsCapped:
            return "a block makes more than 100000 motions: the rest are not compared";
    }
    // The switch has no default, so a kind with no case here falls out of it and gets this generic
    // text.
    return "note";
}
