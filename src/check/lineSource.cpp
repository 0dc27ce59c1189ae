/*
 * Delivers a program one line at a time, either from a file through the text layer or from text
 * held in memory. The inMemory flag chooses the path for each read and for close. In memory, next
 * is the offset of the first unread byte.
 */
#include "check/lineSource.h"

#include <cstring>

namespace {

constexpr char kCtrlZ = 26;

}  // namespace

bool openLineSource(LineSource& source, const std::string& name) {
    source.inMemory = false;
    return openTextInput(source.file, name);
}

void openMemorySource(LineSource& source, std::string_view text) {
    source.inMemory = true;
    const void* stop = std::memchr(text.data(), kCtrlZ, text.size());
    // Nothing after the first Ctrl-Z is ever read, so text "G1\x1aG2" reads as "G1".
    if (stop != nullptr) text = text.substr(0, static_cast<const char*>(stop) - text.data());
    source.memory = text;
    source.next = 0;
}

ReadResult readLine(LineSource& source, Block& block) {
    if (!source.inMemory) return readBlock(source.file, block);
    // Empty text, or text cut to nothing at the Ctrl-Z, ends at once.
    if (source.next >= source.memory.size()) return ReadResult::End;
    const std::string_view rest = source.memory.substr(source.next);
    const std::size_t feed = rest.find('\n');
    // A last line without a line feed is taken whole, and the read after it returns End.
    const std::size_t take = feed == std::string_view::npos ? rest.size() : feed + 1;
    source.line.assign(rest.data(), take);
    source.next += take;
    // "...\r\n" -> "...\n": only the CR right before the line feed belongs to the line end.
    if (take >= 2 && source.line[take - 1] == '\n' && source.line[take - 2] == '\r') {
        source.line.erase(take - 2, 1);
    }
    block = Block{source.line.data(), source.line.size()};
    return ReadResult::Block;
}

void closeLineSource(LineSource& source) {
    if (!source.inMemory) closeTextInput(source.file);
}
