#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "TextOutput.h"

inline constexpr std::size_t kWriteBuffer = 1 << 17;

// Creates `name`, or empties it when it exists. False when it cannot be opened for writing.
bool openTextOutput(TextOutput& out, const std::string& name);

// Writes to a stream that is already open (a test's memory stream, say).
void attachTextOutput(TextOutput& out, std::FILE* file);

// Hands the buffer to the file. After a failure nothing more is written. A file opened by name is
// written on a thread of its own: the buffer is queued, and a failure shows in `failed` at a
// later flush, or at once through outputFailed.
void flushTextOutput(TextOutput& out);

// Waits until every buffer handed to the file so far is written, then says whether any write
// failed. The conversion stops at a failed write; one noticed late stops it where it happened.
bool outputFailed(TextOutput& out);

// Writes the bytes as they are (no line feed among them).
void writeBytes(TextOutput& out, const char* bytes, std::size_t count);

// Writes text, each line feed as CR LF: "M30\n" -> "M30\r\n". Every other byte, a CR included,
// goes out unchanged.
void writeText(TextOutput& out, std::string_view text);

// Room for `count` bytes at the end of the buffer (count <= kWriteBuffer); fill it and then
// call commitOutput with the number of bytes used.
inline char* reserveOutput(TextOutput& out, std::size_t count) {
    if (kWriteBuffer - out.size < count) flushTextOutput(out);
    return out.buffer.get() + out.size;
}
inline void commitOutput(TextOutput& out, std::size_t count) {
    out.size += count;
}

// A line end goes out as CR LF, whatever the system.
inline constexpr std::size_t kLineEndSize = 2;

// Puts a line end into room taken with reserveOutput; returns the byte after it.
inline char* putLineEnd(char* at) {
    at[0] = '\r';
    at[1] = '\n';
    return at + kLineEndSize;
}

// Writes a line end.
inline void writeLineEnd(TextOutput& out) {
    putLineEnd(reserveOutput(out, kLineEndSize));
    commitOutput(out, kLineEndSize);
}

// One byte that is not a line feed.
inline void writeByte(TextOutput& out, char byte) {
    if (out.size == kWriteBuffer) flushTextOutput(out);
    out.buffer[out.size++] = byte;
}

// Writes `line` (ending in a line feed) so that it can be taken back while nothing follows it:
// the buffer is never handed to the file with the line at its end.
void writeLineToTakeBack(TextOutput& out, std::string_view line);

// Takes back the line writeLineToTakeBack wrote last, when nothing has been written after it.
// True when it did.
bool takeBackLine(TextOutput& out);

// Empties the output, to write it anew from its first byte, once every write so far is done.
// False when it cannot be gone back to (a pipe, a terminal) or a write failed.
bool rewindTextOutput(TextOutput& out);

// Writes what is buffered and closes the file. False when any write or the close failed.
bool closeTextOutput(TextOutput& out);
