#include "textio/textOutput.h"

#include <cstring>
#include <filesystem>

bool openTextOutput(TextOutput& out, const std::string& name) {
    std::error_code ignored;
    if (std::filesystem::is_directory(name, ignored)) return false;
    std::FILE* file = std::fopen(name.c_str(), "wb");
    if (file == nullptr) return false;
    std::setvbuf(file, nullptr, _IONBF, 0);  // our own buffer goes to the file in one write
    attachTextOutput(out, file);
    return true;
}

void attachTextOutput(TextOutput& out, std::FILE* file) {
    out.file = file;
    out.buffer = std::make_unique_for_overwrite<char[]>(kWriteBuffer);
    out.size = 0;
    out.failed = false;
}

void flushTextOutput(TextOutput& out) {
    if (out.size != 0 && !out.failed && out.file != nullptr &&
        std::fwrite(out.buffer.get(), 1, out.size, out.file) != out.size) {
        out.failed = true;
    }
    out.size = 0;
}

void writeBytes(TextOutput& out, const char* bytes, std::size_t count) {
    while (count > 0) {
        if (out.size == kWriteBuffer) flushTextOutput(out);
        const std::size_t room = kWriteBuffer - out.size;
        const std::size_t take = count < room ? count : room;
        std::memcpy(out.buffer.get() + out.size, bytes, take);
        out.size += take;
        bytes += take;
        count -= take;
    }
}

void writeText(TextOutput& out, std::string_view text) {
    while (!text.empty()) {
        const void* feed = std::memchr(text.data(), '\n', text.size());
        if (feed == nullptr) {
            writeBytes(out, text.data(), text.size());
            return;
        }
        const std::size_t before =
            static_cast<std::size_t>(static_cast<const char*>(feed) - text.data());
        writeBytes(out, text.data(), before);
        writeLineEnd(out);
        text.remove_prefix(before + 1);
    }
}

bool closeTextOutput(TextOutput& out) {
    if (out.file == nullptr) return !out.failed;
    flushTextOutput(out);
    const bool closed = std::fclose(out.file) == 0;
    out.file = nullptr;
    return closed && !out.failed;
}
