// libFuzzer entry point for kovren-check: any bytes, read as two programs, must be read, run on
// the virtual control and compared without a crash, a hang or a leak, and with no file opened.
//
// The input's first byte picks the options (bit 0: -d; bit 1: a zero tolerance; bit 2: the
// LinuxCNC control model instead of the Fanuc-style one; bits 4-7: the start point's X). The rest
// is cut into the source and its conversion at the first byte 0x1E, or in the middle when there is
// none.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "check/checkDriver.h"
#include "check/hazards.h"
#include "check/notes.h"

namespace {

// Makes every text the report would print, so that their code runs too.
std::size_t reportTexts(const CheckRun& run) {
    std::size_t length = 0;
    for (const Difference& difference : run.comparison.listed) {
        const ProgramRun& side = difference.hazardSide == 0 ? run.source : run.converted;
        if (difference.hasHazard) {
            length += hazardText(difference.hazard, side.firstIncrementalLine).size();
        }
    }
    for (const ProgramRun* program : {&run.source, &run.converted}) {
        for (int i = 0; i < program->notes.size; ++i)
            length += noteText(program->notes.entries[i].event).size();
    }
    return length;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t flags = data[0];
    std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::size_t cut = text.find('\x1E');
    const bool marked = cut != std::string_view::npos;
    if (!marked) cut = text.size() / 2;
    const std::string_view source = text.substr(0, cut);
    const std::string_view converted = text.substr(marked ? cut + 1 : cut);

    static CheckRun run;  // large; reset for every input
    run = CheckRun{};
    run.options.decimalPoint = (flags & 1) != 0;
    run.options.tolerance = (flags & 2) != 0 ? 0.0 : 0.001;
    run.options.controls[0] = (flags & 4) == 0;
    run.options.controls[1] = (flags & 4) != 0;
    run.options.start = {static_cast<double>(flags >> 4), 0.0, 100.0};
    if (!compareTexts(source, converted, run)) __builtin_trap();
    if (run.comparison.differing > run.comparison.compared) __builtin_trap();
    volatile std::size_t sink = reportTexts(run);
    (void)sink;
    closeCheckRun(run);
    return 0;
}
