// Fuzz target: the option scan, the file names and every console answer, through the whole driver
// in this process. A case is a command line, one argument per line, then a zero byte and what is
// typed (see readOptionsCase). The runs happen in a scratch working folder, so the fuzzer's own
// corpus and artifact paths must be absolute.
#include <cstdio>
#include <cstdlib>

#include "fuzz/optionsInProcess.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const OptionsScratch scratch;
    scratch.reset();
    const OptionsCase c = readOptionsCase(data, size);
    const OptionsRun run = runOptionsCase(c);
    const std::string fault = findOptionsFault(c, run, scratch);
    if (!fault.empty()) {
        std::fprintf(stderr, "options fault: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
