#include "coordinates/formatFixed.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "gcode/valueText.h"

namespace {

constexpr int kSignificant = 17;
constexpr int kAllDigits = 767;  // enough for the exact value of every double

std::size_t writeNonFinite(double x, char* out) {
    const char* text = std::isnan(x) ? "nan" : x < 0 ? "-inf" : "inf";
    const std::size_t length = std::strlen(text);
    std::memcpy(out, text, length);
    return length;
}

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
    if (formatFixedQuick(x, decimals, out, length, units)) return length;
    return formatFixedExact(x, decimals, out);
}

std::size_t formatFixedValueExact(double x, int decimals, char* out, double& value) {
    std::size_t length = 0;
    std::uint64_t units = 0;
    if (!formatFixedQuick(x, decimals, out, length, units)) {
        length = formatFixedExact(x, decimals, out);
    }
    value = std::isfinite(x) ? parseDecimal(std::string_view(out, length)) : x;
    return length;
}
