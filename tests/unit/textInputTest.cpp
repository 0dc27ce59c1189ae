#include "textio/textInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/memoryOutput.h"
#include "support/tempFile.h"
#include "textio/textOutput.h"

namespace {

std::vector<std::string> readAll(const std::string& bytes) {
    TempFile file(bytes);
    TextInput in;
    EXPECT_TRUE(openTextInput(in, file.name()));
    std::vector<std::string> blocks;
    Block block;
    while (readBlock(in, block) == ReadResult::Block)
        blocks.emplace_back(block.text());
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

TEST(WriteText, WriteFailureIsReportedAtClose) {
    TextOutput out;
    ASSERT_TRUE(openTextOutput(out, "/dev/full"));
    writeText(out, "G91\n");
    EXPECT_FALSE(closeTextOutput(out));
}

}  // namespace
