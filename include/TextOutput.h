#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>

// An output file written through one fixed buffer. A write failure sticks until the close.
struct TextOutput {
    std::FILE* file = nullptr;
    std::unique_ptr<char[]> buffer;
    std::size_t size = 0;  // bytes waiting in the buffer
    bool failed = false;   // a write failed: nothing more is written, the close reports it
};
