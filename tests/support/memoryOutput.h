#pragma once

#include <memory>
#include <string>

#include "TextOutput.h"
#include "textio/textOutput.h"

// A TextOutput with no file behind it: what was written stays in its buffer.
inline TextOutput memoryOutput() {
    TextOutput out;
    out.buffer = std::make_unique<char[]>(kWriteBuffer);
    return out;
}

inline std::string written(const TextOutput& out) {
    return std::string(out.buffer.get(), out.size);
}
