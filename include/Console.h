#pragma once

#include <cstdio>

// Where prompts and messages go and where answers come from (standard output and input in a
// real run; any streams in a test). `err` takes the notes on blocks kept as read.
struct Console {
    std::FILE* in = stdin;
    std::FILE* out = stdout;
    std::FILE* err = stderr;
};
