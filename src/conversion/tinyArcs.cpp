#include "conversion/tinyArcs.h"

#include <cmath>

#include "coordinates/formatFixed.h"
#include "coordinates/wordRules.h"
#include "gcode/codeWords.h"
#include "gcode/valueText.h"
#include "textio/textOutput.h"

namespace {

// The two axes of the plane, first the one a tie goes to: G17 X Y, G18 Z X, G19 Y Z.
struct PlaneAxes {
    char first;
    char second;
};

PlaneAxes planeAxes(Plane plane) {
    switch (plane) {
        case Plane::ZX:
            return {'Z', 'X'};
        case Plane::YZ:
            return {'Y', 'Z'};
        case Plane::XY:
            break;
    }
    return {'X', 'Y'};
}

// One unit of the last of 3 to 6 decimals.
constexpr double kUnits[kMaxDecimals + 1] = {1.0, 0.1, 0.01, 0.001, 0.0001, 0.00001, 0.000001};

// The decimals a coordinate word is written with: its source's beyond three, else three.
int writtenDecimals(std::string_view code, std::size_t letter, bool decimalPoint) {
    const int fine = fineDecimals(readWordValue(code, letter, decimalPoint).decimals);
    return fine != 0 ? fine : 3;
}

}  // namespace

bool isPlaneAxisWord(std::string_view code, std::size_t letter, const ConversionState& state) {
    const char axis = wordLetter(code[letter]);
    const PlaneAxes plane = planeAxes(state.modal.plane);
    return axis == plane.first || axis == plane.second;
}

TinyArcEnd findTinyArcEnd(std::string_view code, const BlockRecord& record,
                          const ConversionState& state) {
    TinyArcEnd arc;
    if (!isArcMotion(state.modal.motion)) return arc;
    // The plane's words converted from a copy of the state into a scratch word: each must come
    // out as nothing or as a zero word (the machine does not move).
    ConversionState trial = state;
    char scratch[kWordTextSize];
    std::size_t lastWord[2] = {CodeWords::kNone, CodeWords::kNone};
    const PlaneAxes plane = planeAxes(state.modal.plane);
    for (const WordSpan& span : record.words) {
        if (!isPlaneAxisWord(code, span.letter, state)) continue;
        const char axis = wordLetter(code[span.letter]);
        const double machineBefore = trial.machine.axis(axis);
        convertCoordinateWordAt(code, span.letter, trial, scratch);
        if (trial.machine.axis(axis) != machineBefore) return arc;  // the arc ends where it should
        lastWord[axis == plane.first ? 0 : 1] = span.letter;
    }
    Position start = state.current;
    const double moves[2] = {trial.current.axis(plane.first) - start.axis(plane.first),
                             trial.current.axis(plane.second) - start.axis(plane.second)};
    if (moves[0] == 0.0 && moves[1] == 0.0) return arc;  // a full circle in the source too
    const int larger = std::fabs(moves[1]) > std::fabs(moves[0]) ? 1 : 0;
    arc.applies = true;
    arc.letter = lastWord[larger];
    arc.decimals = writtenDecimals(code, arc.letter, state.decimalPoint);
    arc.unit = std::copysign(kUnits[arc.decimals], moves[larger]);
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
