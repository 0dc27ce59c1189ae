// How a block's parameters, expressions and flow words are read, in both dialects.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "gcode/blockLanguage.h"

namespace {

TEST(BlockLanguage, ReadsFlowWordsAndComputedWords) {
    // Each row is one block and what readBlockLanguage must report for it: its flow word, the name
    // that word carries, which axis words hold computed values, and whether the block is literal.
    struct Row {
        const char* code;
        FlowWord flow;
        const char* name;
        std::uint16_t computedAxes;  // bits in the order X Y Z A B C U V W
        bool literal;
        const char* why;
    };
    // Worked bits: in "X-#3 A#<a>", X is bit 0 and A is bit 3, giving 0b1001; "G1 X1. F#3" gives 0
    // because F is no axis. "M98 P30010" names "10" because the digit beyond the program's four is
    // a count, which leaves 0010.
    const Row rows[] = {
        {"G1 X1. Y2. (#1 [X])", FlowWord::None, "", 0, true, "a comment holds no parameter"},
        {"G0 X#1 Y10.", FlowWord::None, "", 0b1, false, "a numbered parameter"},
        {"G1 X[#1+5] F100", FlowWord::None, "", 0b1, false, "an expression"},
        {"G1 Z#<depth>", FlowWord::None, "", 0b100, false, "a named parameter"},
        {"X-#3 A#<a>", FlowWord::None, "", 0b1001, false, "a negated one, and on A"},
        {"X ABS[-4] Y4.", FlowWord::None, "", 0b1, false, "a function where a number stands"},
        {"#<xpos>=10.", FlowWord::None, "", 0, false, "an assignment: its name's x is no word"},
        {"G1 X1. F#3", FlowWord::None, "", 0, false, "a parameter in a word not converted"},
        {"o100 sub", FlowWord::SubStart, "100", 0, false, "LinuxCNC body"},
        {"O<Pocket> CALL [1.] [2.]", FlowWord::Call, "<pocket>", 0, false, "a named call"},
        {"o1 while [#1 lt 3]", FlowWord::Open, "1", 0, false, "a loop"},
        {"o1 endwhile", FlowWord::Close, "1", 0, false, "its end"},
        {"o2 else", FlowWord::Middle, "2", 0, false, "a branch's other side"},
        {"O2000", FlowWord::ProgramNumber, "2000", 0, false, "a Fanuc-style program number"},
        {"WHILE [#1 LT 3] DO1", FlowWord::Open, "1", 0, false, "a Fanuc-style loop"},
        {"END1", FlowWord::Close, "1", 0, false, "its end"},
        {"END1X-", FlowWord::None, "", 0, true, "END with a word after it is words"},
        {"IF [#1 GT 2] GOTO 20", FlowWord::Jump, "20", 0, false, "a conditional jump"},
        {"GOTO #5", FlowWord::Jump, "", 0, false, "a computed target has no name"},
        {"IF [#1 EQ 0] THEN #2=1", FlowWord::Conditional, "", 0, false, "a conditional statement"},
        {"M98 P2000 L3", FlowWord::Call, "2000", 0, false, "a subprogram call"},
        {"M98 P30010", FlowWord::Call, "10", 0, false, "a count above the program's four digits"},
        {"G65 P9010 A1. B2.", FlowWord::Call, "9010", 0, false, "a macro call: A and B are args"},
        {"M99", FlowWord::SubEnd, "", 0, false, "a return"},
        {"M99 P10", FlowWord::Jump, "10", 0, false, "a return to a label"},
        {"N10 G1 X1.", FlowWord::None, "", 0, true, "a label is literal"},
    };
    // One BlockLanguage and one scratch string serve every row, so each read must replace
    // everything the row before it left.
    BlockLanguage language;
    std::string scratch;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        readBlockLanguage(r.code, language, scratch);
        EXPECT_EQ(language.flow, r.flow) << r.code;
        EXPECT_EQ(language.name, r.name) << r.code;
        EXPECT_EQ(language.computedAxes, r.computedAxes) << r.code;
        EXPECT_EQ(language.literal(), r.literal) << r.code;
    }
}

TEST(BlockLanguage, BlanksExpressionsForTheWordReaders) {
    BlockLanguage language;
    std::string scratch;
    readBlockLanguage("G1 X[#1+5] Y2. F#3", language, scratch);
    // Each character of a computed value becomes a space while its letter stays, so the text keeps
    // its length and columns: "[#1+5]" turns into six spaces after X, and "#3" into two after F.
    EXPECT_EQ(scratch, "G1 X       Y2. F  ");
    // The whole assignment "#<xval>=2" is blanked, and the G90 after it still sets distance.
    readBlockLanguage("#<xval>=2 G90 X#<xval>", language, scratch);
    EXPECT_EQ(scratch, "          G90 X       ") << "an assignment's name holds no X";
    EXPECT_TRUE(language.distance);
    readBlockLanguage("G1 X1.", language, scratch);
    EXPECT_EQ(scratch, "") << "a literal block needs no copy";
    // N20 gives the label, G20 the units flag and M30 the program end.
    readBlockLanguage("N20 G20 M30", language, scratch);
    EXPECT_EQ(language.label, 20);
    EXPECT_TRUE(language.units);
    EXPECT_TRUE(language.programEnd);
}

// The quick look (isPlainLiteral) must never pass a block the whole reading finds anything in.
TEST(BlockLanguage, QuickLookAgreesWithTheWholeReading) {
    // The pieces mix plain words, codes that change units or end the program, flow words of both
    // dialects, parameters, brackets and comments, so random joins give both plain blocks and
    // blocks that are not plain.
    static const char* const kPieces[] = {
        "G",     "G0",      "G1",  "G20", "G021", "G65",  "G90",   "X1.", "Y-2",  "Z",
        "A9",    "N10",     "M30", "M98", "P20",  "L3",   "O100",  "o1",  " sub", " call",
        "#1",    "=",       "[",   "]",   "IF",   "GOTO", "WHILE", "DO1", "END1", "THEN",
        "(G20)", "(O1 #2)", " ",   "E",   "SIN",  "ABS[", "F100"};
    // A fixed seed makes every failing block appear again on the next run.
    std::mt19937_64 random(0x6b6f7672656e4c61);
    BlockLanguage language;
    std::string scratch;
    for (int i = 0; i < 20000; ++i) {
        std::string code;
        // Each block joins one to six pieces with no separator, so pieces run into each other:
        // "N10" followed by "END1" gives "N10END1".
        const int pieces = 1 + static_cast<int>(random() % 6);
        for (int p = 0; p < pieces; ++p)
            code += kPieces[random() % std::size(kPieces)];
        bool axisLetter = false;
        // Only blocks that the quick look calls plain are read in full. The check runs one way, so
        // the quick look may still turn away blocks the full reading finds literal; axisLetter is
        // filled but not checked here.
        if (!isPlainLiteral(code, axisLetter)) continue;
        readBlockLanguage(code, language, scratch);
        ASSERT_TRUE(language.literal() && !language.units && !language.programEnd &&
                    language.flow == FlowWord::None)
            << code;
    }
}

}  // namespace
