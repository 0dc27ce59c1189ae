#include "conversion/tinyArcs.h"

#include <array>
#include <cmath>
#include <optional>

#include "coordinates/formatFixed.h"
#include "coordinates/wordRules.h"
#include "gcode/codeWords.h"
#include "gcode/valueText.h"
#include "textio/textOutput.h"

namespace {

// One unit of the last of 3 to 6 decimals.
constexpr double kUnits[kMaxDecimals + 1] = {1.0, 0.1, 0.01, 0.001, 0.0001, 0.00001, 0.000001};

// The decimals a coordinate word is written with: the finer of its own and its axis's position's
// beyond three, else three.
int writtenDecimals(std::string_view code, std::size_t letter, const ConversionState& state) {
    const int own = readWordValue(code, letter, state.decimalPoint).decimals;
    const int place =
        state.placeDecimals[static_cast<std::size_t>(axisIndexOf(wordLetter(code[letter])))];
    const int fine = fineDecimals(own > place ? own : place);
    return fine != 0 ? fine : 3;
}

// The centre word of a plane axis: I for X, J for Y, K for Z.
char centreLetterOf(char axis) {
    return axis == 'X' ? 'I' : axis == 'Y' ? 'J' : 'K';
}

// The way the arc leaves its start, along the plane's two axes (first, second): its centre words
// (I, J, K from the start; a missing one is 0) turned a quarter against or with the arc. None for
// an arc given by R, or without centre words.
std::optional<std::array<double, 2>> startTangent(std::string_view code, const BlockRecord& record,
                                                  const ConversionState& state) {
    const PlaneLetters plane = planeLettersOf(state.modal.plane);
    double centre[2] = {0.0, 0.0};
    bool found = false;
    for (const WordSpan& span : record.words) {
        const char letter = wordLetter(code[span.letter]);
        if (letter == 'R') return std::nullopt;
        const int which = letter == centreLetterOf(plane.first)    ? 0
                          : letter == centreLetterOf(plane.second) ? 1
                                                                   : -1;
        if (which < 0) continue;
        centre[which] = readWordValue(code, span.letter, state.decimalPoint).value;
        found = true;
    }
    if (!found) return std::nullopt;
    if (state.modal.motion == MotionMode::ArcCounter) return std::array{centre[1], -centre[0]};
    return std::array{-centre[1], centre[0]};
}

}  // namespace

TinyArcEnd findTinyArcEnd(std::string_view code, const BlockRecord& record,
                          const ConversionState& state) {
    TinyArcEnd arc;
    if (!isArcMotion(state.modal.motion)) return arc;
    // The plane's words converted from a copy of the state into a scratch word: each must come
    // out as nothing or as a zero word (the machine does not move).
    ConversionState trial = state;
    char scratch[kWordTextSize];
    std::size_t lastWord[2] = {CodeWords::kNone, CodeWords::kNone};
    bool machineMoves = false;
    const PlaneLetters plane = planeLettersOf(state.modal.plane);
    for (const WordSpan& span : record.words) {
        if (!isPlaneAxisWord(code, span.letter, state)) continue;
        const char axis = wordLetter(code[span.letter]);
        const double machineBefore = trial.machine.axis(axis);
        convertCoordinateWordAt(code, span.letter, trial, scratch);
        machineMoves = machineMoves || movesArcEnd(machineBefore, trial.machine.axis(axis));
        lastWord[axis == plane.first ? 0 : 1] = span.letter;
    }
    // The source's own end and start, as written, decide what the arc is.
    Position start = state.current;
    const double moves[2] = {trial.current.axis(plane.first) - start.axis(plane.first),
                             trial.current.axis(plane.second) - start.axis(plane.second)};
    if (moves[0] == 0.0 && moves[1] == 0.0) {
        // A full circle in the source stays one: no rounding carried from earlier blocks may
        // move its end off its start ("y-0.0001" would make it a hair of an arc).
        arc.applies = machineMoves;
        arc.letter = CodeWords::kNone;
        return arc;
    }
    if (machineMoves) return arc;
    // An infinite position (a number beyond the largest double) gives no direction to go by.
    if (!std::isfinite(moves[0]) || !std::isfinite(moves[1])) return arc;
    int axis = std::fabs(moves[1]) > std::fabs(moves[0]) ? 1 : 0;
    double sign = moves[axis];
    // The unit must leave the end on the side of the start the source's end lies on, seen from the
    // centre: on the other side the arc runs the long way round, nearly a full circle. Where the
    // larger move runs towards or away from the centre, the unit goes along the arc instead:
    //   at (0.0004, -0.0001), G17: "G2 X0. Y0. I5. J0." -> "G2  Y0.001 I5. ", not "X-0.001"
    if (const std::optional<std::array<double, 2>> along = startTangent(code, record, state)) {
        const double side = moves[0] * (*along)[0] + moves[1] * (*along)[1];
        const double unitSide = (axis == 0 ? 1.0 : 0.0) * std::copysign(1.0, sign) * (*along)[0] +
                                (axis == 1 ? 1.0 : 0.0) * std::copysign(1.0, sign) * (*along)[1];
        const int across = std::fabs((*along)[1]) > std::fabs((*along)[0]) ? 1 : 0;
        if (side != 0.0 && unitSide * side <= 0.0 && lastWord[across] != CodeWords::kNone) {
            axis = across;
            sign = std::copysign(1.0, (*along)[across]) * std::copysign(1.0, side);
        }
    }
    if (lastWord[axis] == CodeWords::kNone) return arc;  // no word of that axis to write it on
    arc.applies = true;
    arc.letter = lastWord[axis];
    arc.decimals = writtenDecimals(code, arc.letter, state);
    arc.unit = std::copysign(kUnits[arc.decimals], sign);
    return arc;
}

std::size_t convertTinyArcWord(std::string_view code, std::size_t letter, const TinyArcEnd& arc,
                               ConversionState& state, TextOutput& out) {
    const char axis = wordLetter(code[letter]);
    const double machineBefore = state.machine.axis(axis);
    const bool wordWritten = state.wordWritten;
    const bool coordinateWritten = state.coordinateWritten;
    char scratch[kWordTextSize];
    const ConvertedWord word = convertCoordinateWordAt(code, letter, state, scratch);
    state.wordWritten = wordWritten;
    state.coordinateWritten = coordinateWritten;
    state.machine.axis(axis) = machineBefore;
    if (letter != arc.letter) return word.last;
    char* text = reserveOutput(out, kWordTextSize);
    text[0] = code[letter];
    double written = 0.0;
    const std::size_t length = 1 + formatFixedValue(arc.unit, arc.decimals, text + 1, written);
    commitOutput(out, length);
    state.machine.axis(axis) = machineBefore + written;
    state.wordWritten = state.coordinateWritten = true;
    return word.last;
}
