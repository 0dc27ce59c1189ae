/*
 * Checks the command-line front end: where scanOptions finds each option in argv, how many names
 * are left over, how splitStartOption cuts a start-point text, and how readToken takes typed
 * answers from a console one at a time.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "frontend/console.h"
#include "frontend/options.h"
#include "gcode/startOption.h"

namespace {

// Positions are argv indices, with the program's name at 0, and a repeated option keeps its last
// position. In every row, names equals argc less the program's name and optionCount. For the first
// row that is 6 - 1 - 3 = 2.
TEST(ScanOptions, PositionsCountsAndNames) {
    struct Row {
        std::vector<const char*> args;  // after the program's name
        Options expected;
        int names;
    };
    const Row rows[] = {
        {{"in.nc", "out.nc", "-d", "-s", "0,0,100."}, {0, 4, 3, 0, 0, 3}, 2},
        {{"in.nc", "-d", "-d"}, {0, 0, 3, 0, 0, 2}, 1},
        {{"-d", "in.nc"}, {0, 0, 1, 0, 0, 1}, 1},
        {{"in.nc", "-D", "-dn", "--d", "/d"}, {}, 5},
        {{"in.nc", "out.nc", "-s"}, {0, 3, 0, 0, 0, 2}, 1},
        {{"in.nc", "-s", "-d"}, {0, 2, 3, 0, 0, 3}, 0},
        {{"-o", "-n", "-h"}, {1, 0, 0, 2, 3, 3}, 0},
        {{"in.nc", "--help", "--version"}, {0, 0, 0, 0, 2, 1}, 2},
    };
    for (const Row& r : rows) {
        // argv starts with a program name, as main receives it, so each expected position is one
        // more than the argument's index in the row's vector.
        std::vector<const char*> argv = {"kovren"};
        argv.insert(argv.end(), r.args.begin(), r.args.end());
        const Options o = scanOptions(static_cast<int>(argv.size()), argv.data());
        SCOPED_TRACE(r.args.empty() ? "" : r.args[0]);
        EXPECT_EQ(o.autoNamePos, r.expected.autoNamePos);
        EXPECT_EQ(o.startPointPos, r.expected.startPointPos);
        EXPECT_EQ(o.decimalPointPos, r.expected.decimalPointPos);
        EXPECT_EQ(o.noDecimalPointPos, r.expected.noDecimalPointPos);
        EXPECT_EQ(o.helpPos, r.expected.helpPos);
        EXPECT_EQ(o.optionCount, r.expected.optionCount);
        EXPECT_EQ(nameCount(static_cast<int>(argv.size()), o), r.names);
    }
}

// The text is cut at its first two commas only. Blanks stay in the pieces, and the third piece
// keeps any later commas. Fewer than two commas gives no texts.
TEST(SplitStartOption, ThreeTextsOrNone) {
    using Texts = std::array<std::string, 3>;
    EXPECT_EQ(splitStartOption("0,0,100."), (Texts{"0", "0", "100."}));
    EXPECT_EQ(splitStartOption(",,"), (Texts{"", "", ""}));
    EXPECT_EQ(splitStartOption("1, 5,3,4"), (Texts{"1", " 5", "3,4"}));
    EXPECT_EQ(splitStartOption("1,2"), std::nullopt);
    EXPECT_EQ(splitStartOption(""), std::nullopt);
}

// Answers as a console delivers them: each question takes one token and leaves the rest.
TEST(ReadToken, TakesOneAnswerAndLeavesTheRest) {
    std::FILE* typed = std::tmpfile();
    // Blanks, a tab, \r\n, an empty line and \v all separate answers. The 10,000-character answer
    // must come back whole.
    const std::string bytes = "  in.nc out.nc\n\ty\r\n\n" + std::string(10000, 'a') + "\v0 last";
    std::fwrite(bytes.data(), 1, bytes.size(), typed);
    // Rewinding makes reading start at the first byte written.
    std::rewind(typed);
    Console console{typed, stdout};
    EXPECT_EQ(readToken(console), "in.nc");
    EXPECT_EQ(readToken(console), "out.nc");
    EXPECT_EQ(readToken(console), "y");
    EXPECT_EQ(readToken(console), std::string(10000, 'a'));
    EXPECT_EQ(readToken(console), "0");
    EXPECT_EQ(readToken(console), "last");  // the end of the input ends the answer
    EXPECT_EQ(readToken(console), std::nullopt);
    std::fclose(typed);
}

}  // namespace
