#include "check/machine/controlCodes.h"

#include <bit>
#include <cstdint>

void addNote(BlockEvents& events, NoteKind kind, int code) {
    if (events.noteCount < kMaxNotesPerBlock) events.notes[events.noteCount++] = {kind, code};
}

namespace {

// A known code that sets none of the groups the model runs.
void noteOutsideCode(GCode code, BlockEvents& events) {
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
        default:  // G74, G76, G59.1 .. G59.3, G92.2, G92.3 ...
            return addNote(events, NoteKind::UnknownCode, tenthsOf(code));
    }
}

void sortGWord(int tenths, ControlCodes& codes, BlockEvents& events) {
    switch (sortGCode(tenths, codes)) {
        case CodeSort::Grouped:
            return;
        case CodeSort::Replaced:
            return addNote(events, NoteKind::TwoCodesOneGroup, tenths);
        case CodeSort::Outside:
            return noteOutsideCode(*gCodeFromTenths(tenths), events);
        case CodeSort::Unknown:
            // G93 inverse time feed, G96 and G97 spindle speed modes: how fast, not where.
            if (tenths == 930 || tenths == 960 || tenths == 970) return;
            return addNote(events, NoteKind::UnknownCode, tenths);
    }
}

void sortMWord(int tenths, ControlCodes& codes, BlockEvents& events) {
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

ControlCodes sortCodes(const BlockWords& words, BlockEvents& events) {
    ControlCodes codes;
    for (int i = 0; i < words.gCount; ++i)
        sortGWord(words.gCodes[i], codes, events);
    for (int i = 0; i < words.mCount; ++i)
        sortMWord(words.mCodes[i], codes, events);
    if (words.codesDropped) addNote(events, NoteKind::TooManyCodes);
    for (char letter : {'A', 'B', 'C', 'U', 'V', 'W', 'E'}) {
        if (words[letter].present) addNote(events, NoteKind::AxisNotModelled, letter);
    }
    for (std::uint32_t used = words.letterMask; used != 0; used &= used - 1) {
        const char letter = static_cast<char>('A' + std::countr_zero(used));
        if (words[letter].count > 1) addNote(events, NoteKind::RepeatedWord, letter);
    }
    return codes;
}
