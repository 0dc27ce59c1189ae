#include "check/run/hazards.h"

#include <bit>
#include <cmath>
#include <cstdio>

#include "check/run/notes.h"
#include "gcode/gCode.h"

namespace {

// The word at `spot` with its blanks left out: "z 20" -> "z20".
void quoteWord(std::string_view line, WordSpot spot, Hazard& hazard) {
    std::size_t length = 0;
    for (std::size_t i = spot.begin; i < spot.end && i < line.size(); ++i) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\0') continue;
        if (length + 1 < hazard.word.size()) hazard.word[length++] = c;
    }
    hazard.word[length] = '\0';
}

// Whether `value` is a whole number of 1/`scale` (1000: thousandths), to a nanometre.
bool wholeUnits(double value, double scale) {
    const double units = value * scale;
    return std::fabs(units - std::round(units)) <= scale * 1e-9;
}

// A word whose value is not a whole number of thousandths: "I12.3456", "X1.0704"; the centre
// words first, as their rounding moves an arc the most. `places` is 6 when the value has more
// than six decimals, else 3.
bool findRoundedWord(const BlockWords& words, WordSpot& spot, int& places) {
    for (char letter : {'I', 'J', 'K', 'R', 'X', 'Y', 'Z'}) {
        const LetterWord& word = words[letter];
        if (!word.present || wholeUnits(word.value, 1000.0)) continue;
        spot = word.spot;
        places = wholeUnits(word.value, 1e6) ? 3 : 6;
        return true;
    }
    return false;
}

// The frame hazard of a block, if it is a frame block: what it is and, by bit, the axes it leaves
// unknown to a converter (the axes it names it sets, or moves to a place a converter cannot know).
//   G28 X0 Y0 -> X, Y;  G28 -> X, Y, Z;  G53 Z0 -> Z;  G10 L2, G52 -> all;  G55 X0 -> Y, Z;
//   G43 H1 -> Z, unless an absolute Z is given
bool frameHazard(const BlockWords& words, const BlockEvents& events, const MachineState& state,
                 Hazard& hazard, unsigned& axes) {
    constexpr char kLetters[3] = {'X', 'Y', 'Z'};
    unsigned named = 0;
    for (int axis = 0; axis < 3; ++axis) {
        if (words[kLetters[axis]].present) named |= 1u << axis;
    }
    hazard = Hazard{};
    if (events.referenceReturn) {
        hazard.kind = HazardKind::ReferenceReturn;
        hazard.code = tenthsOf(*events.referenceReturn);
        axes = named != 0 ? named : 7u;
    } else if (events.machineMove) {
        hazard.kind = HazardKind::MachineMove;
        hazard.code = tenthsOf(GCode::G53);
        axes = named;
    } else if (events.offsetSetting == 20 || events.offsetSetting == 2) {
        hazard.kind = HazardKind::OffsetSetting;
        hazard.code = events.offsetSetting;
        axes = 7u;
    } else if (events.shift == GCode::G52) {
        hazard.kind = HazardKind::CoordinateShift;
        hazard.code = tenthsOf(GCode::G52);
        axes = 7u;
    } else if (events.newWorkOffset) {
        hazard.kind = HazardKind::WorkOffsetChange;
        hazard.code = tenthsOf(*events.newWorkOffset);
        axes = state.incremental ? 7u : 7u & ~named;
    } else if (events.lengthChange) {
        hazard.kind = HazardKind::ToolLengthChange;
        hazard.code = tenthsOf(*events.lengthChange);
        axes = words['Z'].present && !state.incremental ? 0u : 4u;
    } else {
        return false;
    }
    return true;
}

// The conversion: a frame block loses its axes; an increment on a lost axis spoils it; an absolute
// word of an axis makes it known again.
void trackFrames(const BlockWords& words, const BlockEvents& events, const MachineState& state,
                 long lineNumber, long stamp, HazardTrack& track) {
    constexpr char kLetters[3] = {'X', 'Y', 'Z'};
    // G92 sets where the axes it names stand: a converter knows them again.
    if (events.shift == GCode::G92) {
        for (int axis = 0; axis < 3; ++axis) {
            if (!words[kLetters[axis]].present) continue;
            track.isLost[axis] = false;
            track.isSpoiled[axis] = false;
        }
    }
    const bool frameEvent = events.referenceReturn || events.machineMove ||
                            events.offsetSetting != 0 || events.shift == GCode::G52 ||
                            events.newWorkOffset || events.lengthChange;
    // Most blocks neither lose an axis nor name one that is lost.
    if (!frameEvent && !(track.isLost[0] || track.isLost[1] || track.isLost[2])) return;
    Hazard frame;
    unsigned lost = 0;
    const bool isFrame = frameHazard(words, events, state, frame, lost);
    frame.line = lineNumber;
    frame.stamp = stamp;
    for (int axis = 0; axis < 3; ++axis) {
        if (isFrame && (lost & (1u << axis)) != 0) {
            track.lost[axis] = frame;
            track.isLost[axis] = true;
            continue;
        }
        if (!events.axisMove && !isFrame) continue;
        if (!words[kLetters[axis]].present) continue;
        if (!state.incremental) {
            track.isLost[axis] = false;
            track.isSpoiled[axis] = false;
        } else if (track.isLost[axis] && !track.isSpoiled[axis]) {
            track.spoiled[axis] = track.lost[axis];
            track.isSpoiled[axis] = true;
        }
    }
}

}  // namespace

bool trackHazards(ProgramRole role, const BlockWords& words, const BlockEvents& events,
                  const MachineState& state, long lineNumber, long stamp, HazardTrack& track,
                  Hazard& applies) {
    if (role == ProgramRole::Source) {
        // A full circle in the conversion ends where the tiny arc does: what parts after the next
        // block that moves has another cause.
        if (events.tinyArc > 0.0) {
            track.tinyArc = Hazard{};
            track.tinyArc.kind = HazardKind::TinyArc;
            track.tinyArc.line = lineNumber;
            track.tinyArc.stamp = stamp;
            std::snprintf(track.tinyArc.word.data(), track.tinyArc.word.size(), "%.4f",
                          events.tinyArc);
            track.tinyArcLeft = 2;
        }
        if (track.tinyArcLeft == 0 && !track.hasSticky) return false;
        if (track.tinyArcLeft > 0 && (events.axisMove || events.arc)) {
            --track.tinyArcLeft;
            applies = track.tinyArc;
            return true;
        }
    } else {
        trackFrames(words, events, state, lineNumber, stamp, track);
        // Axis words in the G90 a control starts in, before the program says which it means: they
        // explain the motions of their own block, named by the first such block.
        if (events.absoluteAxisMove && !state.chosenDistance) {
            if (!track.absoluteSeen) {
                track.absoluteMoves = Hazard{};
                track.absoluteMoves.kind = HazardKind::IncrementsInAbsolute;
                track.absoluteMoves.line = lineNumber;
                track.absoluteMoves.stamp = stamp;
                track.absoluteSeen = true;
            }
            applies = track.absoluteMoves;
            return true;
        }
    }
    bool found = false;
    for (int axis = 0; axis < 3; ++axis) {
        if (!track.isSpoiled[axis]) continue;
        if (!found || track.spoiled[axis].stamp > applies.stamp) applies = track.spoiled[axis];
        found = true;
    }
    if (track.hasSticky && (!found || track.sticky.stamp >= applies.stamp)) {
        applies = track.sticky;
        found = true;
    }
    return found;
}

void trackSkippedBlock(long lineNumber, long stamp, HazardTrack& track) {
    track.sticky = Hazard{};
    track.sticky.kind = HazardKind::BlockSkipped;
    track.sticky.line = lineNumber;
    track.sticky.stamp = stamp;
    track.hasSticky = true;
}

bool spotRoundedWord(ProgramRole role, const BlockWords& words, std::string_view line,
                     Hazard& hazard) {
    WordSpot spot;
    int places = 3;
    if (role != ProgramRole::Source || !findRoundedWord(words, spot, places)) return false;
    hazard = Hazard{};
    hazard.kind = HazardKind::RoundedWord;
    hazard.code = places;
    quoteWord(line, spot, hazard);
    return true;
}

std::string hazardText(const Hazard& hazard, long firstIncrementalLine) {
    const std::string code = codeText('G', hazard.code);
    const std::string word = hazard.word.data();
    switch (hazard.kind) {
        case HazardKind::ReferenceReturn:
            return code +
                   (hazard.code == tenthsOf(GCode::G30) ? " returns to the second reference point"
                                                        : " returns to the reference point") +
                   "; the converter cannot know the work position after it";
        case HazardKind::MachineMove:
            return "G53 moves in machine coordinates; the converter cannot know the work position "
                   "after it";
        case HazardKind::OffsetSetting:
            return "G10 L" + std::to_string(hazard.code) +
                   " sets a work offset; increments cannot follow the change";
        case HazardKind::CoordinateShift:
            return "G52 shifts the coordinates; increments cannot follow the change";
        case HazardKind::WorkOffsetChange:
            return code + " selects another work offset; increments cannot follow the change";
        case HazardKind::ToolLengthChange:
            return code + " changes the tool length; increments cannot follow the change";
        case HazardKind::TinyArc:
            return "arc ends " + word +
                   " beside its start; an end rounded onto its start makes a control run a "
                   "full circle";
        case HazardKind::RoundedWord:
            if (hazard.code == 6) {
                return "word " + word +
                       " has more than six decimals; the converter rounds it to six";
            }
            return "word " + word +
                   " has more than three decimals, which an increment written to three decimals "
                   "rounds";
        case HazardKind::IncrementsInAbsolute:
            if (firstIncrementalLine == 0) {
                return "increments are written but the program never selects G91";
            }
            return "increments are written but the program selects G91 only at line " +
                   std::to_string(firstIncrementalLine);
        case HazardKind::BlockSkipped:
            return "\"/\" block skipped with the block delete switch on";
    }
    return "hazard";
}

bool findPointlessWord(const BlockWords& words, std::string_view line,
                       std::array<char, kHazardWordSize>& word) {
    constexpr char kLetters[] = {'X', 'Y', 'Z', 'I', 'J', 'K', 'R',
                                 'Q', 'A', 'B', 'C', 'U', 'V', 'W'};
    constexpr std::uint32_t kMask =
        letterBit('X') | letterBit('Y') | letterBit('Z') | letterBit('I') | letterBit('J') |
        letterBit('K') | letterBit('R') | letterBit('Q') | letterBit('A') | letterBit('B') |
        letterBit('C') | letterBit('U') | letterBit('V') | letterBit('W');
    // Most blocks have none: look at the words the block has first, then name the first in order.
    bool any = false;
    for (std::uint32_t left = words.letterMask & kMask; left != 0 && !any; left &= left - 1) {
        const LetterWord& found = words.letters[static_cast<std::size_t>(std::countr_zero(left))];
        any = found.present && !found.point && found.value != 0.0;
    }
    if (!any) return false;
    for (char letter : kLetters) {
        const LetterWord& found = words[letter];
        if (!found.present || found.point || found.value == 0.0) continue;
        Hazard quoted;
        quoteWord(line, found.spot, quoted);
        word = quoted.word;
        if (!found.spot.found()) {  // a word of a block read with its macros
            std::snprintf(word.data(), word.size(), "%c%.0f", letter, found.value);
        }
        return true;
    }
    return false;
}
