#include "textio/textInput.h"

#include <cstring>
#include <filesystem>

namespace {

constexpr std::size_t kReadChunk = 1 << 17;
constexpr char kCtrlZ = 26;

// Reads the next chunk. A Ctrl-Z in it cuts the chunk there and ends the input.
void fillChunk(TextInput& in) {
    in.begin = 0;
    in.end = std::fread(in.buffer.get(), 1, kReadChunk, in.file);
    if (in.end < kReadChunk) {
        in.atEnd = true;
        in.failed = std::ferror(in.file) != 0;
    }
    if (const void* stop = std::memchr(in.buffer.get(), kCtrlZ, in.end)) {
        in.end = static_cast<std::size_t>(static_cast<const char*>(stop) - in.buffer.get());
        in.atEnd = true;
    }
}

// "...\r\n" -> "...\n": only the CR right before the line feed belongs to the line end.
void dropCarriageReturn(Block& block) {
    if (block.size >= 2 && block.data[block.size - 1] == '\n' &&
        block.data[block.size - 2] == '\r') {
        block.data[block.size - 2] = '\n';
        --block.size;
    }
}

}  // namespace

bool openTextInput(TextInput& in, const std::string& name) {
    std::error_code ignored;
    if (std::filesystem::is_directory(name, ignored)) return false;
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (file == nullptr) return false;
    std::setvbuf(file, nullptr, _IONBF, 0);  // chunks are read straight into our own buffer
    attachTextInput(in, file);
    return true;
}

void openMemoryInput(TextInput& in, std::string_view text) {
    text = text.substr(0, text.find(kCtrlZ));
    in.file = nullptr;
    in.buffer = std::make_unique_for_overwrite<char[]>(text.size() + 1);
    if (!text.empty()) std::memcpy(in.buffer.get(), text.data(), text.size());
    in.begin = 0;
    in.end = text.size();
    in.atEnd = true;  // the whole input is already in the chunk
    in.failed = false;
}

void attachTextInput(TextInput& in, std::FILE* file) {
    in.file = file;
    in.buffer = std::make_unique_for_overwrite<char[]>(kReadChunk);
    in.begin = in.end = 0;
    in.atEnd = in.failed = false;
}

ReadResult readBlockExact(TextInput& in, Block& block) {
    bool gathering = false;
    in.line.clear();
    for (;;) {
        if (in.begin == in.end) {
            if (in.atEnd || in.file == nullptr) break;
            fillChunk(in);
            if (in.begin == in.end) break;
        }
        char* start = in.buffer.get() + in.begin;
        const std::size_t left = in.end - in.begin;
        const void* feed = std::memchr(start, '\n', left);
        if (feed == nullptr) {  // the line goes on in the next chunk
            in.line.append(start, left);
            in.begin = in.end;
            gathering = true;
            continue;
        }
        const std::size_t take =
            static_cast<std::size_t>(static_cast<const char*>(feed) - start) + 1;
        in.begin += take;
        if (!gathering) {  // the whole line lies in the chunk: hand it out where it is
            block = Block{start, take};
            dropCarriageReturn(block);
            return ReadResult::Block;
        }
        in.line.append(start, take);
        break;
    }
    if (in.line.empty()) return in.failed ? ReadResult::Error : ReadResult::End;
    block = Block{in.line.data(), in.line.size()};
    dropCarriageReturn(block);
    return ReadResult::Block;
}

void closeTextInput(TextInput& in) {
    if (in.file != nullptr) std::fclose(in.file);
    in.file = nullptr;
}
