/*
 * Sorts a block's G and M codes, both held in tenths, into the groups of ControlCodes, and records
 * what the model does not cover as notes on the block's events. sortCodes takes the G codes and
 * then the M codes in the order they were read. Each group field starts at -1, so the last code
 * read for a group is the one that stays. addNote writes into a fixed array and drops any note
 * beyond kMaxNotesPerBlock without a trace.
 */
#include "check/controlCodes.h"

bool isCycleCode(int code) {
    // G73 is 730; G81 to G89 are the whole tenths from 810 to 890. For example, 850 is G85 and
    // gives true, while 855 gives false.
    return code == 730 || (code >= 810 && code <= 890 && code % 10 == 0);
}

void addNote(BlockEvents& events, NoteKind kind, int code) {
    if (events.noteCount < kMaxNotesPerBlock) events.notes[events.noteCount++] = {kind, code};
}

namespace {

bool isWorkOffsetCode(int code) {
    // Only G54 to G59 and G54.1 match. G59.1 (591) matches neither range, so sortGCode notes it as
    // an unknown code.
    return (code >= 540 && code <= 590 && code % 10 == 0) || code == 541;
}

void setGroup(int& group, int code, BlockEvents& events) {
    // A group that still holds -1 is empty, and a repeat of the same code, as in "G1 G1", gives no
    // note. The note names the later code, which replaces the earlier one.
    if (group >= 0 && group != code) addNote(events, NoteKind::TwoCodesOneGroup, code);
    group = code;
}

// Codes the model reads but that leave the path unchanged return with no effect and no note. G80
// only sets cancelCycle and leaves the motion group as it was.
void sortGCode(int code, ControlCodes& codes, BlockEvents& events) {
    switch (code) {
        case 0:
        case 10:
        case 20:
        case 30:
            return setGroup(codes.motion, code, events);
        case 800:
            codes.cancelCycle = true;
            return;
        case 40:
            codes.dwell = true;
            return;
        case 100:
        case 280:
        case 300:
        case 520:
        case 920:
            return setGroup(codes.axisUser, code, events);
        case 170:
        case 180:
        case 190:
            return setGroup(codes.plane, code, events);
        case 200:
        case 210:
            return setGroup(codes.units, code, events);
        case 410:
        case 420:
            return addNote(events, NoteKind::CutterCompensation, code);
        case 430:
        case 440:
        case 490:
            return setGroup(codes.length, code, events);
        case 530:
            codes.machineCoordinates = true;
            return;
        case 650:
        case 660:
        case 670:
            return addNote(events, NoteKind::MacroCall, code);
        case 900:
        case 910:
            return setGroup(codes.distance, code, events);
        case 901:
            return addNote(events, NoteKind::AbsoluteArcCentres, code);
        case 921:
            codes.clearShift = true;
            return;
        case 980:
        case 990:
            return setGroup(codes.retract, code, events);
        case 150:  // polar coordinates, scaling, mirror and rotation off
        case 500:
        case 501:
        case 690:
        case 400:  // cutter compensation off
        case 610:  // exact stop and blending: how the path is run, not where it goes
        case 640:
        case 911:  // arc centres from the arc's start, as the model always takes them
        case 940:  // feed per minute or per revolution
        case 950:
            return;
        default:
            break;
    }
    // Ranges cannot be case labels, so the cycle and work-offset codes are matched here, once the
    // switch has found no case.
    if (isCycleCode(code)) return setGroup(codes.motion, code, events);
    if (isWorkOffsetCode(code)) return setGroup(codes.workOffset, code, events);
    addNote(events, NoteKind::UnknownCode, code);
}

// M codes not listed here are passed over without a note. M99 both gives a note and ends the
// program.
void sortMCode(int code, ControlCodes& codes, BlockEvents& events) {
    switch (code) {
        case 20:   // M2
        case 300:  // M30
            codes.end = true;
            break;
        case 970:  // M97, M98
        case 980:
            addNote(events, NoteKind::Subprogram, code);
            break;
        case 990:  // M99
            addNote(events, NoteKind::SubprogramEnd, code);
            codes.end = true;
            break;
        default:
            break;
    }
}

}  // namespace

ControlCodes sortCodes(const BlockWords& words, BlockEvents& events) {
    ControlCodes codes;
    for (int i = 0; i < words.gCount; ++i)
        sortGCode(words.gCodes[i], codes, events);
    for (int i = 0; i < words.mCount; ++i)
        sortMCode(words.mCodes[i], codes, events);
    // This note carries code 0, the default, because no single code was dropped.
    if (words.codesDropped) addNote(events, NoteKind::TooManyCodes);
    for (char letter : {'A', 'B', 'C', 'U', 'V', 'W', 'E'}) {
        // The note's code is the letter itself, one note for each such letter present.
        if (words[letter].present) addNote(events, NoteKind::AxisNotModelled, letter);
    }
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        // Only a letter given more than once gets a note, one per letter, however many times it
        // repeats.
        if (words[letter].count > 1) addNote(events, NoteKind::RepeatedWord, letter);
    }
    return codes;
}
