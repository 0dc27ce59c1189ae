#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "Block.h"
#include "TextInput.h"

enum class ReadResult { Block, End, Error };

// Opens `name` for reading, a regular file read ahead on a thread of its own unless `readAhead` is
// false. False when it cannot be opened or names a directory.
bool openTextInput(TextInput& in, const std::string& name, bool readAhead = true);

// The next line from the list of the chunk's whole lines found ahead, when the list has it.
inline bool takeListedLine(TextInput& in, Block& block) {
    if (in.nextLine >= in.lines.size() || in.lines[in.nextLine].begin != in.begin) return false;
    const LineSpan line = in.lines[in.nextLine];
    in.lastLine = in.nextLine++;
    ++in.blocksRead;
    block = Block{in.buffer.get() + line.begin, line.size};
    in.begin = in.nextLine < in.lines.size() ? in.lines[in.nextLine].begin : in.linesEnd;
    return true;
}

// Has each chunk read ahead from now on prepared by `work` on the read-ahead thread; the notes
// come with the chunk (TextInput::notes). Nothing is done without a read-ahead thread.
void setChunkWork(TextInput& in, std::shared_ptr<const ChunkWork> work);

// The chunk work's notes on the whole lines of the current chunk, and in `line` the index among
// them of the block readBlock delivered last; null when that block has none.
inline const ChunkNotes* notesOfLastBlock(const TextInput& in, std::size_t& line) {
    if (!in.noted || in.lastLine == kNoLine) return nullptr;
    line = in.lastLine;
    return in.notes.get();
}

// readBlock's work when the next line does not lie whole in the chunk: reads the next chunks and
// gathers the line, or finds the end of the input.
ReadResult readBlockExact(TextInput& in, Block& block);

// Delivers the next whole line. "G01 X1.\r\n" arrives as "G01 X1.\n"; a CR not followed by a line
// feed stays; a Ctrl-Z byte (26) ends the input for good. End: nothing is left. Error: the file
// could not be read (reported only after every byte read before the failure has been delivered).
// A line that lies whole in the chunk read last is handed out where it is.
inline ReadResult readBlock(TextInput& in, Block& block) {
    if (takeListedLine(in, block)) return ReadResult::Block;
    in.lastLine = kNoLine;
    char* const start = in.buffer.get() + in.begin;
    const std::size_t left = in.end - in.begin;
    const void* feed = left != 0 ? std::memchr(start, '\n', left) : nullptr;
    if (feed == nullptr) return readBlockExact(in, block);
    const std::size_t take = static_cast<std::size_t>(static_cast<const char*>(feed) - start) + 1;
    in.begin += take;
    ++in.blocksRead;
    block = Block{start, take};
    if (take >= 2 && start[take - 2] == '\r' && !in.keepCarriageReturns) {  // "...\r\n" -> "...\n"
        start[take - 2] = '\n';
        block.size = take - 1;
    }
    return ReadResult::Block;
}

// Where the next line begins, as a byte offset in the file.
inline std::uint64_t textInputOffset(const TextInput& in) {
    return in.chunkStart + in.begin;
}

// Reads on from the line that begins at `offset` (one that textInputOffset gave): the lines from
// there come again, as they came before. Needs keepCarriageReturns, and the input not read ahead.
// False when the file cannot seek there.
bool seekTextInput(TextInput& in, std::uint64_t offset);

// Reads `text` as if it were a file's bytes (a copy is kept): the same lines, CR LF and Ctrl-Z
// rules, and the same End after the last line.
void openMemoryInput(TextInput& in, std::string_view text);

// Reads from a stream that is already open (a test's memory stream, say).
void attachTextInput(TextInput& in, std::FILE* file);

// Goes back to the input's first byte, to read it once more from there; the read-ahead stops.
// False when the input cannot go back: a pipe, a terminal, bytes in memory.
bool rewindTextInput(TextInput& in);

void closeTextInput(TextInput& in);
