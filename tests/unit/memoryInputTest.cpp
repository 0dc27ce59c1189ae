#include "textio/textInput.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::vector<std::string> linesOf(TextInput& source) {
    std::vector<std::string> lines;
    Block block;
    while (readBlock(source, block) == ReadResult::Block)
        lines.emplace_back(block.data, block.size);
    closeTextInput(source);
    return lines;
}

// Text held in memory is split exactly as the text layer splits the same bytes read from a file.
TEST(MemoryInput, MemoryAndFileAgree) {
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
        std::filesystem::temp_directory_path() / "kovren_memory_input.nc";
    for (const std::string& text : texts) {
        std::FILE* file = std::fopen(path.string().c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        TextInput fromFile;
        ASSERT_TRUE(openTextInput(fromFile, path.string()));
        TextInput fromMemory;
        openMemoryInput(fromMemory, text);
        EXPECT_EQ(linesOf(fromMemory), linesOf(fromFile)) << text.substr(0, 20);
    }
    std::filesystem::remove(path);
}

TEST(MemoryInput, MissingFileAndDirectoryCannotBeOpened) {
    TextInput source;
    EXPECT_FALSE(openTextInput(source, "no such program.nc"));
    EXPECT_FALSE(openTextInput(source, std::filesystem::temp_directory_path().string()));
}

}  // namespace
