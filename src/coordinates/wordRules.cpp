/*
 * Formats X, Y, Z, I, J, K and R words straight into the output file. Each writer reserves
 * kWordTextSize bytes, lets the inline formatter in the header fill them, then commits only the
 * length written, so a zero word commits nothing. The value is read with readWordValue and handed,
 * with the letter as written, to the header's convertCoordinateValue or convertArcValue.
 * scaleStartPoint sets the start that the first coordinate word measures from.
 */
#include "coordinates/wordRules.h"

#include <cmath>

#include "coordinates/formatFixed.h"
#include "gcode/valueText.h"
#include "textio/textOutput.h"

std::size_t formatWord(char* out, char letter, double n, bool fold, bool decimalPoint, int fine) {
    double written;
    return formatWordValue(out, letter, n, fold, decimalPoint, fine, written);
}

void writeWord(TextOutput& out, char letter, double n, bool fold, ConversionState& state) {
    char* word = reserveOutput(out, kWordTextSize);
    // No `fine` is passed, so writeWord always writes three decimals or a whole number, never four
    // to six.
    const std::size_t length = formatWord(word, letter, n, fold, state.decimalPoint);
    commitOutput(out, length);
    // A zero number writes nothing and leaves the flag as it was.
    if (length != 0) state.wordWritten = true;
}

ConvertedWord convertArcWordAt(std::string_view block, std::size_t letter, ConversionState& state,
                               char* word) {
    const WordValue value = readWordValue(block, letter, state.decimalPoint);
    // block[letter] is passed as written, so a lowercase "i" is written as "i".
    return {value.last, convertArcValue(block[letter], value, state, word)};
}

std::size_t convertCoordinateWord(std::string_view block, std::size_t letter,
                                  ConversionState& state, TextOutput& out) {
    const ConvertedWord word =
        convertCoordinateWordAt(block, letter, state, reserveOutput(out, kWordTextSize));
    // The room must be reserved before converting, and only `word.length` bytes of it are kept.
    commitOutput(out, word.length);
    return word.last;
}

std::size_t convertArcWord(std::string_view block, std::size_t letter, ConversionState& state,
                           TextOutput& out) {
    const ConvertedWord word =
        convertArcWordAt(block, letter, state, reserveOutput(out, kWordTextSize));
    commitOutput(out, word.length);
    return word.last;
}

void scaleStartPoint(const std::string (&texts)[3], ConversionState& state) {
    // Needs the decimal-point mode already set: with it on, "12345" becomes 12.345, and with it
    // off 12345.
    state.current = Position{applyUnitRule(texts[0], state.decimalPoint),
                             applyUnitRule(texts[1], state.decimalPoint),
                             applyUnitRule(texts[2], state.decimalPoint)};
    // The machine starts where the program starts, so the first word's drift check has nothing to
    // make up.
    state.machine = state.current;
    // The start texts' decimals become each axis's written decimals: after a start of "10.0004",
    // "X11." lands as "X0.9996".
    for (int axis = 0; axis < 3; ++axis)
        state.placeDecimals[static_cast<std::size_t>(axis)] =
            static_cast<std::uint8_t>(decimalsOf(texts[axis]));
}
