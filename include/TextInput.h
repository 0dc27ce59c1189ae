#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One line that lies whole in a chunk: its bytes from `begin`, CR LF already made a line feed.
struct LineSpan {
    std::uint32_t begin = 0;
    std::uint32_t size = 0;
};

// What a reader's own chunk work (ChunkWork) made of the whole lines of one chunk.
struct ChunkNotes {
    virtual ~ChunkNotes() = default;
};

// Work a reader has done on each chunk on the read-ahead thread, before it takes the chunk: the
// conversion has the words of the common blocks read there while it converts the chunk before.
// `lines` are the chunk's whole lines in order; `notes` is the chunk's own, kept from chunk to
// chunk (null the first time: prepare makes it). A prepare that throws std::bad_alloc leaves the
// chunk without notes.
class ChunkWork {
public:
    virtual ~ChunkWork() = default;
    virtual void prepare(const char* chunk, const std::vector<LineSpan>& lines,
                         std::unique_ptr<ChunkNotes>& notes) const = 0;
};

inline constexpr std::size_t kNoLine = static_cast<std::size_t>(-1);

// The reading of the next chunks on a thread of their own, while the current one is converted.
struct ReadAhead;
struct StopReadAhead {
    void operator()(ReadAhead* ahead) const;  // waits for the thread to end, then frees it all
};

// An input file read in large chunks; a line that spans two chunks is gathered in `line`.
struct TextInput {
    std::FILE* file = nullptr;
    std::unique_ptr<char[]> buffer;    // the read chunk
    std::size_t begin = 0;             // first unread byte of the chunk
    std::size_t end = 0;               // one past the last byte of the chunk
    std::uint64_t chunkStart = 0;      // where in the file the chunk's first byte lies
    bool keepCarriageReturns = false;  // a line handed out keeps its "\r\n" and the chunk stays
                                       // as read, so that a line can be read again after a seek
    bool atEnd = false;   // the file has ended, or a Ctrl-Z byte was met: nothing more is read
    bool failed = false;  // a read error happened; reported once the bytes before it are used
    std::string line;     // a line longer than what is left of the chunk
    // A chunk read ahead comes with its whole lines found (and its CR LF ends made line feeds);
    // `nextLine` is the first not yet delivered, `lastLine` the one delivered last (kNoLine when
    // the last block came another way) and `notes` the chunk work's notes on them, if any.
    std::vector<LineSpan> lines;
    std::size_t linesEnd = 0;  // one past the last byte of the chunk's last whole line
    std::size_t nextLine = 0;
    std::size_t lastLine = kNoLine;
    std::unique_ptr<ChunkNotes> notes;
    bool noted = false;          // `notes` are the chunk work's notes on `lines`
    std::size_t blocksRead = 0;  // the lines delivered so far: the last one's line number
    std::unique_ptr<ReadAhead, StopReadAhead> ahead;  // none: each chunk is read when it is needed
};
