#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

// The reading of the next chunks on a thread of their own, while the current one is converted.
struct ReadAhead;
struct StopReadAhead {
    void operator()(ReadAhead* ahead) const;  // waits for the thread to end, then frees it all
};

// An input file read in large chunks; a line that spans two chunks is gathered in `line`.
struct TextInput {
    std::FILE* file = nullptr;
    std::unique_ptr<char[]> buffer;  // the read chunk
    std::size_t begin = 0;           // first unread byte of the chunk
    std::size_t end = 0;             // one past the last byte of the chunk
    bool atEnd = false;   // the file has ended, or a Ctrl-Z byte was met: nothing more is read
    bool failed = false;  // a read error happened; reported once the bytes before it are used
    std::string line;     // a line longer than what is left of the chunk
    std::unique_ptr<ReadAhead, StopReadAhead> ahead;  // none: each chunk is read when it is needed
};
