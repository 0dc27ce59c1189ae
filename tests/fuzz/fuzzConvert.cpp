// Fuzz target: a whole conversion in memory. The first byte of a case chooses the decimal-point
// mode, the start point and the console (see readFuzzCase); the rest is the program. Every block
// of the program also goes through the one-pass conversion and the general path, which must agree.
#include <cstdio>
#include <cstdlib>

#include "fuzz/blockPaths.h"
#include "fuzz/convertInMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzCase c = readFuzzCase(data, size);
    std::string fault = findFault(c.program, convertInMemory(c.program, c.settings));
    if (fault.empty()) fault = findPathDifference(c.program, pathStart(c.settings.decimalPoint));
    if (!fault.empty()) {
        std::fprintf(stderr, "conversion fault: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
