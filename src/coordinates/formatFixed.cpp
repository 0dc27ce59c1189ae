#include "coordinates/formatFixed.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "gcode/valueText.h"

namespace {

constexpr int kSignificant = 17;

// A whole number of up to 2,624 bits, in 32-bit limbs from the lowest: room for the largest the
// exact digits need, a 53-bit mantissa times 5^1074 (2,547 bits).
class WholeNumber {
public:
    explicit WholeNumber(std::uint64_t value) {
        limbs_[0] = static_cast<std::uint32_t>(value);
        limbs_[1] = static_cast<std::uint32_t>(value >> 32);
        size_ = limbs_[1] != 0 ? 2 : limbs_[0] != 0 ? 1 : 0;
    }

    void multiply(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (int i = 0; i < size_; ++i) {
            const std::uint64_t product = std::uint64_t{limbs_[i]} * factor + carry;
            limbs_[i] = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        if (carry != 0) limbs_[size_++] = static_cast<std::uint32_t>(carry);
    }

    // Multiplies by base^power, in steps of the largest power of the base below 2^32.
    void multiplyByPower(std::uint32_t base, int power) {
        const int perStep = base == 2 ? 31 : 13;  // 2^31, 5^13 = 1,220,703,125
        std::uint32_t step = 1;
        for (int i = 0; i < perStep; ++i)
            step *= base;
        for (; power >= perStep; power -= perStep)
            multiply(step);
        std::uint32_t rest = 1;
        for (int i = 0; i < power; ++i)
            rest *= base;
        multiply(rest);
    }

    // Divides by 10^9 and returns the remainder: the number's last nine decimal digits.
    std::uint32_t divideByBillion() {
        std::uint64_t remainder = 0;
        for (int i = size_ - 1; i >= 0; --i) {
            const std::uint64_t part = (remainder << 32) | limbs_[i];
            limbs_[i] = static_cast<std::uint32_t>(part / 1'000'000'000u);
            remainder = part % 1'000'000'000u;
        }
        while (size_ > 0 && limbs_[size_ - 1] == 0)
            --size_;
        return static_cast<std::uint32_t>(remainder);
    }

    bool isZero() const { return size_ == 0; }

private:
    std::array<std::uint32_t, 82> limbs_;  // only the first size_ are in use
    int size_ = 0;
};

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
// value: `digits` holds them and `exponent` is the power of ten of the first one. Half up needs
// only the 18th digit: 5 or more rounds up, whatever follows.
void roundToSignificant(double magnitude, char* digits, int& exponent) {
    char exact[kSignificant + 1];
    exactLeadingDigits(magnitude, exact, kSignificant + 1, exponent);
    std::memcpy(digits, exact, kSignificant);
    if (exact[kSignificant] >= '5' && incrementDigits(digits, kSignificant)) {
        digits[0] = '1';  // 99999999999999999.5 -> 100000000000000000
        ++exponent;
    }
}

}  // namespace

void exactLeadingDigits(double magnitude, char* digits, int count, int& exponent) {
    // magnitude = m * 2^e. For e >= 0 that is the whole number m * 2^e; for e < 0 it is
    // m * 5^-e / 10^-e, the whole number m * 5^-e with the point moved -e places left.
    std::uint64_t bits;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const int biased = static_cast<int>((bits >> 52) & 0x7ff);
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    int power = -1074;  // subnormal: m * 2^-1074
    if (biased != 0) {
        mantissa |= std::uint64_t{1} << 52;
        power = biased - 1075;
    }
    WholeNumber whole(mantissa);
    whole.multiplyByPower(power >= 0 ? 2 : 5, power >= 0 ? power : -power);

    // Its decimal digits in groups of nine, the lowest group first.
    std::uint32_t groups[96];
    int groupCount = 0;
    while (!whole.isZero())
        groups[groupCount++] = whole.divideByBillion();
    int topDigits = 0;
    char top[9];
    for (std::uint32_t rest = groups[groupCount - 1]; rest != 0; rest /= 10)
        top[8 - topDigits++] = static_cast<char>('0' + rest % 10);
    exponent = topDigits + 9 * (groupCount - 1) - 1 + (power < 0 ? power : 0);

    int n = 0;
    for (int i = 9 - topDigits; i < 9 && n < count; ++i)
        digits[n++] = top[i];
    for (int g = groupCount - 2; g >= 0 && n < count; --g) {
        std::uint32_t scale = 100'000'000;
        for (int i = 0; i < 9 && n < count; ++i, scale /= 10)
            digits[n++] = static_cast<char>('0' + groups[g] / scale % 10);
    }
    while (n < count)
        digits[n++] = '0';
}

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
