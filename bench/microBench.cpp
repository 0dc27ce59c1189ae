// Costs of the steps one block of a surfacing program goes through, in ns per call.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "conversion/blockLoop.h"
#include "coordinates/formatFixed.h"
#include "gcode/valueText.h"
#include "textio/textOutput.h"

#if KOVREN_HAVE_FAST_FLOAT
#include "gcode/fastFloatChars.h"
#endif

namespace {

// Words as a CAM system writes them, with and without decimal points, each followed by the blank
// or line feed that ends it in a block.
const std::vector<std::string> kWords = {"X12.250 ", "Y-3.100\n", "Z-1.234\n", "X117.750 ",
                                         "X12250 ",  "Y-3100\n",  "Z-1234\n",  "X117750 "};

void scanWord(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        const std::string& word = kWords[i++ % kWords.size()];
        const ValueText value = scanValueText(word, 0);
        benchmark::DoNotOptimize(applyUnitRule(value.text, true));
    }
}
BENCHMARK(scanWord);

// The one-pass reader the conversion uses for the common form of word.
void readWord(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        const std::string& word = kWords[i++ % kWords.size()];
        benchmark::DoNotOptimize(readWordValue(word, 0, true));
    }
}
BENCHMARK(readWord);

void formatThreeDecimals(benchmark::State& state) {
    const double values[] = {0.25, -0.25, 1.234, -7.999, 117.75, 0.1, -12.005, 3.0};
    char out[kFixedTextSize];
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(formatFixed(values[i++ % 8], 3, out));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(formatThreeDecimals);

// The formatter as the conversion calls it: the text and the number it stands for.
void formatWithValue(benchmark::State& state) {
    const double values[] = {0.25, -0.25, 1.234, -7.999, 117.75, 0.1, -12.005, 3.0};
    char out[kFixedTextSize];
    double value = 0.0;
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(formatFixedValue(values[i++ % 8], 3, out, value));
        benchmark::DoNotOptimize(value);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(formatWithValue);

void formatWholeNumber(benchmark::State& state) {
    const double values[] = {1.0, -100.0, 25.0, 3.0};
    char out[kFixedTextSize];
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(formatFixed(values[i++ % 4], 0, out));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(formatWholeNumber);

// One motion block after another along a raster row, the output going to a null device.
void motionBlock(benchmark::State& state) {
    const char* rows[] = {"G01 X12.250 Y3.100 Z-1.234\n", "X12.500 Y3.100\n",
                          "G01 X12.750 Y3.100 Z-1.201\n", "X12.250 Y3.200\n"};
    std::FILE* sink = std::fopen("/dev/null", "wb");
    TextOutput out;
    attachTextOutput(out, sink);
    ConversionState conversion;
    std::string bytes;
    std::size_t i = 0;
    for (auto _ : state) {
        bytes = rows[i++ % 4];
        Block block{bytes.data(), bytes.size()};
        convertBlock(block, conversion, out);
    }
    closeTextOutput(out);
}
BENCHMARK(motionBlock);

// The two readers of a number's characters: std::from_chars, which the native programs use, and
// fast_float's, which the browser build uses; on the words a program is made of, and on the texts
// that miss the one-division quick path (more than 19 digits, exponents).
const std::vector<std::string> kNumberTexts = {"12.250",  "-3.100",   "117.75",  "12250",
                                               "-0.0004", "2.500125", "45.1235", "-1234"};
const std::vector<std::string> kLongTexts = {"12.2500000000000000001",
                                             "1.5e3",
                                             "-0.000000000000000000012345",
                                             "3.14159265358979323846",
                                             "117.750000000000000000000",
                                             "2D-2",
                                             "9.999e-5",
                                             "123456789012345678901.5"};

template <typename Reader>
void readTexts(benchmark::State& state, const std::vector<std::string>& texts, Reader read) {
    std::size_t i = 0;
    for (auto _ : state) {
        const std::string& text = texts[i++ % texts.size()];
        double value = 0.0;
        read(text.data(), text.data() + text.size(), value);
        benchmark::DoNotOptimize(value);
    }
}

void readWithFromChars(benchmark::State& state) {
    readTexts(state, state.range(0) == 0 ? kNumberTexts : kLongTexts,
              [](const char* first, const char* last, double& value) {
                  return std::from_chars(first, last, value, std::chars_format::general);
              });
}
BENCHMARK(readWithFromChars)->Arg(0)->Arg(1);

#if KOVREN_HAVE_FAST_FLOAT
void readWithFastFloat(benchmark::State& state) {
    readTexts(state, state.range(0) == 0 ? kNumberTexts : kLongTexts, readDecimalCharsFastFloat);
}
BENCHMARK(readWithFastFloat)->Arg(0)->Arg(1);
#endif

// The exact digits a number that misses the formatter's quick path is rounded from (below
// 0.0005, above 2^52): whole-number arithmetic, as both builds have it, against std::to_chars
// at full precision, which the browser build's C++ library lacks.
const double kExactPathValues[] = {0.0004, -0.000123, 1e-7, 0.00049999, 9.1e15, 4.6e18, 3e-5, 1e20};

void exactDigits(benchmark::State& state) {
    std::size_t i = 0;
    char digits[18];
    int exponent = 0;
    for (auto _ : state) {
        exactLeadingDigits(std::fabs(kExactPathValues[i++ % 8]), digits, 18, exponent);
        benchmark::DoNotOptimize(digits);
        benchmark::DoNotOptimize(exponent);
    }
}
BENCHMARK(exactDigits);

void toCharsDigits(benchmark::State& state) {
    std::size_t i = 0;
    char digits[800];
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::to_chars(digits, digits + sizeof digits,
                                               std::fabs(kExactPathValues[i++ % 8]),
                                               std::chars_format::scientific, 767));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(toCharsDigits);

}  // namespace

BENCHMARK_MAIN();
