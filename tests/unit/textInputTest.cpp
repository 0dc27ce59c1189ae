#include "textio/textInput.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "support/memoryOutput.h"
#include "support/tempFile.h"
#include "textio/textOutput.h"

namespace {

// The blocks of `bytes` read from a file; with `work`, that chunk work is set once it is open and
// no block may come with notes.
std::vector<std::string> readAll(const std::string& bytes,
                                 std::shared_ptr<const ChunkWork> work = nullptr) {
    TempFile file(bytes);
    TextInput in;
    EXPECT_TRUE(openTextInput(in, file.name()));
    if (work) setChunkWork(in, std::move(work));
    std::vector<std::string> blocks;
    Block block;
    while (readBlock(in, block) == ReadResult::Block) {
        blocks.emplace_back(block.text());
        std::size_t line = 0;
        EXPECT_EQ(notesOfLastBlock(in, line), nullptr) << blocks.size();
    }
    closeTextInput(in);
    return blocks;
}

using Lines = std::vector<std::string>;

TEST(ReadBlock, DeliversWholeLinesAsTextModeReadsThem) {
    struct Row {
        std::string bytes;
        Lines blocks;
        const char* why;
    };
    const std::string longLine(300'000, 'A');  // longer than one read chunk
    const Row rows[] = {
        {"G0 X1.\r\nM30\n", {"G0 X1.\n", "M30\n"}, "CR LF becomes a line feed"},
        {"A\rB\n", {"A\rB\n"}, "a lone CR is an ordinary character"},
        {"A\r\r\n", {"A\r\n"}, "only the CR before the line feed goes"},
        {"M30", {"M30"}, "the last line may have no line feed"},
        {"A\r", {"A\r"}, "nor a CR at the very end"},
        {"A\nB\x1a"
         "C\nD\n",
         {"A\n", "B"},
         "Ctrl-Z ends the input for good"},
        {"\x1a", {}, "a file that is only a Ctrl-Z is empty"},
        {std::string("X1\0Y2\n", 6), {std::string("X1\0Y2\n", 6)}, "a zero byte is ordinary"},
        {"\n\n", {"\n", "\n"}, "empty lines are blocks of one line feed"},
        {longLine + "\r\nB\n", {longLine + "\n", "B\n"}, "no line is ever cut"},
        {"", {}, "an empty file has no block"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        EXPECT_EQ(readAll(r.bytes), r.blocks);
    }
}

// A CR LF whose two bytes fall into different read chunks is still one line end.
TEST(ReadBlock, LineEndsAcrossChunkBoundaries) {
    for (std::size_t size : {131071u, 131072u, 131073u}) {
        std::string bytes(size - 2, 'A');
        bytes += "\r\nB\r\n";
        const Lines blocks = readAll(bytes);
        ASSERT_EQ(blocks.size(), 2u) << size;
        EXPECT_EQ(blocks[0], std::string(size - 2, 'A') + "\n");
        EXPECT_EQ(blocks[1], "B\n");
    }
}

// Many more chunks than are read ahead at a time: every line arrives once and in order, and a
// Ctrl-Z far into the file still ends it there.
TEST(ReadBlock, LongFileArrivesWholeAndInOrder) {
    std::string bytes;
    Lines lines;
    for (int i = 0; i < 200'000; ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "N%d X%d.5\n", i, i % 977);
        lines.emplace_back(line);
        bytes += lines.back();
        if (i % 3 == 0) bytes.insert(bytes.size() - 1, 1, '\r');
    }
    EXPECT_EQ(readAll(bytes), lines);
    const std::size_t cut = bytes.size() / 2 + 7;
    const Lines beforeCut = readAll(bytes.substr(0, cut) + "\x1a" + bytes.substr(cut));
    EXPECT_EQ(beforeCut, readAll(bytes.substr(0, cut)));
}

// The work on the chunks read ahead only saves the reader work: when it runs out of memory on the
// reading thread, the chunks go without notes and every line still arrives as it is.
TEST(ReadBlock, ChunkWorkShortOfMemoryLeavesTheLinesAsTheyAre) {
    struct ShortOfMemory : ChunkWork {
        void prepare(const char*, const std::vector<LineSpan>&,
                     std::unique_ptr<ChunkNotes>&) const override {
            throw std::bad_alloc();
        }
    };
    std::string bytes;
    Lines lines;
    for (int i = 0; i < 100'000; ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "N%d X1.\n", i);
        lines.emplace_back(line);
        bytes += lines.back();
        if (i % 2 == 0) bytes.insert(bytes.size() - 1, 1, '\r');
    }
    EXPECT_EQ(readAll(bytes, std::make_shared<const ShortOfMemory>()), lines);
}

TEST(ReadBlock, DirectoryIsNotOpened) {
    TextInput in;
    EXPECT_FALSE(openTextInput(in, std::filesystem::temp_directory_path().string()));
}

TEST(WriteText, EveryLineFeedBecomesCrLf) {
    TextOutput out = memoryOutput();
    writeText(out, "G91\n");
    writeText(out, "A\rB");
    writeText(out, "\n\n");
    EXPECT_EQ(written(out), "G91\r\nA\rB\r\n\r\n");
}

// Many more buffers than are queued for writing at a time: the file holds every byte in order.
TEST(WriteText, LongOutputArrivesWholeAndInOrder) {
    TempFile file;
    TextOutput out;
    ASSERT_TRUE(openTextOutput(out, file.name()));
    std::string expected;
    for (int i = 0; i < 300'000; ++i) {
        char line[32];
        const int size = std::snprintf(line, sizeof line, "N%d Y-%d\n", i, i % 313);
        writeText(out, line);
        expected.append(line, static_cast<std::size_t>(size) - 1).append("\r\n");
    }
    EXPECT_FALSE(outputFailed(out));
    EXPECT_TRUE(closeTextOutput(out));
    EXPECT_EQ(file.contents(), expected);
}

TEST(WriteText, WriteFailureIsReportedAtClose) {
    TextOutput out;
    ASSERT_TRUE(openTextOutput(out, "/dev/full"));
    writeText(out, "G91\n");
    EXPECT_FALSE(closeTextOutput(out));
}

// A failure met by a write of the thread shows once the writes are waited for, and sticks.
TEST(WriteText, WriteFailureInTheMiddleSticks) {
    TextOutput out;
    ASSERT_TRUE(openTextOutput(out, "/dev/full"));
    const std::string line(1000, 'X');
    for (int i = 0; i < 1000; ++i)
        writeBytes(out, line.data(), line.size());
    EXPECT_TRUE(outputFailed(out));
    writeText(out, "M30\n");
    EXPECT_TRUE(out.failed);
    EXPECT_FALSE(closeTextOutput(out));
}

}  // namespace

namespace {

// Reads every line of `in` with the offset it begins at, then goes back to each offset and reads
// on from there: the same lines come again, line ends as written.
void expectLinesAgainAfterSeeking(TextInput& in) {
    std::vector<std::uint64_t> offsets;
    Lines lines;
    Block block;
    for (;;) {
        const std::uint64_t offset = textInputOffset(in);
        if (readBlock(in, block) != ReadResult::Block) break;
        offsets.push_back(offset);
        lines.emplace_back(block.text());
    }
    for (std::size_t from : {lines.size() - 1, std::size_t{0}, lines.size() / 2, std::size_t{1}}) {
        SCOPED_TRACE(from);
        ASSERT_TRUE(seekTextInput(in, offsets[from]));
        for (std::size_t i = from; i < lines.size(); ++i) {
            ASSERT_EQ(readBlock(in, block), ReadResult::Block);
            EXPECT_EQ(block.text(), lines[i]);
        }
        EXPECT_EQ(readBlock(in, block), ReadResult::End);
    }
}

}  // namespace

// Loops and calls read lines again: after a seek to where a line began, the lines come again as
// they came the first time, from a file (across chunks too) and from memory.
TEST(SeekTextInput, ReadsTheSameLinesAgain) {
    std::string bytes = "%\r\nG0 X1.\r\nA\rB\n\n";
    bytes.append("(").append(300'000, 'C').append(")\r\n");  // longer than one read chunk
    for (int i = 0; i < 20000; ++i)
        bytes.append("G1 X").append(std::to_string(i)).append(i % 3 == 0 ? "\r\n" : "\n");
    bytes += "M30\x1aG0 X9.\n";
    TempFile file(bytes);
    TextInput fromFile;
    ASSERT_TRUE(openTextInput(fromFile, file.name(), false));
    fromFile.keepCarriageReturns = true;
    expectLinesAgainAfterSeeking(fromFile);
    closeTextInput(fromFile);
    TextInput fromMemory;
    openMemoryInput(fromMemory, bytes);
    fromMemory.keepCarriageReturns = true;
    expectLinesAgainAfterSeeking(fromMemory);
    closeTextInput(fromMemory);
}
