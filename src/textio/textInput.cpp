#include "textio/textInput.h"

#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <limits>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "textio/byteBuffer.h"

namespace {

constexpr std::size_t kReadChunk = 1 << 17;
constexpr char kCtrlZ = 26;

// One chunk as a read left it, with its whole lines when it was read ahead.
struct Chunk {
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
    bool atEnd = false;   // a short read or a Ctrl-Z: nothing is read after this chunk
    bool failed = false;  // the short read was an error
    std::vector<LineSpan> lines;
    std::size_t linesEnd = 0;
    std::unique_ptr<ChunkNotes> notes;
    bool noted = false;
};

// Reads the next chunk of `file` into chunk.data. A Ctrl-Z in it cuts the chunk there and ends
// the input.
void readChunk(std::FILE* file, Chunk& chunk) {
    chunk.size = std::fread(chunk.data.get(), 1, kReadChunk, file);
    chunk.atEnd = chunk.size < kReadChunk;
    chunk.failed = chunk.atEnd && std::ferror(file) != 0;
    if (const void* stop = std::memchr(chunk.data.get(), kCtrlZ, chunk.size)) {
        chunk.size = static_cast<std::size_t>(static_cast<const char*>(stop) - chunk.data.get());
        chunk.atEnd = true;
    }
}

// Finds the whole lines of a chunk read ahead and makes each CR LF end a line feed, as readBlock
// would when it delivers the line. `midLine`: the chunk goes on with a line begun in the chunk
// before, whose rest (up to the first line feed) the reader gathers as it does without a thread.
// The list may run out of memory on the way (std::bad_alloc); the CR LF ends are changed only once
// it is whole, so a chunk left without its list still holds the bytes the reader takes it for.
void findLines(Chunk& chunk, bool midLine) {
    chunk.lines.clear();
    chunk.linesEnd = 0;
    char* const data = chunk.data.get();
    const std::size_t size = chunk.size;
    std::size_t begin = 0;
    if (midLine) {
        const void* feed = std::memchr(data, '\n', size);
        begin = feed == nullptr
                    ? size
                    : static_cast<std::size_t>(static_cast<const char*>(feed) - data) + 1;
    }
    while (begin < size) {
        const void* feed = std::memchr(data + begin, '\n', size - begin);
        if (feed == nullptr) break;
        const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(feed) - data) + 1;
        chunk.lines.push_back(
            {static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end - begin)});
        begin = end;
    }
    for (LineSpan& line : chunk.lines) {
        char* const feed = data + line.begin + line.size - 1;
        if (line.size >= 2 && feed[-1] == '\r') {  // "...\r\n" -> "...\n"
            feed[-1] = '\n';
            --line.size;
        }
    }
    chunk.linesEnd = begin;
}

// Lists the chunk's whole lines and has `work` (if any) prepare them. Both only save the reader
// work: short of memory for either on this thread, the chunk goes without and the reader finds
// its lines itself, as it does without a thread.
void prepareChunk(Chunk& chunk, bool midLine, const ChunkWork* work) {
    chunk.noted = false;
    try {
        findLines(chunk, midLine);
    } catch (const std::bad_alloc&) {
        chunk.lines.clear();
        chunk.linesEnd = 0;
        return;
    }
    if (work == nullptr || chunk.lines.empty()) return;
    try {
        work->prepare(chunk.data.get(), chunk.lines, chunk.notes);
        chunk.noted = true;
    } catch (const std::bad_alloc&) {
    }
}

}  // namespace

// Chunks read ahead, in a ring: the thread fills slot `filled % kSlots` while fewer than kSlots
// wait unused; the reader of the blocks takes slot `taken % kSlots` by exchanging its spent
// buffer for the chunk. The thread reads exactly the chunks a reader on demand would (it stops
// after the chunk that ends the input), only earlier.
struct ReadAhead {
    static constexpr std::size_t kSlots = 2;
    std::FILE* file = nullptr;
    Chunk slots[kSlots];
    std::size_t filled = 0;  // chunks read so far
    std::size_t taken = 0;   // chunks handed to the reader of the blocks
    bool stop = false;       // the input is being closed: read nothing more
    bool midLine = false;    // the thread's own: the last chunk read ended inside a line
    std::shared_ptr<const ChunkWork> chunkWork;  // set by the reader; taken up at the next chunk
    std::mutex lock;
    std::condition_variable changed;
    std::thread thread;

    void run() {
        std::unique_lock<std::mutex> held(lock);
        for (;;) {
            changed.wait(held, [this] { return stop || filled < taken + kSlots; });
            if (stop) return;
            Chunk& chunk = slots[filled % kSlots];
            const std::shared_ptr<const ChunkWork> work = chunkWork;
            held.unlock();  // the slot is the thread's own until `filled` moves past it
            readChunk(file, chunk);
            prepareChunk(chunk, midLine, work.get());
            if (chunk.size != 0) midLine = chunk.data[chunk.size - 1] != '\n';
            held.lock();
            ++filled;
            changed.notify_all();
            if (chunk.atEnd) return;
        }
    }
};

void StopReadAhead::operator()(ReadAhead* ahead) const {
    {
        const std::lock_guard<std::mutex> held(ahead->lock);
        ahead->stop = true;
    }
    ahead->changed.notify_all();
    ahead->thread.join();
    delete ahead;
}

namespace {

// Starts reading `in.file` ahead. Without a thread (none can be started) every chunk is read
// when it is needed, as before.
void startReadAhead(TextInput& in) {
    std::unique_ptr<ReadAhead> ahead = std::make_unique<ReadAhead>();
    ahead->file = in.file;
    for (Chunk& chunk : ahead->slots)
        chunk.data = newByteBuffer(kReadChunk);
    try {
        ahead->thread = std::thread([raw = ahead.get()] { raw->run(); });
    } catch (const std::system_error&) {
        return;
    }
    in.ahead.reset(ahead.release());
}

// Makes the next chunk the current one.
void fillChunk(TextInput& in) {
    Chunk next;
    if (in.ahead) {
        ReadAhead& ahead = *in.ahead;
        std::unique_lock<std::mutex> held(ahead.lock);
        ahead.changed.wait(held, [&ahead] { return ahead.taken < ahead.filled; });
        Chunk& slot = ahead.slots[ahead.taken % ReadAhead::kSlots];
        std::swap(next, slot);
        slot.data = std::move(in.buffer);  // the spent buffers go back to be filled again
        slot.lines = std::move(in.lines);
        slot.notes = std::move(in.notes);
        ++ahead.taken;
        held.unlock();
        ahead.changed.notify_all();
    } else {
        next.data = std::move(in.buffer);
        readChunk(in.file, next);
    }
    in.chunkStart += in.end;
    in.buffer = std::move(next.data);
    in.lines = std::move(next.lines);
    in.linesEnd = next.linesEnd;
    in.notes = std::move(next.notes);
    in.noted = next.noted;
    in.nextLine = 0;
    in.begin = 0;
    in.end = next.size;
    in.atEnd = in.atEnd || next.atEnd;
    in.failed = in.failed || next.failed;
}

// Drops the list of whole lines of the chunk before.
void forgetLines(TextInput& in) {
    in.lines.clear();
    in.linesEnd = in.nextLine = 0;
    in.lastLine = kNoLine;
    in.noted = false;
}

// "...\r\n" -> "...\n": only the CR right before the line feed belongs to the line end.
void dropCarriageReturn(const TextInput& in, Block& block) {
    if (in.keepCarriageReturns) return;
    if (block.size >= 2 && block.data[block.size - 1] == '\n' &&
        block.data[block.size - 2] == '\r') {
        block.data[block.size - 2] = '\n';
        --block.size;
    }
}

}  // namespace

bool openTextInput(TextInput& in, const std::string& name, bool readAhead) {
    std::error_code ignored;
    if (std::filesystem::is_directory(name, ignored)) return false;
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (file == nullptr) return false;
    std::setvbuf(file, nullptr, _IONBF, 0);  // chunks are read straight into our own buffer
    attachTextInput(in, file);
    // Only a regular file is read ahead: reading a pipe or a terminal ahead could wait for bytes
    // that the conversion would never have asked for.
    if (readAhead && std::filesystem::is_regular_file(name, ignored)) startReadAhead(in);
    return true;
}

void openMemoryInput(TextInput& in, std::string_view text) {
    forgetLines(in);
    text = text.substr(0, text.find(kCtrlZ));
    in.ahead.reset();
    in.file = nullptr;
    in.buffer = newByteBuffer(text.size() + 1);
    if (!text.empty()) std::memcpy(in.buffer.get(), text.data(), text.size());
    in.begin = 0;
    in.end = text.size();
    in.chunkStart = 0;
    in.atEnd = true;  // the whole input is already in the chunk
    in.failed = false;
}

void attachTextInput(TextInput& in, std::FILE* file) {
    forgetLines(in);
    in.ahead.reset();
    in.file = file;
    in.buffer = newByteBuffer(kReadChunk);
    in.begin = in.end = 0;
    in.chunkStart = 0;
    in.atEnd = in.failed = false;
}

bool seekTextInput(TextInput& in, std::uint64_t offset) {
    forgetLines(in);
    in.line.clear();
    if (offset >= in.chunkStart && offset <= in.chunkStart + in.end) {
        in.begin = static_cast<std::size_t>(offset - in.chunkStart);
        return true;
    }
    if (in.file == nullptr || in.ahead) return false;
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<long>::max()) ||
        std::fseek(in.file, static_cast<long>(offset), SEEK_SET) != 0) {
        return false;
    }
    in.chunkStart = offset;
    in.begin = in.end = 0;
    in.atEnd = in.failed = false;
    return true;
}

ReadResult readBlockExact(TextInput& in, Block& block) {
    bool gathering = false;
    in.line.clear();
    in.lastLine = kNoLine;
    for (;;) {
        if (in.begin == in.end) {
            if (in.atEnd || in.file == nullptr) break;
            fillChunk(in);
            if (in.begin == in.end) break;
            if (!gathering && takeListedLine(in, block)) return ReadResult::Block;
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
            ++in.blocksRead;
            block = Block{start, take};
            dropCarriageReturn(in, block);
            return ReadResult::Block;
        }
        in.line.append(start, take);
        break;
    }
    if (in.line.empty()) return in.failed ? ReadResult::Error : ReadResult::End;
    ++in.blocksRead;
    block = Block{in.line.data(), in.line.size()};
    dropCarriageReturn(in, block);
    return ReadResult::Block;
}

bool rewindTextInput(TextInput& in) {
    if (in.file == nullptr) return false;
    in.ahead.reset();
    if (std::fseek(in.file, 0, SEEK_SET) != 0) return false;
    std::clearerr(in.file);
    attachTextInput(in, in.file);
    in.blocksRead = 0;
    return true;
}

void closeTextInput(TextInput& in) {
    in.ahead.reset();  // the thread ends before its file is closed
    if (in.file != nullptr) std::fclose(in.file);
    in.file = nullptr;
}

void setChunkWork(TextInput& in, std::shared_ptr<const ChunkWork> work) {
    if (!in.ahead) return;
    const std::lock_guard<std::mutex> held(in.ahead->lock);
    in.ahead->chunkWork = std::move(work);
}
