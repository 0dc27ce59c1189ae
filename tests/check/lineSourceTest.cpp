#include "check/lineSource.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::vector<std::string> linesOf(LineSource& source) {
    std::vector<std::string> lines;
    Block block;
    while (readLine(source, block) == ReadResult::Block)
        lines.emplace_back(block.data, block.size);
    closeLineSource(source);
    return lines;
}

// Text held in memory is split exactly as the text layer splits the same bytes read from a file.
TEST(ReadLine, MemoryAndFileAgree) {
    const std::string texts[] = {
        "G0 X1.\r\nG1 Y2.\r\n",
        "G0 X1.\rG1 Y2.\n",                         // a lone CR stays inside the line
        "G0 X1.\nM30\x1AX9.\n",                     // Ctrl-Z ends the input
        std::string("G0\0X1.\n", 7),                // a zero byte is ordinary
        "G0 X1.\nG1 Y2.",                           // no line feed at the end
        "\r\n\r\n",                                 // empty lines
        std::string(300000, 'X') + "\n" + "Y1.\n",  // longer than a read chunk
    };
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "kovren_check_line_source.nc";
    for (const std::string& text : texts) {
        std::FILE* file = std::fopen(path.string().c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        LineSource fromFile;
        ASSERT_TRUE(openLineSource(fromFile, path.string()));
        LineSource fromMemory;
        openMemorySource(fromMemory, text);
        EXPECT_EQ(linesOf(fromMemory), linesOf(fromFile)) << text.substr(0, 20);
    }
    std::filesystem::remove(path);
}

TEST(ReadLine, MissingFileAndDirectoryCannotBeOpened) {
    LineSource source;
    EXPECT_FALSE(openLineSource(source, "no such program.nc"));
    EXPECT_FALSE(openLineSource(source, std::filesystem::temp_directory_path().string()));
}

}  // namespace
