// Costs of the steps one block of a surfacing program goes through, in ns per call.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "conversion/blockLoop.h"
#include "coordinates/formatFixed.h"
#include "gcode/valueText.h"
#include "textio/textOutput.h"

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

}  // namespace

BENCHMARK_MAIN();
