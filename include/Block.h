#pragma once

#include <cstddef>
#include <string_view>

// One whole input line as the text layer delivers it: CR LF already turned into a line feed,
// which is then its last byte; the last line of a file may have none. Zero bytes are ordinary.
// The bytes belong to the reader and stay valid until the next read; they may be changed in place.
struct Block {
    char* data = nullptr;
    std::size_t size = 0;

    std::string_view text() const { return {data, size}; }
    bool hasLineFeed() const { return size > 0 && data[size - 1] == '\n'; }
};
