#include "textio/textOutput.h"

#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

#include <unistd.h>  // ftruncate: a file written anew is cut to nothing first

#include "textio/byteBuffer.h"

namespace {

// Writes the bytes; false when the write fails.
bool writeBuffer(std::FILE* file, const char* bytes, std::size_t size) {
    return std::fwrite(bytes, 1, size, file) == size;
}

}  // namespace

// Full buffers waiting to be written, in a ring: the writer of the blocks queues its buffer in
// slot `queued % kSlots` and takes the spent one found there; the thread writes slot
// `written % kSlots`. Every byte goes out in the order it was queued; after a failed write
// nothing more is written, as when each buffer is written at once.
struct WriteBehind {
    static constexpr std::size_t kSlots = 4;
    std::FILE* file = nullptr;
    std::unique_ptr<char[]> slots[kSlots];
    std::size_t sizes[kSlots] = {};
    std::size_t queued = 0;   // buffers handed to the thread
    std::size_t written = 0;  // buffers the thread is done with
    bool failed = false;      // a write failed
    bool stop = false;        // nothing more will be queued
    std::mutex lock;
    std::condition_variable changed;
    std::thread thread;

    void run() {
        std::unique_lock<std::mutex> held(lock);
        for (;;) {
            changed.wait(held, [this] { return stop || written < queued; });
            if (written == queued) return;  // stopped, and everything queued is written
            const std::size_t slot = written % kSlots;
            bool ok = !failed;
            held.unlock();  // the slot is the thread's own until `written` moves past it
            if (ok) ok = writeBuffer(file, slots[slot].get(), sizes[slot]);
            held.lock();
            failed = failed || !ok;
            ++written;
            changed.notify_all();
        }
    }
};

void StopWriteBehind::operator()(WriteBehind* behind) const {
    {
        const std::lock_guard<std::mutex> held(behind->lock);
        behind->stop = true;
    }
    behind->changed.notify_all();
    behind->thread.join();
    delete behind;
}

namespace {

// Starts writing `out.file` behind. Without a thread (none can be started) every buffer is
// written when it is full, as before.
void startWriteBehind(TextOutput& out) {
    std::unique_ptr<WriteBehind> behind = std::make_unique<WriteBehind>();
    behind->file = out.file;
    for (std::unique_ptr<char[]>& slot : behind->slots)
        slot = newByteBuffer(kWriteBuffer);
    try {
        behind->thread = std::thread([raw = behind.get()] { raw->run(); });
    } catch (const std::system_error&) {
        return;
    }
    out.behind.reset(behind.release());
}

// Queues the full buffer and takes a spent one; notes a failure the thread has met so far.
void queueBuffer(TextOutput& out) {
    WriteBehind& behind = *out.behind;
    std::unique_lock<std::mutex> held(behind.lock);
    behind.changed.wait(held,
                        [&behind] { return behind.queued < behind.written + WriteBehind::kSlots; });
    const std::size_t slot = behind.queued % WriteBehind::kSlots;
    std::swap(out.buffer, behind.slots[slot]);
    behind.sizes[slot] = out.size;
    ++behind.queued;
    out.failed = behind.failed;
    held.unlock();
    behind.changed.notify_all();
}

}  // namespace

bool openTextOutput(TextOutput& out, const std::string& name) {
    std::error_code ignored;
    if (std::filesystem::is_directory(name, ignored)) return false;
    std::FILE* file = std::fopen(name.c_str(), "wb");
    if (file == nullptr) return false;
    std::setvbuf(file, nullptr, _IONBF, 0);  // our own buffer goes to the file in one write
    attachTextOutput(out, file);
    startWriteBehind(out);
    return true;
}

void attachTextOutput(TextOutput& out, std::FILE* file) {
    out.behind.reset();
    out.file = file;
    out.buffer = newByteBuffer(kWriteBuffer);
    out.size = 0;
    out.failed = false;
}

namespace {

void handBufferToFile(TextOutput& out) {
    if (out.size != 0 && !out.failed && out.file != nullptr) {
        if (out.behind) {
            queueBuffer(out);
        } else if (!writeBuffer(out.file, out.buffer.get(), out.size)) {
            out.failed = true;
        }
    }
    out.size = 0;
}

}  // namespace

void flushTextOutput(TextOutput& out) {
    const bool held = out.heldEnd != 0 && out.heldEnd == out.size && out.file != nullptr;
    if (!held) {
        out.heldEnd = 0;
        handBufferToFile(out);
        return;
    }
    // The line that may be taken back stays: it starts the next buffer.
    char line[16];
    const std::size_t length = out.heldEnd - out.heldFrom;
    std::memcpy(line, out.buffer.get() + out.heldFrom, length);
    out.size = out.heldFrom;
    handBufferToFile(out);
    std::memcpy(out.buffer.get(), line, length);
    out.heldFrom = 0;
    out.heldEnd = out.size = length;
}

void writeLineToTakeBack(TextOutput& out, std::string_view line) {
    const std::size_t from = out.size;
    writeText(out, line);
    const bool whole = out.size > from && out.size - from <= 16;
    out.heldFrom = from;
    out.heldEnd = whole ? out.size : 0;
}

bool takeBackLine(TextOutput& out) {
    if (out.heldEnd == 0 || out.heldEnd != out.size) return false;
    out.size = out.heldFrom;
    out.heldEnd = 0;
    return true;
}

bool outputFailed(TextOutput& out) {
    if (out.behind) {
        WriteBehind& behind = *out.behind;
        std::unique_lock<std::mutex> held(behind.lock);
        behind.changed.wait(held, [&behind] { return behind.written == behind.queued; });
        out.failed = out.failed || behind.failed;
    }
    return out.failed;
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

bool rewindTextOutput(TextOutput& out) {
    out.size = 0;
    out.heldEnd = 0;
    if (out.file == nullptr) return !out.failed;
    if (outputFailed(out)) return false;
    out.behind.reset();
    if (std::fflush(out.file) != 0 || std::fseek(out.file, 0, SEEK_SET) != 0) return false;
    // A file is cut to nothing; a stream in memory ends where it is written next.
    const int descriptor = fileno(out.file);
    return descriptor < 0 || ftruncate(descriptor, 0) == 0;
}

bool closeTextOutput(TextOutput& out) {
    if (out.file == nullptr) return !out.failed;
    out.heldEnd = 0;
    flushTextOutput(out);
    outputFailed(out);
    out.behind.reset();  // the thread ends before its file is closed
    const bool closed = std::fclose(out.file) == 0;
    out.file = nullptr;
    return closed && !out.failed;
}
