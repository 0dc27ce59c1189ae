#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Room formatFixed may need: a sign, 309 integer digits, a point and three decimals.
inline constexpr std::size_t kFixedTextSize = 320;

// Writes x with `decimals` (3 or 0) decimals into out and returns the length. The double's exact
// value is rounded half up to 17 significant digits, then half up to the decimals:
//   45.1235 (held as 45.12349999999999994...) -> "45.124"    10.3125 -> "10.313"
//   -0.0003, 0 decimals -> "-0"    infinities and NaN -> "inf", "-inf", "nan"
std::size_t formatFixed(double x, int decimals, char* out);

// The same through the exact digits alone, without the quick path; kept for comparison in tests.
std::size_t formatFixedExact(double x, int decimals, char* out);

// The quick path below is inline: the conversion formats one or two numbers per block.

// The digits of a whole number: 0 -> "0", 4096 -> "4096".
inline std::size_t writeFixedInteger(std::uint64_t value, char* out) {
    if (value < 10) {  // most increments of a finishing program: "0.250", "3."
        out[0] = static_cast<char>('0' + value);
        return 1;
    }
    char digits[20];
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (std::size_t i = 0; i < count; ++i)
        out[i] = digits[count - 1 - i];
    return count;
}

// "000" to "999", the decimals of a three-decimal text.
inline constexpr std::array<char, 3000> kThreeDigits = [] {
    std::array<char, 3000> digits{};
    for (int i = 0; i < 1000; ++i) {
        digits[3 * i] = static_cast<char>('0' + i / 100);
        digits[3 * i + 1] = static_cast<char>('0' + i / 10 % 10);
        digits[3 * i + 2] = static_cast<char>('0' + i % 10);
    }
    return digits;
}();

// How the quick path decides: |x| = m * 2^e, so x * 10^decimals = P * 2^e with P = m * 10^decimals
// held exactly in 64 bits. The integer part and the remainder R against the half decide the
// result, unless R lies so close to the half that the rounding to 17 digits could move it across;
// that rounding moves x by at most half a unit of its 17th digit, which in units of R is below
// P * 1e-16 < P / 2^53. Such values (and huge, tiny or subnormal ones) go to the exact digits.
// `units` is the rounded |x| in units of the last decimal written: 12.3456 -> "12.346", 12346.
inline bool formatFixedQuick(double x, int decimals, char* out, std::size_t& length,
                             std::uint64_t& units) {
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    const int biasedExponent = static_cast<int>((bits >> 52) & 0x7ff);
    if (biasedExponent == 0 || biasedExponent == 0x7ff) return false;
    const int shift = 1075 - biasedExponent;  // |x| = m / 2^shift
    if (shift < 1 || shift > 63) return false;
    const std::uint64_t mantissa =
        (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const std::uint64_t scaled = mantissa * (decimals == 3 ? 1000 : 1);
    const std::uint64_t whole = scaled >> shift;
    const std::uint64_t remainder = scaled & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    const std::uint64_t zone = (scaled >> 53) + 2;
    if (remainder + zone >= half && remainder <= half + zone) return false;
    const std::uint64_t rounded = whole + (remainder > half ? 1 : 0);

    std::size_t n = 0;
    if (std::signbit(x)) out[n++] = '-';
    if (decimals == 0) {
        n += writeFixedInteger(rounded, out + n);
    } else {
        n += writeFixedInteger(rounded / 1000, out + n);
        const std::size_t thousandths = rounded % 1000;
        out[n++] = '.';
        std::memcpy(out + n, &kThreeDigits[3 * thousandths], 3);
        n += 3;
    }
    length = n;
    units = rounded;
    return true;
}

// formatFixedValue for every value; formatFixedValue's own work when the quick path declines.
std::size_t formatFixedValueExact(double x, int decimals, char* out, double& value);

// formatFixed, also giving the number its text stands for, as parseDecimal reads the text back:
//   12.3456, 3 decimals -> "12.346" and 12.346    -0.0003, 0 decimals -> "-0" and -0.0
// A non-finite x gives x itself. The text is units / 10^decimals, which parseDecimal reads back
// with one exact division while units fits a double's mantissa.
inline std::size_t formatFixedValue(double x, int decimals, char* out, double& value) {
    std::size_t length = 0;
    std::uint64_t units = 0;
    if (formatFixedQuick(x, decimals, out, length, units) && units <= std::uint64_t{1} << 53) {
        const double whole = static_cast<double>(units);
        const double magnitude = decimals == 0 ? whole : whole / 1000.0;
        value = std::signbit(x) ? -magnitude : magnitude;
        return length;
    }
    return formatFixedValueExact(x, decimals, out, value);
}
