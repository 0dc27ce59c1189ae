// libFuzzer entry point for kovren-check: any bytes, read as two programs (see checkInMemory.h),
// must be read, run on the virtual control and compared without a crash, a hang or a leak, with
// no named file opened, and drawn into a well-formed picture in memory.
#include <cstddef>
#include <cstdint>

#include "fuzz/checkInMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static CheckRun run;  // large; reset for every input
    if (!findCheckFault(readCheckCase(data, size), run).empty()) __builtin_trap();
    return 0;
}
