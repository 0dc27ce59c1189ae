// Checks the quick paths against the exact paths over many values, class by class, and prints
// each disagreement exactly. The unit tests run the same comparison over fewer values.
//   differential-run [ROUNDS] [SEED]    one round is about a million values (default 20, 1)
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "coordinates/formatFixed.h"
#include "gcode/controlWords.h"
#include "gcode/valueText.h"

namespace {

struct Tally {
    unsigned long long checked = 0;
    unsigned long long failed = 0;
};

double fromBits(std::uint64_t bits) {
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

double parseText(const std::string& text) {
    double v = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

// Values on and around every borderline the formatting has: ties of the rounding to three and
// to no decimals, ties at the 17th significant digit, the word thresholds 0.0005 and 0.99999,
// the ends of the quick path's range, and any bit pattern at all.
void addBorderlineValues(std::mt19937_64& rng, std::vector<double>& values) {
    std::uniform_int_distribution<long long> whole(-999'999'999, 999'999'999);
    std::uniform_int_distribution<int> digits(1, 15);
    std::uniform_int_distribution<int> power(-20, 20);
    std::uniform_int_distribution<std::uint64_t> bits;
    auto withNeighbours = [&](double v) {
        double up = v;
        double down = v;
        values.push_back(v);
        for (int step = 0; step < 2; ++step) {
            up = std::nextafter(up, HUGE_VAL);
            down = std::nextafter(down, -HUGE_VAL);
            values.push_back(up);
            values.push_back(down);
        }
    };
    for (int i = 0; i < 20'000; ++i) {
        const long long k = whole(rng);
        const double base = static_cast<double>(k);
        withNeighbours(base / 1000.0);          // three-decimal values as they are read
        withNeighbours((base + 0.5) / 1000.0);  // ties of the rounding to three decimals
        withNeighbours(base / 1000.0 + 0.5);    // ties of the rounding to no decimals
        withNeighbours(base / 1e3 + 0.0005);    // the smallest fraction that shows
        withNeighbours(base / 1e3 + 0.99999);   // the fold threshold
        withNeighbours(base * std::pow(10.0, power(rng)));  // large and tiny magnitudes
        withNeighbours((base + 0.5) / 1e4);                 // ties of four to six decimals
        withNeighbours((base + 0.5) / 1e5);
        withNeighbours((base + 0.5) / 1e6);
        // An exact tie at the 17th significant digit: n integer digits and 18 - n binary
        // fraction digits make 18 significant digits, the last a 5.
        const int n = digits(rng);
        const long long top = static_cast<long long>(std::pow(10.0, n));
        const long long integer = std::uniform_int_distribution<long long>(top / 10, top - 1)(rng);
        const int fractionBits = 18 - n;
        if (std::log2(static_cast<double>(top)) + fractionBits <= 53) {
            const long long odd =
                std::uniform_int_distribution<long long>(0, (1LL << (fractionBits - 1)) - 1)(rng) *
                    2 +
                1;
            withNeighbours(static_cast<double>(integer) +
                           std::ldexp(static_cast<double>(odd), -fractionBits));
        }
        // The double nearest a 17-digit text with a 5 after it, from either side.
        const std::string tie =
            std::to_string(integer) + std::string(17 - n, '1') + "5e" + std::to_string(power(rng));
        withNeighbours(parseText(tie));
        values.push_back(fromBits(bits(rng)));
    }
    for (double v : {0.0005, 0.99999, 0.9995, 0.5, 1.5, 0x1p53, 0x1p53 + 2, 0x1p63 / 1000,
                     0x1p64 / 1000, 1e-5, 1e300, 1e-300, 5e-324, 0x1p-1022}) {
        withNeighbours(v);
        withNeighbours(-v);
    }
    values.push_back(-0.0);
    values.push_back(0.0);
}

void checkFormatting(const std::vector<double>& values, Tally& tally) {
    for (double v : values) {
        for (int decimals : {3, 0, 4, 5, 6}) {
            char quick[kFixedTextSize];
            char exact[kFixedTextSize];
            const std::string_view a(quick, formatFixed(v, decimals, quick));
            const std::string_view b(exact, formatFixedExact(v, decimals, exact));
            ++tally.checked;
            if (a != b && ++tally.failed <= 20) {
                std::printf("formatFixed(%a, %d): quick \"%.*s\", exact \"%.*s\"\n", v, decimals,
                            static_cast<int>(a.size()), a.data(), static_cast<int>(b.size()),
                            b.data());
            }
            // The number given with the text is the text's own value, read exactly.
            double value = 0.0;
            formatFixedValue(v, decimals, quick, value);
            double readBack = v;
            if (std::isfinite(v)) {
                std::from_chars(b.data() + (b[0] == '-'), b.data() + b.size(), readBack);
                if (b[0] == '-') readBack = -readBack;
            }
            ++tally.checked;
            if (std::isnan(v) != std::isnan(value) ||
                (!std::isnan(v) && std::memcmp(&value, &readBack, sizeof value) != 0)) {
                if (++tally.failed <= 20) {
                    std::printf("formatFixedValue(%a, %d): %a, the text \"%.*s\" is %a\n", v,
                                decimals, value, static_cast<int>(b.size()), b.data(), readBack);
                }
            }
        }
    }
}

// A word's value text: digits with or without a point, a sign, now and then a stray "-" or "."
// (which the control reads as the end of the number), long runs of digits and of zeros.
std::string makeValueText(std::mt19937_64& rng) {
    std::uniform_int_distribution<int> pick(0, 99);
    std::string text = pick(rng) < 50 ? "-" : "";
    const int count = std::uniform_int_distribution<int>(0, pick(rng) < 10 ? 25 : 8)(rng);
    const int point = std::uniform_int_distribution<int>(-1, count)(rng);
    const bool zeros = pick(rng) < 10;
    for (int d = 0; d < count; ++d) {
        if (d == point) text += '.';
        text += static_cast<char>('0' + (zeros ? 0 : pick(rng) % 10));
    }
    if (point == count) text += '.';
    if (pick(rng) < 3) {
        const std::size_t at = std::uniform_int_distribution<std::size_t>(0, text.size())(rng);
        text.insert(at, 1, pick(rng) < 50 ? '-' : '.');
    }
    return text;
}

// The longest leading number of a word's text: a sign, digits and one point. False when it has
// no digit; `point` says whether it has a point.
bool leadingNumber(const std::string& text, double& value, bool& point) {
    const std::size_t sign = !text.empty() && text[0] == '-' ? 1 : 0;
    std::size_t end = sign;
    bool digit = false;
    point = false;
    for (; end < text.size(); ++end) {
        if (text[end] >= '0' && text[end] <= '9') {
            digit = true;
        } else if (text[end] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    value = 0.0;
    if (!digit) return false;
    std::from_chars(text.data() + sign, text.data() + end, value);
    if (sign == 1) value = -value;
    return true;
}

// The value of a word's text as the converter reads it, by the longest leading number; in
// thousandths in decimal-point mode when the text has no point at all.
double referenceUnitRule(const std::string& text, bool decimalPoint) {
    double value = 0.0;
    bool point = false;
    leadingNumber(text, value, point);
    const bool anyPoint = text.find('.') != std::string::npos;
    return decimalPoint && !anyPoint ? value / 1000.0 : value;
}

// The X word of a block as a control reads it: the longest leading number, in thousandths in
// decimal-point mode when that number has no point; none when it has no digit or lies beyond a
// billion.
bool referenceControlValue(const std::string& text, bool decimalPoint, double& value) {
    bool point = false;
    if (!leadingNumber(text, value, point) || !(std::fabs(value) <= 1e9)) return false;
    if (decimalPoint && !point) value /= 1000.0;
    return true;
}

// The readers of a word's number, applyUnitRule on its text, readWordValue on the whole word
// ("X" + text + what follows) and the checker's readBlockWords on the block it ends, against the
// references.
void checkScanning(std::mt19937_64& rng, int count, Tally& tally) {
    const char* const after[] = {"", " Y1.", "\n", "(", "I2"};
    BlockWords words;
    std::string scratch;
    for (int i = 0; i < count; ++i) {
        const std::string text = makeValueText(rng);
        const std::string word = "X" + text + after[i % 5];
        for (bool decimalPoint : {true, false}) {
            const double exact = referenceUnitRule(text, decimalPoint);
            const double quick = applyUnitRule(text, decimalPoint);
            const WordValue value = readWordValue(word, 0, decimalPoint);
            double control = 0.0;
            const bool readable = referenceControlValue(text, decimalPoint, control);
            readBlockWords(word, decimalPoint, false, words, scratch);
            tally.checked += 3;
            const bool sameQuick = std::memcmp(&quick, &exact, sizeof quick) == 0;
            const bool sameWord =
                std::memcmp(&value.value, &exact, sizeof exact) == 0 && value.last == text.size();
            const bool sameControl =
                words['X'].present == readable &&
                (!readable || std::memcmp(&words['X'].value, &control, sizeof control) == 0);
            if ((!sameQuick || !sameWord || !sameControl) && ++tally.failed <= 20) {
                std::printf(
                    "\"%s\" (decimal point %d): applyUnitRule %a, readWordValue %a ending "
                    "at %zu, exact %a; readBlockWords %a (%d), control %a (%d)\n",
                    word.c_str(), decimalPoint, quick, value.value, value.last, exact,
                    words['X'].value, words['X'].present, control, readable);
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 20;
    const unsigned long long seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    std::mt19937_64 rng(seed);
    Tally formatting;
    Tally scanning;
    for (int round = 0; round < rounds; ++round) {
        std::vector<double> values;
        addBorderlineValues(rng, values);
        checkFormatting(values, formatting);
        checkScanning(rng, 500'000, scanning);
    }
    std::printf("formatting: %llu checked, %llu failed\n", formatting.checked, formatting.failed);
    std::printf("scanning: %llu checked, %llu failed\n", scanning.checked, scanning.failed);
    return formatting.failed + scanning.failed == 0 ? 0 : 1;
}
