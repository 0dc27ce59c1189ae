#include "coordinates/wordRules.h"

#include <cmath>

#include "coordinates/formatFixed.h"
#include "coordinates/valueText.h"
#include "textio/textOutput.h"

namespace {

constexpr double kFoldBound = 0.99999;
constexpr double kHalfThousandth = 0.0005;
// The farthest the machine may stand from a block's target before a word is written to make up
// for it: half a thousandth, with a margin for the doubles' own rounding.
constexpr double kDriftLimit = 0.0005001;

// formatWord, also giving the number the written text stands for: "X12.345" -> 12.345,
// "X3." -> 3, no text -> 0; "Xinf." -> infinity.
inline std::size_t formatWordValue(char* out, char letter, double n, bool fold, bool decimalPoint,
                                   double& written) {
    written = 0.0;
    if (n == 0.0) return 0;
    double fraction = n - std::trunc(n);
    if (fold) {
        if (fraction >= kFoldBound) {
            fraction = fraction - 1.0;
        } else if (fraction <= -kFoldBound) {
            fraction = fraction * -1.0 - 1.0;
        }
    }
    out[0] = letter;
    if (fraction >= kHalfThousandth || fraction <= -kHalfThousandth) {
        return 1 + formatFixedValue(n, 3, out + 1, written);
    }
    std::size_t length = 1 + formatFixedValue(n, 0, out + 1, written);
    if (decimalPoint) out[length++] = '.';
    return length;
}

}  // namespace

std::size_t formatWord(char* out, char letter, double n, bool fold, bool decimalPoint) {
    double written;
    return formatWordValue(out, letter, n, fold, decimalPoint, written);
}

void writeWord(TextOutput& out, char letter, double n, bool fold, ConversionState& state) {
    char* word = reserveOutput(out, kWordTextSize);
    const std::size_t length = formatWord(word, letter, n, fold, state.decimalPoint);
    commitOutput(out, length);
    if (length != 0) state.wordWritten = true;
}

ConvertedWord convertCoordinateWordAt(std::string_view block, std::size_t letter,
                                      ConversionState& state, char* word) {
    const char axis = block[letter];
    const WordValue value = readWordValue(block, letter, state.decimalPoint);
    const double v = value.value;
    double& current = state.current.axis(axis);
    double& machine = state.machine.axis(axis);

    const double base = current;
    double increment = v - base;
    current = v;
    if (state.mode == MotionMode::Incremental) {
        increment = v;
        current = base + v;
    }

    double written;
    std::size_t length = formatWordValue(word, axis, increment, true, state.decimalPoint, written);
    if (std::fabs(current - (machine + written)) > kDriftLimit) {
        // 0.0004 four times from 0: "X0.", then "X0.001" (not "X0."), "X0.", "X0.001"
        const double catchUp = current - machine;
        length = formatWordValue(word, axis, catchUp, true, state.decimalPoint, written);
    }
    machine += written;
    if (length != 0) state.wordWritten = true;
    return {value.last, length};
}

ConvertedWord convertArcWordAt(std::string_view block, std::size_t letter, ConversionState& state,
                               char* word) {
    const WordValue value = readWordValue(block, letter, state.decimalPoint);
    double written;
    const std::size_t length =
        formatWordValue(word, block[letter], value.value, false, state.decimalPoint, written);
    if (length != 0) state.wordWritten = true;
    return {value.last, length};
}

std::size_t convertCoordinateWord(std::string_view block, std::size_t letter,
                                  ConversionState& state, TextOutput& out) {
    const ConvertedWord word =
        convertCoordinateWordAt(block, letter, state, reserveOutput(out, kWordTextSize));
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
    state.current = Position{applyUnitRule(texts[0], state.decimalPoint),
                             applyUnitRule(texts[1], state.decimalPoint),
                             applyUnitRule(texts[2], state.decimalPoint)};
    state.machine = state.current;
}
