/*
 * Checks the fixed-decimal formatter against a table of worked roundings and against a slower
 * exact path, and checks the exact leading-digit routine against std::to_chars. formatFixed,
 * formatFixedExact and formatFixedValue each write into a kFixedTextSize buffer, and the helpers
 * build a string from that buffer and what the call returns. The rounding under test has two
 * steps. The double's exact decimal expansion is first rounded half up to 17 significant digits,
 * and that text is then rounded half up again to the requested decimals. Random values come from
 * generators with fixed seeds, so every run checks the same doubles.
 */
#include "coordinates/formatFixed.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "gcode/valueText.h"

namespace {

// Formats through formatFixed, the path that QuickPathAgreesWithExactDigits compares with
// formatFixedExact on millions of values.
std::string fixed(double value, int decimals) {
    char out[kFixedTextSize];
    return std::string(out, formatFixed(value, decimals, out));
}

std::string exact(double value, int decimals) {
    char out[kFixedTextSize];
    return std::string(out, formatFixedExact(value, decimals, out));
}

// Each row is checked on both paths, so its text holds for the quick path and the exact one alike.
// Worked case: 45.1235 is held as a double a little below 45.1235, so a single rounding to 3
// decimals would give 45.123. Rounding first to 17 significant digits gives 45.123500000000000, an
// exact tie, and that goes up to 45.124.
TEST(FormatFixed, RoundsTheExactValueTwiceHalfUp) {
    struct Row {
        double value;
        int decimals;
        const char* text;
        const char* why;
    };
    const Row rows[] = {
        {45.1235, 3, "45.124", "held just below the tie; 17 digits make it one, then it goes up"},
        {0.0115, 3, "0.012", "the same double rounding below 1"},
        {10.3125, 3, "10.313", "an exact tie goes up (printf gives 10.312)"},
        {1234567890123456.25, 0, "1234567890123456", "17 digits: ...456.3, then no decimals"},
        {1234567890123456.25, 3, "1234567890123456.300", "the tie at the 17th digit goes up"},
        {2.5, 0, "3", "a whole-number tie goes up"},
        {-2.5, 0, "-3", "half up in magnitude, the sign apart"},
        {-0.0003, 0, "-0", "a negative number keeps its sign when every digit is 0"},
        {-0.0003, 3, "-0.000", "the same with three decimals"},
        {9.9996, 3, "10.000", "the carry runs through the 9s and adds a digit"},
        {9.9995, 3, "9.999", "held as 9.99949999999999938..., below the tie at 17 digits too"},
        {0.0005, 3, "0.001", "the smallest value that shows"},
        {0.00049999999999999999, 3, "0.001", "the double nearest this text is 0.0005 itself"},
        {0.0004, 3, "0.000", "below the half"},
        {0.99999, 0, "1", "near-integer"},
        {1e20, 3, "100000000000000000000.000", "beyond 2^53: exact digits, 17 significant"},
        {123456789012345678.0, 0, "123456789012345680", "the 18th digit is 0 after 17 digits"},
        {5e-324, 3, "0.000", "the smallest subnormal"},
        {0.0, 3, "0.000", "zero"},
        {-0.0, 0, "-0", "negative zero shows its sign"},
        {0.1234565, 6, "0.123457", "six decimals: held just below the tie, 17 digits reach it"},
        {123.4567895, 6, "123.456790", "the same, and the carry runs through the 9s"},
        {10.03125, 4, "10.0313", "an exact tie at four decimals goes up"},
        {0.000125, 5, "0.00013", "five decimals: held just above the tie"},
        {2.00005, 4, "2.0000", "held below the tie, still below it at 17 digits"},
        {-0.00004, 4, "-0.0000", "four decimals keep the sign of a value that shows as zero"},
        {3.0, 6, "3.000000", "a whole number with six decimals"},
        {9999999.9999995, 6, "10000000.000000", "a carry adds a digit in front"},
    };
    for (const Row& r : rows) {
        // SCOPED_TRACE adds the row's reason to any failure message, since several rows share a
        // value or a text.
        SCOPED_TRACE(r.why);
        EXPECT_EQ(fixed(r.value, r.decimals), r.text);
        EXPECT_EQ(exact(r.value, r.decimals), r.text);
    }
}

// The largest double is about 1.8e308, so its integer part has 309 digits; the point and three
// decimals make 313 characters. Only the first 17 significant digits come from the value. From
// index 17 up to the point every character is 0, and find_first_not_of checks this by landing on
// the point at size - 4.
TEST(FormatFixed, LargestDoubleHasAllItsDigits) {
    const std::string text = fixed(std::numeric_limits<double>::max(), 3);
    EXPECT_EQ(text.size(), 309u + 4u);
    EXPECT_EQ(text.substr(0, 18), "179769313486231570");  // 17 digits, then zeros
    EXPECT_EQ(text.find_first_not_of('0', 17), text.size() - 4);
}

// Infinities keep their sign, but NaN is written without one even when its sign bit is set.
TEST(FormatFixed, NonFiniteNumbersHaveNames) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(fixed(inf, 3), "inf");
    EXPECT_EQ(fixed(-inf, 0), "-inf");
    EXPECT_EQ(fixed(nan, 3), "nan");
    EXPECT_EQ(fixed(-nan, 0), "nan");  // never "-nan"
}

// A value whose exact decimal expansion has 18 significant digits, the last a 5: n integer digits
// and 18 - n binary fraction digits (123 + 1/2^15 = 123.000030517578125).
double tieAtDigit17(std::mt19937_64& rng) {
    // n is the count of integer digits, so integer lies in [10^(n-1), 10^n - 1].
    const int n = std::uniform_int_distribution<int>(1, 15)(rng);
    const long long top = static_cast<long long>(std::pow(10.0, n));
    const long long integer = std::uniform_int_distribution<long long>(top / 10, top - 1)(rng);
    // An odd numerator over 2^fractionBits ends in binary 1, so its decimal fraction has exactly
    // fractionBits digits, the last a 5. With n integer digits that makes 18 significant digits.
    // For example, n = 15 leaves 3 bits, and 5/8 = .625.
    const int fractionBits = 18 - n;
    // The value must fit a double's 53-bit significand to be held exactly. log2(10^n) +
    // fractionBits bounds the bits it needs, and 0.5 is returned when that bound is over 53.
    if (std::log2(static_cast<double>(top)) + fractionBits > 53) return 0.5;
    const long long odd =
        std::uniform_int_distribution<long long>(0, (1LL << (fractionBits - 1)) - 1)(rng) * 2 + 1;
    return static_cast<double>(integer) + std::ldexp(static_cast<double>(odd), -fractionBits);
}

// Values the quick path must get right or hand over: ties and near-ties of both roundings,
// neighbours of the half-thousandth and of whole numbers, large and tiny magnitudes.
std::vector<double> borderlineValues(std::mt19937_64& rng) {
    std::vector<double> values;
    std::uniform_int_distribution<long long> whole(-99'999'999, 99'999'999);
    std::uniform_int_distribution<int> power(-12, 15);
    std::uniform_int_distribution<int> fine(4, 6);
    // 100,000 rounds of eleven candidates, each with both of its neighbours, give 3.3 million
    // values.
    for (int i = 0; i < 100'000; ++i) {
        const double base = static_cast<double>(whole(rng));
        const double scale = std::pow(10.0, fine(rng));  // ties of four to six decimals
        // (base + 0.5) / 1000 and (base * 2 + 1) / 2000 reach the same half-thousandth tie by
        // different divisions, so the doubles they give can differ. The terms with scale do the
        // same for ties at four to six decimals.
        for (double v : {base / 1000.0, base / 10000.0, (base + 0.5) / 1000.0, base / 1e4 + 0.00005,
                         (base * 2 + 1) / 2000.0, base * std::pow(10.0, power(rng)), base + 0.5,
                         tieAtDigit17(rng), (base + 0.5) / scale, (base * 2 + 1) / (2 * scale),
                         base / (10 * scale)}) {
            values.push_back(v);
            // The neighbours one unit in the last place above and below are values just off a tie
            // on either side, which a single rounding of the double would push the wrong way.
            values.push_back(std::nextafter(v, HUGE_VAL));
            values.push_back(std::nextafter(v, -HUGE_VAL));
        }
    }
    // Each fixed case is also tested negated and with its neighbours. 4503599627370496.5 is 2^52 +
    // 0.5. 9007199254740993 is 2^53 + 1, which a double cannot hold, so the literal rounds to a
    // neighbour.
    for (double v : {0.0005, 0.99999, 0.9995, 1.0005, 12.0005, 2.99999, -0.0, 4503599627370496.5,
                     9007199254740993.0, 1e-5, 1e300, 1e-300}) {
        values.push_back(v);
        values.push_back(-v);
        values.push_back(std::nextafter(v, HUGE_VAL));
        values.push_back(std::nextafter(v, -HUGE_VAL));
    }
    std::uniform_int_distribution<std::uint64_t> bits;
    // Raw 64-bit patterns can be any class of double, NaNs, infinities and subnormals among them.
    for (int i = 0; i < 100'000; ++i) {
        const std::uint64_t b = bits(rng);
        double v;
        std::memcpy(&v, &b, sizeof v);
        values.push_back(v);
    }
    return values;
}

// The quick path's text must be the exact digits' text, and the number formatFixedValue gives for
// it the one parseDecimal reads back from that text.
TEST(FormatFixed, QuickPathAgreesWithExactDigits) {
    // With a fixed seed a failure repeats with the same value, and that value is printed in hex
    // float so it can be copied bit for bit.
    std::mt19937_64 rng(20261212);
    for (double v : borderlineValues(rng)) {
        for (int decimals : {3, 0, 4, 5, 6}) {
            const std::string text = fixed(v, decimals);
            ASSERT_EQ(text, exact(v, decimals))
                << std::hexfloat << v << " with " << decimals << " decimals";
            char out[kFixedTextSize];
            double value = 0.0;
            ASSERT_EQ(std::string(out, formatFixedValue(v, decimals, out, value)), text);
            // Non-finite values have no decimal text to parse, so formatFixedValue's number is
            // compared with the input itself.
            const double readBack = std::isfinite(v) ? parseDecimal(text) : v;
            // The sign bit is compared on its own because -0.0 == 0.0. For -0.0003 at 0 decimals
            // the text is -0, and value's sign must match what parseDecimal makes of that text.
            ASSERT_EQ(std::signbit(value), std::signbit(readBack)) << std::hexfloat << v;
            // NaN compares unequal to itself, so only its sign is checked.
            if (!std::isnan(v)) {
                ASSERT_EQ(value, readBack) << std::hexfloat << v;
            }
        }
    }
}

// The exact digits are whole-number arithmetic of the program's own (the browser build's C++
// library has no std::to_chars for doubles): they must be the digits std::to_chars gives at full
// precision, cut after the 18th, for every kind of double.
TEST(ExactLeadingDigits, AreTheDigitsToCharsWrites) {
    auto expectDigits = [](double v) {
        // Scientific form with 767 digits after the point, plus the lead digit, the point and the
        // exponent, fits within 800 bytes.
        char full[800];
        const std::to_chars_result end =
            std::to_chars(full, full + sizeof full, v, std::chars_format::scientific, 767);
        const char* e = static_cast<const char*>(std::memchr(full, 'e', end.ptr - full));
        int wantExponent = 0;
        // std::from_chars rejects a leading '+', so that sign is skipped, while a '-' is left for
        // from_chars to read.
        std::from_chars(e + (e[1] == '+' ? 2 : 1), end.ptr, wantExponent);
        // The lead digit and the 17 digits after the point, with the point itself skipped: 18
        // digits in all.
        const std::string want = full[0] + std::string(full + 2, 17);
        char digits[18];
        int exponent = 0;
        exactLeadingDigits(v, digits, 18, exponent);
        ASSERT_EQ(std::string(digits, 18), want) << std::hexfloat << v;
        ASSERT_EQ(exponent, wantExponent) << std::hexfloat << v;
    };
    for (double v :
         {0.1, 1.0, 1024.0, 0.0005, 1e23, 9007199254740993.0, 5e-324, 2.2250738585072014e-308,
          2.2250738585072009e-308, std::numeric_limits<double>::max(), 1e-300, 123.5}) {
        expectDigits(v);
    }
    std::mt19937_64 rng(1974);
    std::uniform_int_distribution<std::uint64_t> bits(
        1, 0x7fefffffffffffff);  // every finite double above 0
    for (int i = 0; i < 100'000; ++i) {
        const std::uint64_t b = bits(rng);
        double v;
        std::memcpy(&v, &b, sizeof v);
        expectDigits(v);
        // This mixes integers below 10^8 with binary fractions of up to 63 bits. b % 100'000'000
        // can be 0, so zero is checked too.
        expectDigits(std::ldexp(static_cast<double>(b % 100'000'000), -static_cast<int>(b % 64)));
    }
}

}  // namespace
