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
        {true, A, 0, "X2.999", "X2.999", 2.999},
        {true, A, 0.0004, "X1.", "X1.000", 1},
        {true, A, 0.0004, "X3.0004", "X3.0000", 3.0004},
        {true, A, 0, "X2.999995", "X2.999995", 2.999995},
        {true, A, 0, "X-2.999995", "X-2.999995", -2.999995},
        {true, A, 0, "X2.9996", "X2.9996", 2.9996},
        {true, A, 0, "X1.0005", "X1.0005", 1.0005},
        {true, A, 10, "X10.0004", "X0.0004", 10.0004},
        {true, A, 10, "X13.0000", "X3.0000", 13},
        {true, A, 10, "X10.0000", "", 10},
        {true, A, 0, "X-0.0003", "X-0.0003", -0.0003},
        {false, A, 0, "X-0.0003", "X-0.0003", -0.0003},
        {false, A, 0, "X12.50000", "X12.50000", 12.5},
        {true, A, 0, "X45.1235", "X45.1235", 45.1235},
        {true, A, 0, "X0.12345678", "X0.123457", 0.12345678},
        {true, I, 10, "X-.5000", "X-0.5000", 9.5},
        {true, A, 10, "X ", "X-10.", 0},
        {true, A, 3, "X-", "X-3.", 0},
        {true, A, 0, "X-.5", "X-0.500", -0.5},
        {true, A, 0, "X1.2.3", "X1.200", 1.2},
        {true, A, 0, "X5-3", "X0.005", 0.005},
        {true, A, 10, "X+5.", "X-5.", 5},
        {true, A, 10, "X 15.", "X5.", 15},
        {true, A, 10, "X\t-2.", "X-12.", -2},
        {true, A, 0, "I2.999995", "I2.999995", 0},
        {true, A, 0, "I-2.999995", "I-2.999995", 0},
        {true, A, 0, "I2.9996", "I2.9996", 0},
        {true, A, 0, "R50", "R0.050", 0},
        {false, A, 0, "R50", "R50", 0},
        {false, A, 0, "I-12.5", "I-12.500", 0},
        {true, A, 0, "I10.3125", "I10.3125", 0},
        {true, A, 0, "I10.312", "I10.312", 0},
        {true, A, 0, "J0.0004", "J0.0004", 0},
        {true, A, 0, "J-0.0004", "J-0.0004", 0},
        {true, A, 0, "R5.0000", "R5.0000", 0},
        {true, A, 0, "K0.0000", "", 0},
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

// The number forms on their own: the three-decimal form, the whole-number form and the fold, which
// words with three decimals or fewer take (and the catch-up of such a word may need).
TEST(WordRules, NumberForms) {
    struct Row {
        char letter;
        double n;
        bool fold;
        bool decimalPoint;
        const char* text;
    };
    const Row rows[] = {
        {'X', 2.999995, true, true, "X3."},     {'X', -2.999995, true, true, "X-3."},
        {'X', 2.9996, true, true, "X3.000"},    {'X', 2.99999, true, true, "X3.000"},
        {'X', 1.0005, true, true, "X1."},       {'X', 12.0005, true, true, "X12.001"},
        {'X', 0.0004, true, true, "X0."},       {'X', -0.0003, true, true, "X-0."},
        {'X', -0.0003, true, false, "X-0"},     {'X', 45.1235, true, true, "X45.124"},
        {'I', 2.999995, false, true, "I3.000"}, {'I', -2.999995, false, true, "I-3.000"},
        {'I', 10.3125, false, true, "I10.313"}, {'J', 0.0004, false, true, "J0."},
        {'J', -0.0004, false, true, "J-0."},    {'K', 0.0, false, true, ""},
        {'K', -0.0, false, true, ""},
    };
    for (const Row& r : rows) {
        char out[kWordTextSize];
        EXPECT_EQ(std::string(out, formatWord(out, r.letter, r.n, r.fold, r.decimalPoint)), r.text)
            << r.letter << r.n;
    }
}

TEST(WordRules, NonFiniteNumbersAreWrittenNotCrashedOn) {
    char out[kWordTextSize];
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(std::string(out, formatWord(out, 'X', inf, true, true)), "Xinf.");
    EXPECT_EQ(std::string(out, formatWord(out, 'X', -inf, true, false)), "X-inf");
    EXPECT_EQ(std::string(out, formatWord(out, 'I', std::nan(""), false, true)), "Inan.");
}

// Seven decimals are written with six. A word that rounds to "X0.000000" four times would leave
// the machine where it started while the program has moved 0.0000016: the catch-up writes a
// millionth whenever half of one has built up.
TEST(WordRules, RoundingDoesNotAddUp) {
    ConversionState state;
    const char* words[] = {"X0.0000004", "X0.0000008", "X0.0000012", "X0.0000016"};
    const char* expected[] = {"X0.000000", "X0.000001", "X0.000000", "X0.000001"};
    for (int i = 0; i < 4; ++i) {
        TextOutput out = memoryOutput();
        convertCoordinateWord(words[i], 0, state, out);
        EXPECT_EQ(written(out), expected[i]) << words[i];
    }
    // A word with three decimals holds the machine to half a thousandth, one with four to half a
    // unit of the fourth decimal.
    state.current.x = 0.0002;
    state.machine.x = 0.0006;
    state.placeDecimals[0] = 3;  // as if a word of three decimals had put it there
    const char* coarse[] = {"X1.", "X2.", "X3.0000"};
    const char* coarseExpected[] = {"X0.999", "X1.", "X1.0004"};
    for (int i = 0; i < 3; ++i) {
        TextOutput out = memoryOutput();
        convertCoordinateWord(coarse[i], 0, state, out);
        EXPECT_EQ(written(out), coarseExpected[i]) << coarse[i];
    }
}

// Values with a fixed count of decimals, three to six, from a start with as many: every written
// word is the plain increment with the source's decimals, and the machine stands on the target.
// With decimals mixed from word to word (one to eight), every block ends within half a unit of
// the last decimal written.
TEST(WordRules, MachinePositionStaysWithinHalfAUnitOfTheLastDecimal) {
    std::mt19937_64 rng(42);
    std::uniform_int_distribution<long long> value(-2'000'000'000, 2'000'000'000);
    std::uniform_int_distribution<int> anyDecimals(1, 8);
    for (int fixed : {3, 4, 5, 6, 0}) {
        ConversionState state;
        ConversionState plain;
        TextOutput out = memoryOutput();
        for (int i = 0; i < 20'000; ++i) {
            out.size = 0;
            const int decimals = fixed != 0 ? fixed : anyDecimals(rng);
            const double v =
                static_cast<double>(value(rng) % 200'000'000) / std::pow(10.0, decimals);
            char text[64];
            const int length = std::snprintf(text, sizeof text, "X%.*f", decimals, v);
            convertCoordinateWord(std::string_view(text, length), 0, state, out);
            const double target = state.current.x;
            const int kept = decimals < 3 ? 3 : decimals > 6 ? 6 : decimals;
            ASSERT_LE(std::fabs(state.machine.x - target), 0.5001 * std::pow(10.0, -kept)) << text;
            if (fixed != 0) {
                char word[kWordTextSize];
                const std::size_t n =
                    formatWord(word, 'X', v - plain.current.x, true, true, fineDecimals(decimals));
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
