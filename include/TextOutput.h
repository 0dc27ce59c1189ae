#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>

// The writing of full buffers on a thread of their own, while the next one is filled.
struct WriteBehind;
struct StopWriteBehind {
    void operator()(WriteBehind* behind) const;  // writes what is queued, ends the thread
};

// An output file written through one fixed buffer. A write failure sticks until the close.
struct TextOutput {
    std::FILE* file = nullptr;
    std::unique_ptr<char[]> buffer;
    std::size_t size = 0;  // bytes waiting in the buffer
    bool failed = false;   // a write failed: nothing more is written, the close reports it
    // A line that may still be taken back (markLine, takeBackLine): its bytes from `heldFrom` to
    // `heldEnd`, as long as nothing has been written after it (`size` is still `heldEnd`).
    std::size_t heldFrom = 0;
    std::size_t heldEnd = 0;
    std::unique_ptr<WriteBehind, StopWriteBehind> behind;  // none: each buffer is written at once
};
