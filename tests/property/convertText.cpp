/*
 * Runs one conversion in memory with the given decimal-point mode and start point, and returns
 * whether it ended with Status::Ok, with the output or else the console's messages.
 */
#include "property/convertText.h"

#include "fuzz/convertInMemory.h"

TextConversion convertText(const std::string& program, bool decimalPoint,
                           const std::array<std::string, 3>& start) {
    MemorySettings settings;
    settings.decimalPoint = decimalPoint;
    settings.start = start;
    const MemoryRun run = convertInMemory(program, settings);
    TextConversion conversion;
    conversion.ok = run.status == Status::Ok;
    conversion.output = conversion.ok ? run.output : run.console;
    return conversion;
}
