#pragma once

#include <cstdio>

// Where prompts and messages go and where answers come from (standard output and input in a
// real run; any pair of streams in a test).
struct Console {
    std::FILE* in = stdin;
    std::FILE* out = stdout;
};
