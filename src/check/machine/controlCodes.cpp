#include "check/machine/controlCodes.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <iterator>

void addNote(BlockEvents& events, NoteKind kind, int code) {
    if (events.noteCount < kMaxNotesPerBlock) events.notes[events.noteCount++] = {kind, code};
}

namespace {

// The G codes LinuxCNC runs, in tenths; it stops at any other.
constexpr int kLinuxCncGCodes[] = {
    0,   10,  20,  30,  40,  50,  51,  52,  53,  70,  80,  100, 170, 171, 180, 181, 190,
    191, 200, 210, 280, 281, 300, 301, 330, 331, 382, 383, 384, 385, 400, 410, 411, 420,
    421, 430, 431, 432, 490, 520, 530, 540, 550, 560, 570, 580, 590, 591, 592, 593, 610,
    611, 640, 700, 710, 720, 730, 740, 760, 800, 810, 820, 830, 840, 850, 860, 870, 880,
    890, 900, 901, 910, 911, 920, 921, 922, 923, 930, 940, 950, 960, 970, 980, 990,
};

// A known code that sets none of the groups the model runs.
void noteOutsideCode(GCode code, Control control, ControlCodes& codes, BlockEvents& events) {
    switch (code) {
        case GCode::G65:
        case GCode::G66:
        case GCode::G67:
            return addNote(events, NoteKind::MacroCall, tenthsOf(code));
        case GCode::G15:  // polar coordinates, scaling, mirror and rotation off
        case GCode::G50:
        case GCode::G50_1:
        case GCode::G69:
        case GCode::G61:  // exact stop and blending: how the path is run, not where it goes
        case GCode::G64:
        case GCode::G94:  // feed per minute or per revolution
        case GCode::G95:
            return;
        case GCode::G92_2:
            if (control == Control::LinuxCnc) codes.suspendShift = true;
            return;
        case GCode::G92_3:
            if (control == Control::LinuxCnc) codes.restoreShift = true;
            return;
        default:  // G74, G76 ...
            return addNote(events, NoteKind::UnknownCode, tenthsOf(code));
    }
}

void sortGWord(int tenths, Control control, ControlCodes& codes, BlockEvents& events) {
    if (!controlKnowsGCode(control, tenths)) {
        return addNote(events, NoteKind::CodeRefused, tenths);
    }
    if (tenths == 930 || tenths == 940 || tenths == 950)
        codes.feedMode = static_cast<std::int16_t>(tenths);
    if (tenths == 960) codes.surfaceSpeed = true;
    switch (sortGCode(tenths, codes)) {
        case CodeSort::Grouped:
            return;
        case CodeSort::Replaced:
            return addNote(events, NoteKind::TwoCodesOneGroup, tenths);
        case CodeSort::Outside:
            return noteOutsideCode(*gCodeFromTenths(tenths), control, codes, events);
        case CodeSort::Unknown:
            // G93 inverse time feed, G96 and G97 spindle speed modes: how fast, not where.
            if (tenths == 930 || tenths == 960 || tenths == 970) return;
            return addNote(events, NoteKind::UnknownCode, tenths);
    }
}

void sortMWord(int tenths, Control control, ControlCodes& codes, BlockEvents& events) {
    if (!controlKnowsMCode(control, tenths)) {
        return addNote(events, NoteKind::CodeRefused, -tenths);
    }
    switch (tenths) {
        case tenthsOf(MCode::M2):
        case tenthsOf(MCode::M30):
            codes.end = true;
            break;
        case tenthsOf(MCode::M6):
            codes.toolChange = true;
            break;
        case tenthsOf(MCode::M97):
        case tenthsOf(MCode::M98):
        case tenthsOf(MCode::M198):
            addNote(events, NoteKind::Subprogram, tenths);
            break;
        case tenthsOf(MCode::M99):
            addNote(events, NoteKind::SubprogramEnd, tenths);
            codes.end = true;
            codes.returns = true;
            break;
        default:
            break;
    }
}

}  // namespace

bool controlKnowsGCode(Control control, int tenths) {
    if (control == Control::LinuxCnc) {
        return std::find(std::begin(kLinuxCncGCodes), std::end(kLinuxCncGCodes), tenths) !=
               std::end(kLinuxCncGCodes);
    }
    // G59.1 .. G59.3 and the suspension and restoring of the G92 shift are LinuxCNC's own.
    return !(tenths >= tenthsOf(GCode::G59_1) && tenths <= tenthsOf(GCode::G59_3)) &&
           tenths != tenthsOf(GCode::G92_2) && tenths != tenthsOf(GCode::G92_3);
}

bool controlKnowsMCode(Control control, int tenths) {
    if (control != Control::LinuxCnc) return true;
    if (tenths == kOddCode || tenths % 10 != 0) return false;
    const int m = tenths / 10;
    // M100 .. M199 run a file of the user's, which the virtual machine does not have.
    return m <= 9 || m == 19 || m == 30 || (m >= 48 && m <= 53) || (m >= 60 && m <= 68) ||
           (m >= 70 && m <= 73) || m == 98 || m == 99;
}

ControlCodes sortCodes(const BlockWords& words, Control control, BlockEvents& events) {
    ControlCodes codes;
    for (int i = 0; i < words.gCount; ++i)
        sortGWord(words.gCodes[i], control, codes, events);
    for (int i = 0; i < words.mCount; ++i)
        sortMWord(words.mCodes[i], control, codes, events);
    if (words.codesDropped) addNote(events, NoteKind::TooManyCodes);
    if (words['E'].present) addNote(events, NoteKind::AxisNotModelled, 'E');
    for (std::uint32_t used = words.letterMask; used != 0; used &= used - 1) {
        const char letter = static_cast<char>('A' + std::countr_zero(used));
        if (words[letter].count > 1) addNote(events, NoteKind::RepeatedWord, letter);
    }
    return codes;
}
