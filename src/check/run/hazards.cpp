#include "check/run/hazards.h"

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

// The word at `spot` as written, blanks and all: "X1 0".
void quoteWordAsWritten(std::string_view line, WordSpot spot, Hazard& hazard) {
    std::size_t length = 0;
    for (std::size_t i = spot.begin; i < spot.end && i < line.size(); ++i) {
        if (length + 1 < hazard.word.size()) hazard.word[length++] = line[i];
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

bool spotSourceHazard(const BlockWords& words, const BlockEvents& events, const MachineState& state,
                      std::string_view line, Hazard& hazard) {
    if (events.referenceReturn) {
        hazard.kind = HazardKind::ReferenceReturn;
        hazard.code = tenthsOf(*events.referenceReturn);
    } else if (events.machineMove) {
        hazard.kind = HazardKind::MachineMove;
        hazard.code = tenthsOf(GCode::G53);
    } else if (events.offsetSetting == 20 || events.offsetSetting == 2) {
        hazard.kind = HazardKind::OffsetSetting;
        hazard.code = events.offsetSetting;
    } else if (events.shift) {
        hazard.kind = HazardKind::CoordinateShift;
        hazard.code = tenthsOf(*events.shift);
    } else if (events.newWorkOffset) {
        hazard.kind = HazardKind::WorkOffsetChange;
        hazard.code = tenthsOf(*events.newWorkOffset);
    } else if (events.dwellWithX) {
        hazard.kind = HazardKind::DwellWithX;
    } else if (events.tinyArc > 0.0) {
        hazard.kind = HazardKind::TinyArc;
        std::snprintf(hazard.word.data(), hazard.word.size(), "%.4f", events.tinyArc);
    } else if (words.lowerCaseWord.found()) {
        hazard.kind = HazardKind::LowerCaseWord;
        quoteWord(line, words.lowerCaseWord, hazard);
    } else if (words.spacedWord.found()) {
        hazard.kind = HazardKind::SpacedWord;
        quoteWordAsWritten(line, words.spacedWord, hazard);
    } else if (events.cycleHole && state.incremental) {
        hazard.kind = HazardKind::CycleIncremental;
    } else {
        return false;
    }
    return true;
}

}  // namespace

bool spotHazard(ProgramRole role, const BlockWords& words, const BlockEvents& events,
                const MachineState& state, bool absoluteSeen, std::string_view line,
                Hazard& hazard) {
    hazard = Hazard{};
    if (role == ProgramRole::Source) return spotSourceHazard(words, events, state, line, hazard);
    if (events.cycleHole && state.incremental) {
        hazard.kind = HazardKind::CycleIncremental;
        return true;
    }
    if (events.absoluteAxisMove && !state.chosenDistance && !absoluteSeen) {
        hazard.kind = HazardKind::IncrementsInAbsolute;
        return true;
    }
    return false;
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
            if (hazard.code == tenthsOf(GCode::G52)) {
                return "G52 shifts the coordinates; a converter takes its words for a move";
            }
            return "G92 shifts the coordinates; the conversion shifts them by other values";
        case HazardKind::WorkOffsetChange:
            return code + " selects another work offset; increments cannot follow the change";
        case HazardKind::DwellWithX:
            return "G4 X is a dwell time, which a converter may take for a position";
        case HazardKind::TinyArc:
            return "arc ends " + word +
                   " beside its start; an end rounded onto its start makes a control run a "
                   "full circle";
        case HazardKind::LowerCaseWord:
            return "lower-case word " + word + " is read by the control but not converted";
        case HazardKind::SpacedWord:
            return "word \"" + word + "\" has a blank inside; the control reads it whole, " +
                   "the converter does not";
        case HazardKind::RoundedWord:
            if (hazard.code == 6) {
                return "word " + word +
                       " has more than six decimals; the converter rounds it to six";
            }
            return "word " + word +
                   " has more than three decimals, which an increment written to three decimals "
                   "rounds";
        case HazardKind::CycleIncremental:
            return "canned cycle in G91: R and Z are distances";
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
    for (char letter : {'X', 'Y', 'Z', 'I', 'J', 'K', 'R', 'Q'}) {
        const LetterWord& found = words[letter];
        if (!found.present || found.point || found.value == 0.0) continue;
        Hazard quoted;
        quoteWord(line, found.spot, quoted);
        word = quoted.word;
        return true;
    }
    return false;
}
