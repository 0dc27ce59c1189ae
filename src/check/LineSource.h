#pragma once

#include <cstddef>
#include <string_view>

#include "TextInput.h"

// Where a program's lines come from: a file read through the text layer, or text already in
// memory (the fuzz target and the tests), split by the same rules.
struct LineSource {
    TextInput file;  // used when `inMemory` is false
    bool inMemory = false;
    std::string_view memory;  // the whole text, when `inMemory`
    std::size_t next = 0;     // first unread byte of `memory`
    std::string line;         // the last line taken from memory, its CR LF made a line feed
};
