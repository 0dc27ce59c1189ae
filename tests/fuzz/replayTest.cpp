// The fuzz cases kept in the repository, seeds and regressions alike, run through the same checks
// as in the fuzz targets, so that an ordinary test run replays every fault ever found.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/blockPaths.h"
#include "fuzz/checkInMemory.h"
#include "fuzz/convertInMemory.h"
#include "fuzz/optionsInProcess.h"

#ifndef KOVREN_FUZZ_CASES
#error "KOVREN_FUZZ_CASES must name the folder of the fuzz corpora and regressions"
#endif

namespace {

// Every file in the named folders under the fuzz folder, with its bytes.
std::vector<std::pair<std::string, std::string>> casesIn(
    std::initializer_list<const char*> folders) {
    std::vector<std::pair<std::string, std::string>> cases;
    for (const char* folder : folders) {
        const std::filesystem::path path = std::filesystem::path(KOVREN_FUZZ_CASES) / folder;
        // A folder that does not exist is skipped, not failed; each test's ASSERT_FALSE then
        // catches the case where no folder held anything.
        if (!std::filesystem::exists(path)) continue;
        for (const auto& entry : std::filesystem::directory_iterator(path)) {
            std::ifstream in(entry.path(), std::ios::binary);
            // The full path is kept as the case's name, so a failing EXPECT_EQ names the very file
            // that broke.
            cases.emplace_back(entry.path().string(),
                               std::string(std::istreambuf_iterator<char>(in), {}));
        }
    }
    return cases;
}

// The readers take raw bytes; this points into the string's own storage, so the pointer is good
// only while `text` lives unchanged.
const std::uint8_t* bytesOf(const std::string& text) {
    return reinterpret_cast<const std::uint8_t*>(text.data());
}

TEST(FuzzCases, ConversionsKeepTheirPromises) {
    const auto cases = casesIn({"corpus-convert", "regressions/convert"});
    // Without this, a wrong KOVREN_FUZZ_CASES folder would make the loop run zero times and the
    // test pass.
    ASSERT_FALSE(cases.empty());
    for (const auto& [name, bytes] : cases) {
        const FuzzCase c = readFuzzCase(bytesOf(bytes), bytes.size());
        EXPECT_EQ(findFault(c.program, convertInMemory(c.program, c.settings)), "") << name;
    }
}

TEST(FuzzCases, OnePassAndGeneralPathsAgreeOnEveryBlock) {
    const auto cases = casesIn({"corpus-convert", "regressions/convert"});
    ASSERT_FALSE(cases.empty());
    for (const auto& [name, bytes] : cases) {
        const FuzzCase c = readFuzzCase(bytesOf(bytes), bytes.size());
        EXPECT_EQ(findPathDifference(c.program, pathStart(c.settings.decimalPoint)), "") << name;
    }
}

TEST(FuzzCases, CommandLinesAndAnswersKeepTheirPromises) {
    const auto cases = casesIn({"corpus-options", "regressions/options"});
    ASSERT_FALSE(cases.empty());
    // One scratch folder serves every case, and it stays the working folder until the test ends;
    // reset() before each case removes what the last one wrote and lays out the programs again.
    const OptionsScratch scratch;
    for (const auto& [name, bytes] : cases) {
        scratch.reset();
        const OptionsCase c = readOptionsCase(bytesOf(bytes), bytes.size());
        EXPECT_EQ(findOptionsFault(c, runOptionsCase(c), scratch), "") << name;
    }
}

TEST(FuzzCases, ChecksKeepTheirPromises) {
    const auto cases = casesIn({"corpus-check", "regressions/check"});
    ASSERT_FALSE(cases.empty());
    // Kept static and shared by all cases, as in the check's fuzz target.
    static CheckRun run;  // large
    for (const auto& [name, bytes] : cases) {
        // Skipped as the check's fuzz target skips them: it returns at once on zero bytes.
        if (bytes.empty()) continue;
        EXPECT_EQ(findCheckFault(readCheckCase(bytesOf(bytes), bytes.size()), run), "") << name;
    }
}

}  // namespace
