/*
 * Checks how the value of a G-code word is read: scanValueText picks out the characters after a
 * letter, parseDecimal reads their leading number as atof does, applyUnitRule turns them into a
 * value under a flag that counts a text without a point in thousandths, and decimalsOf counts the
 * decimals. readWordValue does all of this in one pass and is held to the separate functions bit
 * for bit, sign of zero included.
 */
#include "gcode/valueText.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <random>
#include <string>
#include <utility>

namespace {

// scanValueText(block, 0) starts at the letter, and `last` is the index of the last character
// taken, or the letter's own index 0 when none is: "X 10." takes "10." ending at 4, while "X++5"
// takes its first plus, so `last` is 1 with no text.
TEST(ScanValueText, TakesTheNumberAndItsSign) {
    struct Row {
        const char* block;
        const char* text;
        std::size_t last;
        const char* why;
    };
    const Row rows[] = {
        {"X10.Y5.", "10.", 3, "the next letter ends the text"},
        {"X-.5 ", "-.5", 3, "a blank ends it"},
        {"X1.2.3", "1.2.3", 5, "malformed texts are taken whole"},
        {"X(", "", 0, "nothing taken: the letter's own index"},
        {"X+5.", "5.", 3, "a plus sign belongs to the word"},
        {"X 10.", "10.", 4, "so does a blank before the number"},
        {"X\t-2.", "-2.", 4, "and a tab"},
        {"X  +5", "5", 4, "blanks, then one plus"},
        {"X Y5.", "", 0, "a blank before another letter stays"},
        {"X ", "", 0, "a blank at the end stays"},
        {"X++5", "", 1, "one plus goes with the word, the second is no number"},
        {"X1/2,3:", "1", 1, "a slash ends it, as do the other neighbours of the value characters"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        const ValueText value = scanValueText(r.block, 0);
        EXPECT_EQ(value.text, r.text);
        EXPECT_EQ(value.last, r.last);
    }
    // In "X1\0002" the escape \000 is followed by a plain 2, and the explicit length of 4 keeps
    // the zero byte and that 2 inside the view.
    EXPECT_EQ(scanValueText(std::string_view("X1\0002", 4), 0).text, "1");  // a zero byte ends it
}

// The rows hold the atof rules: leading white space and one sign, D or d as an exponent letter, an
// exponent without digits left off ("1e+" is 1.), no hexadecimal, inf or nan, HUGE_VAL on overflow
// and zero on underflow.
TEST(ParseDecimal, ReadsTheLeadingNumberLikeAtof) {
    struct Row {
        const char* text;
        double value;
    };
    const Row rows[] = {
        {"-.5", -0.5},       {"12.", 12.0},
        {"1.2.3", 1.2},      {"5-3", 5.0},
        {"", 0.0},           {"-", 0.0},
        {".", 0.0},          {"--5", 0.0},
        {"  +7.25x", 7.25},  {"1e3", 1000.0},
        {"1D3", 1000.0},     {"2d-2", 0.02},
        {"1e", 1.0},         {"1e+", 1.0},
        {"0x10", 0.0},       {"inf", 0.0},
        {"nan", 0.0},        {"X10.", 0.0},
        {"1,5", 1.0},        {"\t\n 3", 3.0},
        {"1e999", HUGE_VAL}, {"-1e999", -HUGE_VAL},
        {"1e-999", 0.0},     {"0.000000000000000000000000000001e-400", 0.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(parseDecimal(r.text), r.value);
    }
    // -1e-999 underflows to a negative zero, which compares equal to 0.0, so only signbit can tell
    // it.
    EXPECT_TRUE(std::signbit(parseDecimal("-1e-999")));        // a zero of its sign
    EXPECT_EQ(parseDecimal(std::string(400, '9')), HUGE_VAL);  // 400 digits
    // Four hundred zeros, then 1, then e400 must read as 0.1 exactly, so the exponent meets the
    // digits as a whole number.
    EXPECT_EQ(parseDecimal("0." + std::string(400, '0') + "1e400"), 0.1);
}

// With the flag true, a text with no point anywhere is divided by 1000: "5-3" reads 5 and gives
// 0.005, "5-.3" has a point and stays 5., and "1e3" gives 1000 / 1000 = 1.
TEST(ApplyUnitRule, CountsThousandthsOnlyWithoutAPoint) {
    struct Row {
        const char* text;
        bool decimalPoint;
        double value;
    };
    const Row rows[] = {
        {"12345", true, 12.345}, {"12345", false, 12345.0}, {"12.", true, 12.0},
        {"5-.3", true, 5.0},     {"5-3", true, 0.005},      {"-", true, 0.0},
        {"1e3", true, 1.0},      {"100.", true, 100.0},     {" 5", true, 0.005},
        {"30000", true, 30.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(applyUnitRule(r.text, r.decimalPoint), r.value);
    }
}

// The quick conversion must give exactly what std::from_chars gives for the same characters.
TEST(ApplyUnitRule, QuickPathAgreesWithFromChars) {
    std::mt19937_64 rng(7);
    std::uniform_int_distribution<int> digits(0, 9);
    std::uniform_int_distribution<int> length(1, 24);
    // Each text is an optional minus and 1 to 24 digits, more than a 64-bit integer holds, with a
    // point before digit `point`; when `point` equals the count, no point is written. With the
    // flag false the text is taken as written, so it must equal what from_chars reads.
    for (int i = 0; i < 200'000; ++i) {
        std::string text = i % 2 ? "-" : "";
        const int count = length(rng);
        const int point = std::uniform_int_distribution<int>(0, count)(rng);
        for (int d = 0; d < count; ++d) {
            if (d == point) text += '.';
            text += static_cast<char>('0' + digits(rng));
        }
        double expected = 0.0;
        std::from_chars(text.data(), text.data() + text.size(), expected);
        ASSERT_EQ(applyUnitRule(text, false), expected) << text;
    }
}

// Only the leading number's decimals count: "1.2.3" has 1 and "5-.3" none, since its number ends
// at the minus.
TEST(DecimalsOf, CountsTheDecimalsOfTheNumberRead) {
    const std::pair<const char*, int> rows[] = {
        {"12.3456", 4}, {"-.5", 1},       {"1.2.3", 1}, {"12345", 0}, {"5-.3", 0},
        {"12.", 0},     {"-0.000001", 6}, {"", 0},      {"-", 0},     {"1.23456789", 8},
    };
    for (const auto& [text, decimals] : rows)
        EXPECT_EQ(decimalsOf(text), decimals) << text;
}

// The one-pass reader must give exactly the value and end of scanValueText and applyUnitRule,
// whether it reads the word itself or hands it over: same bits (the sign of zero included).
TEST(ReadWordValue, AgreesWithScanAndUnitRule) {
    // Compares all four results for both flag values; the signs are compared apart because -0.0 ==
    // 0.0. ASSERT_EQ returns from the lambda only, so the next block is still checked.
    auto expectSame = [](std::string_view block) {
        for (bool decimalPoint : {true, false}) {
            const ValueText text = scanValueText(block, 0);
            const double expected = applyUnitRule(text.text, decimalPoint);
            const WordValue value = readWordValue(block, 0, decimalPoint);
            ASSERT_EQ(value.last, text.last) << block;
            ASSERT_EQ(value.decimals, decimalsOf(text.text)) << block;
            ASSERT_EQ(std::signbit(value.value), std::signbit(expected)) << block;
            ASSERT_EQ(value.value, expected) << block << " decimal point " << decimalPoint;
        }
    };
    const char* const blocks[] = {
        "X12.345 Y1.",
        "X-0",
        "X-0.",
        "X12.",
        "X-.5",
        "X.5\n",
        "X+5.",
        "X 10.",
        "X1.2.3",
        "X5-3",
        "X-",
        "X.",
        "X",
        "X(",
        "X12Y3",
        "X-12345",
        "X12345678901234567890",
        "X1234567890123456789",
        "X9007199254740992",
        "X9007199254740993",
        "X.0000000000000000001",
        "X0000000000000000000001",
        "X1e3",
    };
    for (const char* block : blocks)
        expectSame(block);
    expectSame(std::string_view("X1\0002", 4));  // a zero byte ends the number

    std::mt19937_64 rng(11);
    std::uniform_int_distribution<int> pick(0, 99);
    // What may follow a number, the neighbours of the value characters ("/", ",", ":") included.
    const char after[] = {' ', 'Y', '\n', '(', '\0', '-', '.', '/', ',', ':'};
    for (int i = 0; i < 200'000; ++i) {
        std::string block = "X";
        if (pick(rng) < 5) block += pick(rng) < 50 ? ' ' : '+';
        if (pick(rng) < 50) block += '-';
        // One block in ten has up to 22 digits, the rest up to 7; a point of -1 writes none, and a
        // point equal to the count is added after the loop, so count 0 gives "X", "X-", "X." or
        // "X-.".
        const int count = std::uniform_int_distribution<int>(0, pick(rng) < 10 ? 22 : 7)(rng);
        const int point = std::uniform_int_distribution<int>(-1, count)(rng);
        for (int d = 0; d < count; ++d) {
            if (d == point) block += '.';
            block += static_cast<char>('0' + pick(rng) % 10);
        }
        if (point == count) block += '.';
        // Half the blocks get a following character; sizeof after is 10, as the array holds no
        // terminating zero, and its '\0' is appended as a real zero byte.
        if (pick(rng) < 50) block += after[pick(rng) % sizeof after];
        expectSame(block);
    }
}

}  // namespace
