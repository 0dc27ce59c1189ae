// The browser build reads numbers with fast_float, since its C++ library's std::from_chars does
// not read doubles. Here, where both are at hand, that reader must give exactly what
// std::from_chars gives: the same bits, the same characters taken and the same error.
#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <random>
#include <string>

#if KOVREN_HAVE_FAST_FLOAT
#include "gcode/fastFloatChars.h"
#endif

namespace {

#if KOVREN_HAVE_FAST_FLOAT

// Reads the same text both ways, then checks the error code, how many characters were taken and
// the exact bits of the result.
void expectSameReading(const std::string& text) {
    const char* const first = text.data();
    const char* const last = first + text.size();
    // Both targets start at the same value. Whatever either reader leaves in it, including on an
    // error, must then match.
    double expected = -7.0;  // left as it is on an error
    double read = -7.0;
    // general accepts fixed and scientific notation but not hexadecimal, which is the form that
    // the fast_float reader must match.
    const std::from_chars_result want =
        std::from_chars(first, last, expected, std::chars_format::general);
    const std::from_chars_result got = readDecimalCharsFastFloat(first, last, read);
    // The error codes are compared as ints, so a mismatch prints as two numbers.
    EXPECT_EQ(static_cast<int>(got.ec), static_cast<int>(want.ec)) << text;
    EXPECT_EQ(got.ptr - first, want.ptr - first) << text;
    // Comparing bits tells -0 from 0, and the hexfloat output shows the exact bits of both values
    // on a failure.
    EXPECT_EQ(std::memcmp(&read, &expected, sizeof read), 0)
        << text << ": " << std::hexfloat << read << " for " << expected;
}

TEST(ReadDecimalChars, FastFloatReadsAsFromChars) {
    struct Row {
        const char* text;
        const char* why;
    };
    const Row rows[] = {
        {"12.345X", "stops at the next letter"},
        {"-0", "a negative zero keeps its sign"},
        {"1e400", "above the largest double: fast_float gives infinity"},
        {"-1e400", "... of either sign"},
        {"1.7976931348623159e308", "rounds above the largest double"},
        {"1.7976931348623157e308", "the largest double itself"},
        {"1e-400", "below the smallest subnormal: fast_float gives zero"},
        {"-1e-400", "... of either sign"},
        {"2.4e-324", "under half the smallest subnormal"},
        {"2.5e-324", "over half of it: rounds up to it"},
        {"1e-310", "a subnormal is no underflow"},
        {"0e400", "a zero with a huge exponent is a zero"},
        {"0.000e-999", "... and so is one with a tiny exponent"},
        {"0.0000000000000000000000000000001e-300", "digits past the zeros underflow"},
        {"123456789012345678901234567890.5", "more digits than a double holds"},
        {"9007199254740993", "halfway between two doubles: to even"},
        {"1e", "an exponent without digits is not taken"},
        {"1e+", "... nor with a sign alone"},
        {"1D3", "D is no exponent here"},
        {".5", "no digit before the point"},
        {".", "a point alone is no number"},
        {"-", "a sign alone is no number"},
        {"+1", "a leading plus is not read"},
        {" 1", "nor leading white space"},
        {"inf", "infinity by name"},
        {"-infinity", "negative infinity by name"},
        {"nan", "not a number by name"},
    };
    // SCOPED_TRACE attaches each row's reason to any failure inside expectSameReading.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        expectSameReading(r.text);
    }
}

// Random texts of digits, a point and an exponent, near the rounding boundaries as often as not.
TEST(ReadDecimalChars, FastFloatReadsRandomTextsAsFromChars) {
    std::mt19937_64 rng(24);
    std::uniform_int_distribution<int> digit(0, 9);
    for (int i = 0; i < 200'000; ++i) {
        // Every third text starts with a minus sign.
        std::string text = i % 3 == 0 ? "-" : "";
        const int count = 1 + static_cast<int>(rng() % 30);
        // The point goes before digit number point. When point equals count, no point is written:
        // count 3 with point 3 gives "123", and point 0 gives ".123".
        const int point = static_cast<int>(rng() % (count + 1));
        for (int d = 0; d < count; ++d) {
            if (d == point) text += '.';
            // Odd i gives random digits. Even i gives all zeros, with a 5 as the eighteenth digit
            // when there are that many, past the seventeen significant digits that a double prints
            // with.
            text += static_cast<char>('0' + (i % 2 ? digit(rng) : (d == 17 ? 5 : 0)));
        }
        if (rng() % 2) {
            text += 'e';
            // Half the texts get an exponent from -350 to 349, which reaches past both ends of the
            // double's range.
            text += std::to_string(static_cast<int>(rng() % 700) - 350);
        }
        expectSameReading(text);
        // Stops at the first failing text, so that a broken reader prints one failure rather than
        // thousands.
        if (testing::Test::HasFailure()) return;
    }
}

#else

// The test keeps its name when fast_float is missing, so a run reports it as skipped, with the
// reason, rather than dropping it from the list.
TEST(ReadDecimalChars, FastFloatReadsAsFromChars) {
    GTEST_SKIP() << "no fast_float headers (Debian: libfast-float-dev): the reader of the browser "
                    "build was not compared with std::from_chars";
}

#endif

}  // namespace
