#pragma once

#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>

#include "ConversionState.h"
#include "TextOutput.h"
#include "coordinates/formatFixed.h"
#include "gcode/codeWords.h"
#include "gcode/valueText.h"

// Room one word may need: its letter, a number of up to 320 characters and a point.
inline constexpr std::size_t kWordTextSize = 330;

// The text of a word for the number n, or nothing (length 0) when n is 0.0 of either sign. With
// `fine` decimals (4 to 6, for a word whose source has that many) it is n with that many. Otherwise
// a fractional part of 0.0005 or more in size gives three decimals, a smaller one the whole number,
// followed by "." in decimal-point mode. With `fold` (coordinate words) a fractional part of
// 0.99999 or more in size counts as none:
//   "X" 12.345 -> "X12.345"   "X" 3.0 -> "X3." ("X3" without decimal points)   "X" 2.999995 ->
//   "X3." "I" 2.999995 -> "I3.000"  "J" -0.0004 -> "J-0."
std::size_t formatWord(char* out, char letter, double n, bool fold, bool decimalPoint,
                       int fine = 0);

// Writes formatWord's text and sets the word-written flag when there is one.
void writeWord(TextOutput& out, char letter, double n, bool fold, ConversionState& state);

// Writes the X, Y or Z word at block[letter] as the distance from the current position and moves
// the position to the word's target. Returns the index of the word's last character.
//   at x = 10, Absolute:  "X25." -> "X15."    "X10." -> nothing (a zero word is left out)
//   at x = 10, Incremental:  "X5." -> "X5.", x becomes 15
// A word whose number has more than three decimals keeps them, up to six:
//   at x = 10, Absolute:  "X10.0004" -> "X0.0004"    "X13.0000" -> "X3.0000"
// and so does a word that leaves a position written with more ("the finer of the two positions"):
//   at x = 10.0004 (from "X10.0004"), Absolute:  "X11." -> "X0.9996"
// The machine running the output adds up the written numbers, not the exact increments; when that
// sum would end more than half a unit of the word's last written decimal away from the target
// (0.0005 for the usual three), the word is written for the distance from where the machine really
// stands instead, so rounding never adds up from block to block; not in a block that repeats
// (state.holdCarry), whose every repeat would add the make-up again.
std::size_t convertCoordinateWord(std::string_view block, std::size_t letter,
                                  ConversionState& state, TextOutput& out);

// Writes the I, J, K or R word at block[letter] with its own value in the word format, keeping up
// to six decimals as coordinate words do ("I2.500125" -> "I2.500125"); the position plays no
// part. Returns the index of the word's last character.
std::size_t convertArcWord(std::string_view block, std::size_t letter, ConversionState& state,
                           TextOutput& out);

// What converting one word took from the block and wrote.
struct ConvertedWord {
    std::size_t last;    // index of the word's last character in the block
    std::size_t length;  // length of the text written for it; 0 when nothing was written
};

// convertArcWord writing into `word`, which has room for kWordTextSize bytes, in place of an
// output file; convertCoordinateWordAt below does the same for convertCoordinateWord.
ConvertedWord convertArcWordAt(std::string_view block, std::size_t letter, ConversionState& state,
                               char* word);

// Turns the X, Y and Z start texts into the start point, which both positions take.
void scaleStartPoint(const std::string (&texts)[3], ConversionState& state);

// The coordinate word is inline, with the word format it uses: the conversion's inner loop runs it
// two or three times for nearly every block.

inline constexpr double kFoldBound = 0.99999;
inline constexpr double kHalfThousandth = 0.0005;
// The farthest the machine may stand from a block's target before a word is written to make up
// for it: half a thousandth, with a margin for the doubles' own rounding.
inline constexpr double kDriftLimit = 0.0005001;
// The same for a word written with 4, 5 or 6 decimals: half a unit of its last decimal.
inline constexpr double kFineDriftLimits[kMaxDecimals + 1] = {
    0, 0, 0, 0, 0.00005001, 0.000005001, 0.0000005001};

// The decimals a word whose value text has `sourceDecimals` is written with beyond the usual
// three: that many, at most six; 0 (the usual forms) for three or fewer.
inline int fineDecimals(int sourceDecimals) {
    if (sourceDecimals <= 3) return 0;
    return sourceDecimals < kMaxDecimals ? sourceDecimals : kMaxDecimals;
}

// formatWord, also giving the number the written text stands for: "X12.345" -> 12.345,
// "X3." -> 3, no text -> 0; "Xinf." -> infinity. With `fine` decimals (4 to 6; see fineDecimals)
// the number is always written with that many, never as a whole number: "X" 3.0 -> "X3.0000".
inline std::size_t formatWordValue(char* out, char letter, double n, bool fold, bool decimalPoint,
                                   int fine, double& written) {
    written = 0.0;
    if (n == 0.0) return 0;
    out[0] = letter;
    if (fine != 0) return 1 + formatFixedValue(n, fine, out + 1, written);
    double fraction = n - std::trunc(n);
    if (fold) {
        if (fraction >= kFoldBound) {
            fraction = fraction - 1.0;
        } else if (fraction <= -kFoldBound) {
            fraction = fraction * -1.0 - 1.0;
        }
    }
    if (fraction >= kHalfThousandth || fraction <= -kHalfThousandth) {
        return 1 + formatFixedValue(n, 3, out + 1, written);
    }
    std::size_t length = 1 + formatFixedValue(n, 0, out + 1, written);
    if (decimalPoint) out[length++] = '.';
    return length;
}

// The decimals an increment from a position written with `finer` decimals needs to land exactly,
// at least the word's `own` (and three): trailing zeros are left out.
//   own 3, finer 4:  1.0395 -> 4    -0.375 -> 3    2.4 -> 3
inline int landingDecimals(double increment, int own, int finer) {
    const int least = own > 3 ? own : 3;
    int decimals = finer > kMaxDecimals ? kMaxDecimals : finer;
    if (decimals <= least || !(std::fabs(increment) < 1e9)) return decimals;
    double scaled = std::round(std::fabs(increment) * kExactPowersOfTen[decimals]);
    while (decimals > least && std::fmod(scaled, 10.0) == 0.0) {
        scaled /= 10.0;
        --decimals;
    }
    return decimals;
}

// convertCoordinateWordAt's work once the word is read: `letter` as written ("x" is X, and is
// written "x") and its value (readWordValue). Returns the length of the text written into `word`.
inline std::size_t convertCoordinateValue(char letter, const WordValue& value,
                                          ConversionState& state, char* word) {
    const char axis = wordLetter(letter);
    const int index = axisIndexOf(axis);
    const double v = value.value;
    double& current = state.current.axis(index);
    double& machine = state.machine.axis(index);
    std::uint8_t& place = state.placeDecimals[static_cast<std::size_t>(index)];

    const double base = current;
    double increment = v - base;
    current = v;
    // The increment lands exactly with the finer of the two positions' decimals: from Y-3.0535,
    // "Y-2.014" is "Y1.0395", not "Y1.040".
    const int finer = value.decimals > place ? value.decimals : place;
    int decimals =
        finer == value.decimals ? finer : landingDecimals(increment, value.decimals, finer);
    place = static_cast<std::uint8_t>(value.decimals);
    if (state.distance == DistanceMode::Incremental) {  // the word is the increment, as written
        increment = v;
        current = base + v;
        decimals = value.decimals;
        place = static_cast<std::uint8_t>(finer);
    }

    const int fine = fineDecimals(decimals);
    const double limit = fine == 0 ? kDriftLimit : kFineDriftLimits[fine];
    double written;
    std::size_t length =
        formatWordValue(word, letter, increment, true, state.decimalPoint, fine, written);
    if (!state.holdCarry && std::fabs(current - (machine + written)) > limit) {
        // 0.0004 four times from 0: "X0.", then "X0.001" (not "X0."), "X0.", "X0.001"
        const double catchUp = current - machine;
        length = formatWordValue(word, letter, catchUp, true, state.decimalPoint, fine, written);
    }
    machine += written;
    state.flow.moved = true;
    if (length != 0) state.wordWritten = state.coordinateWritten = true;
    return length;
}

// convertCoordinateWord writing into `word`, which has room for kWordTextSize bytes, in place of
// an output file.
inline ConvertedWord convertCoordinateWordAt(std::string_view block, std::size_t letter,
                                             ConversionState& state, char* word) {
    const WordValue value = readWordValue(block, letter, state.decimalPoint);
    return {value.last, convertCoordinateValue(block[letter], value, state, word)};
}

// The text of an I, J, K or R word once it is read; nothing in it depends on the position.
inline std::size_t formatArcWord(char letter, const WordValue& value, bool decimalPoint,
                                 char* word) {
    double written;
    return formatWordValue(word, letter, value.value, false, decimalPoint,
                           fineDecimals(value.decimals), written);
}

// convertArcWordAt's work once the word is read.
inline std::size_t convertArcValue(char letter, const WordValue& value, ConversionState& state,
                                   char* word) {
    const std::size_t length = formatArcWord(letter, value, state.decimalPoint, word);
    if (length != 0) state.wordWritten = true;
    return length;
}
