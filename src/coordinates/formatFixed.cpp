#include "coordinates/formatFixed.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "coordinates/valueText.h"

namespace {

constexpr int kSignificant = 17;
constexpr int kAllDigits = 767;  // enough for the exact value of every double

std::size_t writeNonFinite(double x, char* out) {
    const char* text = std::isnan(x) ? "nan" : x < 0 ? "-inf" : "inf";
    const std::size_t length = std::strlen(text);
    std::memcpy(out, text, length);
    return length;
}

std::size_t writeUnsigned(std::uint64_t value, char* out) {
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
constexpr std::array<char, 3000> kThreeDigits = [] {
    std::array<char, 3000> digits{};
    for (int i = 0; i < 1000; ++i) {
        digits[3 * i] = static_cast<char>('0' + i / 100);
        digits[3 * i + 1] = static_cast<char>('0' + i / 10 % 10);
        digits[3 * i + 2] = static_cast<char>('0' + i % 10);
    }
    return digits;
}();

// Adds one to the last of `count` digits, carrying left over the 9s. True when the carry runs out
// of the front ("999" -> "000", true).
bool incrementDigits(char* digits, int count) {
    for (int i = count - 1; i >= 0; --i) {
        if (digits[i] != '9') {
            ++digits[i];
            return false;
        }
        digits[i] = '0';
    }
    return true;
}

// The double's value as 17 significant digits, rounded half up over every digit of the exact
// value: `digits` holds them and `exponent` is the power of ten of the first one.
void roundToSignificant(double magnitude, char* digits, int& exponent) {
    char exact[kAllDigits + 16];
    const auto result = std::to_chars(exact, exact + sizeof exact, magnitude,
                                      std::chars_format::scientific, kAllDigits);
    // exact = "d.ddd...e+XX"
    const char* e = static_cast<const char*>(std::memchr(exact, 'e', result.ptr - exact));
    std::from_chars(e + (e[1] == '+' ? 2 : 1), result.ptr, exponent);
    digits[0] = exact[0];
    std::memcpy(digits + 1, exact + 2, kSignificant - 1);
    if (exact[2 + kSignificant - 1] >= '5' && incrementDigits(digits, kSignificant)) {
        digits[0] = '1';  // 99999999999999999.5 -> 100000000000000000
        ++exponent;
    }
}

// How the quick path decides: |x| = m * 2^e, so x * 10^decimals = P * 2^e with P = m * 10^decimals
// held exactly in 64 bits. The integer part and the remainder R against the half decide the
// result, unless R lies so close to the half that the rounding to 17 digits could move it across;
// that rounding moves x by at most half a unit of its 17th digit, which in units of R is below
// P * 1e-16 < P / 2^53. Such values (and huge, tiny or subnormal ones) go to the exact digits.
// `units` is the rounded |x| in units of the last decimal written: 12.3456 -> "12.346", 12346.
bool formatQuickly(double x, int decimals, char* out, std::size_t& length, std::uint64_t& units) {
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
        n += writeUnsigned(rounded, out + n);
    } else {
        n += writeUnsigned(rounded / 1000, out + n);
        const std::size_t thousandths = rounded % 1000;
        out[n++] = '.';
        std::memcpy(out + n, &kThreeDigits[3 * thousandths], 3);
        n += 3;
    }
    length = n;
    units = rounded;
    return true;
}

}  // namespace

std::size_t formatFixedExact(double x, int decimals, char* out) {
    if (!std::isfinite(x)) return writeNonFinite(x, out);
    std::size_t n = 0;
    if (std::signbit(x)) out[n++] = '-';

    char significant[kSignificant];
    int exponent = 0;
    const double magnitude = std::fabs(x);
    if (magnitude == 0.0) {
        std::memset(significant, '0', kSignificant);
    } else {
        roundToSignificant(magnitude, significant, exponent);
    }

    // The kept digits, from the power max(exponent, 0) down to -decimals, with one leading slot for
    // a carry: 9.9996 -> "0" "9" "9" "9" "9" | 6 -> "10.000".
    const int top = exponent > 0 ? exponent : 0;
    const int count = top + decimals + 2;
    char kept[kFixedTextSize];
    auto digitAt = [&](int power) {
        const int index = exponent - power;
        return index >= 0 && index < kSignificant ? significant[index] : '0';
    };
    kept[0] = '0';
    for (int i = 1; i < count; ++i)
        kept[i] = digitAt(top - (i - 1));
    if (digitAt(-decimals - 1) >= '5') incrementDigits(kept, count);

    int first = 0;
    while (first < count - decimals - 1 && kept[first] == '0')
        ++first;  // keep one integer digit
    for (int i = first; i < count - decimals; ++i)
        out[n++] = kept[i];
    if (decimals > 0) {
        out[n++] = '.';
        for (int i = count - decimals; i < count; ++i)
            out[n++] = kept[i];
    }
    return n;
}

std::size_t formatFixed(double x, int decimals, char* out) {
    std::size_t length = 0;
    std::uint64_t units = 0;
    if (formatQuickly(x, decimals, out, length, units)) return length;
    return formatFixedExact(x, decimals, out);
}

std::size_t formatFixedValue(double x, int decimals, char* out, double& value) {
    std::size_t length = 0;
    std::uint64_t units = 0;
    if (formatQuickly(x, decimals, out, length, units)) {
        // The text is units / 10^decimals, which parseDecimal reads back with one exact division
        // while units fits a double's mantissa.
        if (units <= std::uint64_t{1} << 53) {
            const double whole = static_cast<double>(units);
            const double magnitude = decimals == 0 ? whole : whole / 1000.0;
            value = std::signbit(x) ? -magnitude : magnitude;
            return length;
        }
    } else {
        length = formatFixedExact(x, decimals, out);
    }
    value = std::isfinite(x) ? parseDecimal(std::string_view(out, length)) : x;
    return length;
}
