#pragma once

#include <cstddef>
#include <string_view>

#include "BlockRecord.h"
#include "ConversionState.h"
#include "TextOutput.h"
#include "gcode/codeWords.h"

// G2 or G3.
inline bool isArcMotion(MotionMode motion) {
    return motion == MotionMode::ArcClockwise || motion == MotionMode::ArcCounter;
}

// An arc (G2, G3) whose end lies beside its start by less than the output's last decimal would be
// written ending on its start, and a control runs that as a full circle. Such an arc is written
// ending one unit of the last decimal beside its start instead, on the plane axis it moves more
// along, with that axis's sign; the machine moves by what is written and the next word makes up
// the rest. When that unit would leave the end on the other side of the start, seen from the
// centre (I, J, K), it goes on the other plane axis, along the arc, so that the arc stays short:
//   at (10.0004, 0), G17: "G3 X10. Y0. I5. J0." -> "G3  I5. "
//   at (0.0004, -0.0001), G17: "G2 X0. Y0. I5. J0." -> "G2  Y0.001 I5. "
// An arc whose end equals its start in the source (a full circle) is written with no plane word
// that moves, whatever rounding earlier blocks carry: `letter` is then no word's.
struct TinyArcEnd {
    bool applies = false;
    std::size_t letter = 0;  // the index in the code of the word that carries the unit
    double unit = 0.0;       // the unit with its sign: -0.001
    int decimals = 3;        // the decimals it is written with
};

// Whether a plane axis word that moved the machine position from `before` to `after` rules the arc
// rule out for its block: the arc ends where it should.
inline bool movesArcEnd(double before, double after) {
    return after != before;
}

// Whether the arc rule applies to a motion block about to be converted from `state`: the block
// runs in G2 or G3 (state.modal, brought up to the block), it moves along an axis of the plane,
// and each of its plane axes' words would be written as nothing or as a zero word ("X-0.").
TinyArcEnd findTinyArcEnd(std::string_view code, const BlockRecord& record,
                          const ConversionState& state);

// Whether the letter at code[letter] is a coordinate word of the plane in force: X or Y in G17,
// Z or X in G18, Y or Z in G19 (either case).
inline bool isPlaneAxisWord(std::string_view code, std::size_t letter,
                            const ConversionState& state) {
    const char axis = wordLetter(code[letter]);
    const PlaneLetters plane = planeLettersOf(state.modal.plane);
    return axis == plane.first || axis == plane.second;
}

// Converts a plane axis word (isPlaneAxisWord) of a block the arc rule applies to: the tracked
// position moves to its target as always, but only the word at arc.letter is written, as the
// unit; every other word of the plane's axes is left out. Returns the index of the word's last
// character.
std::size_t convertTinyArcWord(std::string_view code, std::size_t letter, const TinyArcEnd& arc,
                               ConversionState& state, TextOutput& out);
