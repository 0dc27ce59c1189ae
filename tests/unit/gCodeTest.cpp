/*
 * Checks the layer that reads G-code blocks. parseGCode maps a number text to a known code by its
 * value. findCodeEnd and scanBlock find where a block's code stops and where its words stand
 * outside comments. readCodeWords gathers a block's words into CodeWords, and updateModalState and
 * ownDistanceMode carry those words into modal state. Tables of rows pair an input with its result
 * and the reason it matters.
 */
#include "gcode/gCode.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

#include "gcode/blockText.h"
#include "gcode/codeWords.h"

// std::nullopt marks text that names no known code. The number text is printed with any failure,
// since several rows expect the same code.
TEST(ParseGCode, ReadsTheCodeByItsValue) {
    struct Row {
        std::string_view number;
        std::optional<GCode> code;
        const char* why;
    };
    const Row rows[] = {
        {"1", GCode::G1, "plain code"},
        {"01", GCode::G1, "a leading zero does not count"},
        {"0", GCode::G0, "zero is a code"},
        {"91.1", GCode::G91_1, "the decimal makes another code: G91.1 is not G91"},
        {"91.10", GCode::G91_1, "trailing decimal zeros do not count"},
        {"1.", GCode::G1, "a point without decimals is the whole number"},
        {"54.1", GCode::G54_1, "a decimal code of its own"},
        {"92.4", std::nullopt, "not a known decimal"},
        {"5", std::nullopt, "not a known code"},
        {"", std::nullopt, "no digits"},
        {".1", std::nullopt, "no whole part"},
        {"1A", std::nullopt, "a letter is not part of the number"},
        {"99999999999", std::nullopt, "too large to be a code, without overflow"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        EXPECT_EQ(parseGCode(r.number), r.code) << r.number;
    }
}

// G73 and G89 are the ends of the canned-cycle range tested here, and G80, which turns cycle
// motion off, is outside it. G54.1 and G59.3 count as work systems, while G53 does not.
TEST(ParseGCode, GroupsTheCyclesAndWorkSystems) {
    EXPECT_TRUE(isCannedCycle(GCode::G73));
    EXPECT_TRUE(isCannedCycle(GCode::G89));
    EXPECT_FALSE(isCannedCycle(GCode::G80));
    EXPECT_TRUE(isWorkSystem(GCode::G59_3));
    EXPECT_TRUE(isWorkSystem(GCode::G54_1));
    EXPECT_FALSE(isWorkSystem(GCode::G53));
}

// The end is the index of the first ';' outside comments, or the block's whole length, newline
// included, when there is none. Comments do not nest: in ((a) ; the comment closes at index 3, so
// the ';' at 5 ends the code, and in (a(b)c;) it closes at 4, so the ';' at 6 counts. An unclosed
// comment hides any later ';', which is why (OPEN ; ends at 8.
TEST(FindCodeEnd, StopsAtTheFirstSemicolonOutsideComments) {
    struct Row {
        std::string_view block;
        std::size_t end;
    };
    const Row rows[] = {
        {"G0 Z5. ; clear\n", 7}, {"X5. (a;b) Y2.\n", 14}, {"((a) ;\n", 5}, {"(a) (b;\n", 8},
        {"(a(b)c;)\n", 6},       {"(OPEN ;\n", 8},        {"; all\n", 0},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(findCodeEnd(r.block), r.end) << r.block;
    }
}

TEST(ReadCodeWords, ReadsTheWordsOutsideCommentsInEitherCase) {
    // axes holds where each axis word's letter stands: X at index 7 and z at 21 in this block.
    // names(1) is checked false for the Y inside the comment.
    const CodeWords words = readCodeWords("N1 g01 X1. (G90 Y2.) z-3.");
    EXPECT_EQ(words.motion, GCode::G1);
    EXPECT_FALSE(words.has(GCode::G90)) << "a G90 in a comment is no word";
    EXPECT_EQ(words.axes[0], 7u);
    EXPECT_FALSE(words.names(1)) << "a Y in a comment is no word";
    EXPECT_EQ(words.axes[2], 21u);
    EXPECT_TRUE(words.anyLetter);
    EXPECT_FALSE(readCodeWords("(ONLY A COMMENT) (X1.)").anyLetter);
    // With two X words, the later one at index 4 is the one kept.
    EXPECT_EQ(readCodeWords("X1. X2.").axes[0], 4u) << "the last word of an axis counts";
}

TEST(ReadCodeWords, NamesEachGWordByItsValue) {
    struct Row {
        std::string_view code;
        std::optional<GCode> distance;
        std::optional<GCode> arcCentres;
        const char* why;
    };
    // distance holds the last G90 or G91 of the block and arcCentres the last G90.1 or G91.1, or
    // nothing when the block has none.
    const Row rows[] = {
        {"G91.1 G90 G02 X1.", GCode::G90, GCode::G91_1, "G91.1 is an arc-centre mode, not G91"},
        {"G090.1", std::nullopt, GCode::G90_1, "leading zeros do not count"},
        {"G91G90", GCode::G90, std::nullopt, "the last of a group counts"},
        {"g91 (G90)", GCode::G91, std::nullopt, "lower case is a word; a comment is not"},
        {"G9 0", std::nullopt, std::nullopt, "a blank ends the number"},
        {"G (91)", std::nullopt, std::nullopt, "a G without digits is no code"},
        {"(OPEN G91", std::nullopt, std::nullopt, "a comment never closed runs to the end"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        const CodeWords words = readCodeWords(r.code);
        EXPECT_EQ(words.distance, r.distance) << r.code;
        EXPECT_EQ(words.arcCentres, r.arcCentres) << r.code;
    }
    // ownDistanceMode returns the block's own G90 or G91, the last one winning, and otherwise the
    // mode passed in. G90.1 sets arc centres, not distance, so Incremental stays.
    EXPECT_EQ(ownDistanceMode(readCodeWords("G90 G91 X1."), DistanceMode::Absolute),
              DistanceMode::Incremental);
    EXPECT_EQ(ownDistanceMode(readCodeWords("(G91) X1."), DistanceMode::Absolute),
              DistanceMode::Absolute);
    EXPECT_EQ(ownDistanceMode(readCodeWords("G90.1 X1."), DistanceMode::Incremental),
              DistanceMode::Incremental);
}

TEST(UpdateModalState, TakesEachGroupFromTheBlockAndKeepsTheRest) {
    // One ModalState runs through three blocks, so each check also shows what a later block leaves
    // alone. The plane stays ZX through the second block, which has no plane word, and G80 turns
    // cycle motion back to None.
    ModalState modal;
    updateModalState(readCodeWords("G18 G99 G83 G41 D1"), modal);
    EXPECT_EQ(modal.motion, MotionMode::Cycle);
    EXPECT_EQ(modal.plane, Plane::ZX);
    EXPECT_EQ(modal.retract, RetractMode::RPlane);
    EXPECT_EQ(modal.compensation, CutterCompensation::Left);
    updateModalState(readCodeWords("G80 G43 H1 G55"), modal);
    EXPECT_EQ(modal.motion, MotionMode::None);
    EXPECT_EQ(modal.plane, Plane::ZX);
    EXPECT_EQ(modal.toolLength, ToolLength::Plus);
    EXPECT_EQ(modal.workSystem, GCode::G55);
    updateModalState(readCodeWords("G03 X1. G19 G90.1 G40"), modal);
    EXPECT_EQ(modal.motion, MotionMode::ArcCounter);
    EXPECT_EQ(modal.plane, Plane::YZ);
    EXPECT_EQ(modal.arcCentres, ArcCentreMode::Absolute);
    EXPECT_EQ(modal.compensation, CutterCompensation::Off);
}

TEST(ScanBlock, FindsTheWordsOutsideCommentsAndWhereTheCodeEnds) {
    struct Row {
        std::string_view block;
        std::size_t end;
        std::vector<std::size_t> letters;  // where the words' letters stand
        std::size_t lastOfFirst;           // the first word's last character
        bool openCommentAtEnd;
        const char* why;
    };
    // N and G words are not listed in words. The first row lists X at 3 and Z at 13 but not the N
    // at 0, and x1. G90 lists only the x.
    const Row rows[] = {
        {"N1 X1. (Y2.) Z3.;I4\n", 16, {3, 13}, 5, false, "comment and ; comment words left out"},
        {"X 10. Y-2.\n", 11, {0, 6}, 4, false, "blanks after the letter belong to the word"},
        {"X Y5.\n", 6, {0, 2}, 0, false, "a letter with nothing after it is a word of its own"},
        {"R5. (OPEN X1.\n", 14, {0}, 2, true, "an unclosed comment takes the line end"},
        {"(a) (b;\n", 8, {}, 0, true, "a second comment can be the open one"},
        {"I1.J2.K3.\n", 10, {0, 3, 6}, 2, false, "arc words, no separators"},
        {"x1. G90\n", 8, {0}, 2, false, "a lower-case word is a word"},
        {"X1. (y2.) z3.\n", 14, {0, 10}, 2, false, "lower case in a comment is no word"},
    };
    // The one record is reused for every row, so scanBlock must replace all of it each time.
    // Otherwise a row with fewer words than the row before would show stale spans.
    BlockRecord record;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        scanBlock(r.block, record);
        EXPECT_EQ(record.end, r.end);
        std::vector<std::size_t> letters;
        for (const WordSpan& w : record.words)
            letters.push_back(w.letter);
        EXPECT_EQ(letters, r.letters);
        // lastOfFirst is checked only when a word was found, and rows without words give 0 for it.
        if (!record.words.empty()) {
            EXPECT_EQ(record.words[0].last, r.lastOfFirst);
        }
        EXPECT_EQ(record.openCommentAtEnd, r.openCommentAtEnd);
    }
}
