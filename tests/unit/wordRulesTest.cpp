#include "coordinates/wordRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "support/memoryOutput.h"

namespace {

constexpr DistanceMode A = DistanceMode::Absolute;
constexpr DistanceMode I = DistanceMode::Incremental;

struct WordCase {
    bool decimalPoint;
    DistanceMode mode;
    double before;
    const char* word;
    const char* written;
    double after;
};

// Converts one word at the start of `word` with the position at `before` on every axis.
std::string convertOne(const WordCase& c, ConversionState& state) {
    state.decimalPoint = c.decimalPoint;
    state.distance = c.mode;
    state.current = state.machine = Position{c.before, c.before, c.before};
    state.wordWritten = false;
    TextOutput out = memoryOutput();
    const std::string_view block = c.word;
    const char letter = block[0];
    const bool coordinate = letter == 'X' || letter == 'Y' || letter == 'Z';
    const std::size_t last = coordinate ? convertCoordinateWord(block, 0, state, out)
                                        : convertArcWord(block, 0, state, out);
    EXPECT_LT(last, block.size());
    return written(out);
}

TEST(WordRules, ConvertOneWord) {
    const WordCase cases[] = {
        {true, A, 0, "X100.", "X100.", 100},
        {true, A, 100, "X100.", "", 100},
        {true, A, 100, "X25.5", "X-74.500", 25.5},
        {true, A, 0, "X12345", "X12.345", 12.345},
        {false, A, 0, "X12345", "X12345", 12345},
        {false, A, 0, "X10.5", "X10.500", 10.5},
        {true, A, 0, "X1", "X0.001", 0.001},
        {true, A, 0, "X-25.", "X-25.", -25},
        {true, I, 10, "X5", "X0.005", 10.005},
        {false, I, 10, "X5", "X5", 15},
        {true, I, 0, "Z-100", "Z-0.100", -0.1},
        {true, I, 7, "Y0", "", 7},
        {true, A, 10.1, "X12.2", "X2.100", 12.2},
        {true, A, 0, "X2.999995", "X3.", 2.999995},
        {true, A, 0, "X-2.999995", "X-3.", -2.999995},
        {true, A, 0, "X2.9996", "X3.000", 2.9996},
        {true, A, 0, "X2.99999", "X3.000", 2.99999},
        {true, A, 0, "X1.0005", "X1.", 1.0005},
        {true, A, 0, "X12.0005", "X12.001", 12.0005},
        {true, A, 10, "X10.0004", "X0.", 10.0004},
        {true, A, 0, "X-0.0003", "X-0.", -0.0003},
        {false, A, 0, "X-0.0003", "X-0", -0.0003},
        {true, A, 0, "X45.1235", "X45.124", 45.1235},
        {true, A, 10, "X ", "X-10.", 0},
        {true, A, 3, "X-", "X-3.", 0},
        {true, A, 0, "X-.5", "X-0.500", -0.5},
        {true, A, 0, "X1.2.3", "X1.200", 1.2},
        {true, A, 0, "X5-3", "X0.005", 0.005},
        {true, A, 10, "X+5.", "X-5.", 5},
        {true, A, 10, "X 15.", "X5.", 15},
        {true, A, 10, "X\t-2.", "X-12.", -2},
        {true, A, 0, "I2.999995", "I3.000", 0},
        {true, A, 0, "I-2.999995", "I-3.000", 0},
        {true, A, 0, "R50", "R0.050", 0},
        {false, A, 0, "R50", "R50", 0},
        {false, A, 0, "I-12.5", "I-12.500", 0},
        {true, A, 0, "I10.3125", "I10.313", 0},
        {true, A, 0, "J0.0004", "J0.", 0},
        {true, A, 0, "J-0.0004", "J-0.", 0},
        {true, A, 0, "K0", "", 0},
    };
    for (const WordCase& c : cases) {
        SCOPED_TRACE(c.word);
        ConversionState state;
        EXPECT_EQ(convertOne(c, state), c.written);
        EXPECT_EQ(state.wordWritten, c.written[0] != '\0');
        const char axis = c.word[0] == 'Y' ? 'Y' : c.word[0] == 'Z' ? 'Z' : 'X';
        EXPECT_EQ(state.current.axis(axis), c.after);
    }
}

TEST(WordRules, NonFiniteNumbersAreWrittenNotCrashedOn) {
    char out[kWordTextSize];
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(std::string(out, formatWord(out, 'X', inf, true, true)), "Xinf.");
    EXPECT_EQ(std::string(out, formatWord(out, 'X', -inf, true, false)), "X-inf");
    EXPECT_EQ(std::string(out, formatWord(out, 'I', std::nan(""), false, true)), "Inan.");
}

// A word that rounds to "X0." four times would leave the machine where it started while the
// program has moved 0.0016: the catch-up writes a thousandth whenever half of one has built up.
TEST(WordRules, RoundingDoesNotAddUp) {
    ConversionState state;
    const char* words[] = {"X0.0004", "X0.0008", "X0.0012", "X0.0016"};
    const char* expected[] = {"X0.", "X0.001", "X0.", "X0.001"};
    for (int i = 0; i < 4; ++i) {
        TextOutput out = memoryOutput();
        convertCoordinateWord(words[i], 0, state, out);
        EXPECT_EQ(written(out), expected[i]) << words[i];
    }
}

// Starting from a position with three decimals, values with at most three decimals never need
// a catch-up: the written increments are the plain rule's. With more decimals every block ends
// within half a thousandth of its target.
TEST(WordRules, MachinePositionStaysWithinHalfAThousandth) {
    std::mt19937_64 rng(42);
    for (int decimals : {3, 4, 6}) {
        const double scale = std::pow(10.0, decimals);
        std::uniform_int_distribution<long long> value(-2'000'000, 2'000'000);
        ConversionState state;
        ConversionState plain;
        TextOutput out = memoryOutput();
        for (int i = 0; i < 20'000; ++i) {
            out.size = 0;
            const double v = static_cast<double>(value(rng)) / scale;
            char text[64];
            const int length = std::snprintf(text, sizeof text, "X%.*f", decimals, v);
            convertCoordinateWord(std::string_view(text, length), 0, state, out);
            const double target = state.current.x;
            ASSERT_LE(std::fabs(state.machine.x - target), 0.0005001) << text;
            if (decimals == 3) {
                char word[kWordTextSize];
                const std::size_t n = formatWord(word, 'X', v - plain.current.x, true, true);
                plain.current.x = v;
                ASSERT_EQ(written(out), std::string(word, n)) << text;
            }
        }
    }
}

TEST(ScaleStartPoint, UsesTheUnitRuleOnTheWholeText) {
    struct Row {
        const char* x;
        const char* y;
        const char* z;
        bool decimalPoint;
        Position start;
    };
    const Row rows[] = {
        {"10", "20", "30", true, {0.01, 0.02, 0.03}},
        {"10", "20", "30", false, {10, 20, 30}},
        {"0", "0", "100.", true, {0, 0, 100}},
        {"", "", "", true, {0, 0, 0}},
        {"1", " 5", "3,4", true, {0.001, 0.005, 0.003}},
        {"X10.", "1e3", "1D3.", true, {0, 1, 1000}},
    };
    for (const Row& r : rows) {
        ConversionState state;
        state.decimalPoint = r.decimalPoint;
        const std::string texts[3] = {r.x, r.y, r.z};
        scaleStartPoint(texts, state);
        EXPECT_EQ(state.current.x, r.start.x);
        EXPECT_EQ(state.current.y, r.start.y);
        EXPECT_EQ(state.current.z, r.start.z);
        EXPECT_EQ(state.machine.z, r.start.z);
    }
}

}  // namespace
