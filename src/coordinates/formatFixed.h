#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Room formatFixed may need: a sign, 309 integer digits, a point and six decimals.
inline constexpr std::size_t kFixedTextSize = 320;

// The most decimals a number is written with.
inline constexpr int kMaxDecimals = 6;

// Writes x with `decimals` (0 to 6) decimals into out and returns the length. The double's exact
// value is rounded half up to 17 significant digits, then half up to the decimals:
//   45.1235 (held as 45.12349999999999994...) -> "45.124"    10.3125 -> "10.313"
//   -0.0003, 0 decimals -> "-0"    infinities and NaN -> "inf", "-inf", "nan"
//   0.1234565 (held as 0.12345649999999999679...), 6 decimals -> "0.123457"
std::size_t formatFixed(double x, int decimals, char* out);

// The same through the exact digits alone, without the quick path; kept for comparison in tests.
std::size_t formatFixedExact(double x, int decimals, char* out);

// The first `count` significant digits of the exact value of a finite double above zero, cut
// after the last (not rounded), into digits[0] to digits[count - 1], and in `exponent` the power
// of ten of the first; digits past the exact value's last are '0':
//   0.1 (held as 0.1000000000000000055511151231257827...), 18 -> "100000000000000005", -1
//   2^-1074, 18 -> "494065645841246544", -324        1024, 6 -> "102400", 3
void exactLeadingDigits(double magnitude, char* digits, int count, int& exponent);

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

inline constexpr std::uint64_t kDecimalScale[kMaxDecimals + 1] = {1,      10,      100,      1000,
                                                                  10'000, 100'000, 1'000'000};

// The rounding of the quick path below for one width of integer: true with `rounded` set, or
// false when the value lies too near the half (or the result is too large) to decide here.
template <typename Wide>
inline bool roundScaledQuick(std::uint64_t mantissa, int decimals, int shift,
                             std::uint64_t& rounded) {
    const Wide scaled = Wide{mantissa} * kDecimalScale[decimals];
    const Wide whole = scaled >> shift;
    const Wide remainder = scaled & ((Wide{1} << shift) - 1);
    const Wide half = Wide{1} << (shift - 1);
    const Wide zone = (scaled >> 53) + 2;
    if (remainder + zone >= half && remainder <= half + zone) return false;
    if (whole >= (Wide{1} << 63)) return false;
    rounded = static_cast<std::uint64_t>(whole) + (remainder > half ? 1 : 0);
    return true;
}

// How the quick path decides: |x| = m * 2^e, so x * 10^decimals = P * 2^e with P = m * 10^decimals
// held exactly (in 64 bits up to three decimals, in 128 above). The integer part and the remainder
// R against the half decide the result, unless R lies so close to the half that the rounding to 17
// digits could move it across; that rounding moves x by at most half a unit of its 17th digit,
// which in units of R is below P * 1e-16 < P / 2^53. Such values (and huge, tiny or subnormal
// ones) go to the exact digits. `units` is the rounded |x| in units of the last decimal written:
// 12.3456 -> "12.346", 12346.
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
    std::uint64_t rounded = 0;
    if (decimals <= 3) {
        if (!roundScaledQuick<std::uint64_t>(mantissa, decimals, shift, rounded)) return false;
    } else {
        __extension__ using Wide = unsigned __int128;
        if (!roundScaledQuick<Wide>(mantissa, decimals, shift, rounded)) return false;
    }

    std::size_t n = 0;
    if (std::signbit(x)) out[n++] = '-';
    if (decimals == 0) {
        n += writeFixedInteger(rounded, out + n);
    } else {
        const std::uint64_t scale = kDecimalScale[decimals];
        n += writeFixedInteger(rounded / scale, out + n);
        out[n++] = '.';
        std::uint64_t fraction = rounded % scale;
        if (decimals == 3) {
            std::memcpy(out + n, &kThreeDigits[3 * fraction], 3);
        } else {
            for (int i = decimals - 1; i >= 0; --i) {
                out[n + static_cast<std::size_t>(i)] = static_cast<char>('0' + fraction % 10);
                fraction /= 10;
            }
        }
        n += static_cast<std::size_t>(decimals);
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
        const double magnitude =
            decimals == 0 ? whole : whole / static_cast<double>(kDecimalScale[decimals]);
        value = std::signbit(x) ? -magnitude : magnitude;
        return length;
    }
    return formatFixedValueExact(x, decimals, out, value);
}
