/*
 * Checks that convertBlock rewrites single blocks for a machine kept in incremental output and
 * updates the conversion state, using tables of blocks, and that it agrees with convertBlockExact
 * on random blocks. runCases builds a fresh ConversionState for each case, converts into an
 * in-memory output, and compares the bytes written, the distance mode and the X, Y and Z position.
 * randomBlock assembles blocks from codes, comments and malformed numbers for both the agreement
 * test and the read-ahead test. The last test converts the same program of several megabytes once
 * from memory and once from a file read ahead, and requires identical output.
 */
#include "conversion/blockLoop.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/memoryOutput.h"
#include "support/tempFile.h"
#include "textio/textInput.h"
#include "textio/textOutput.h"

namespace {

// One-letter aliases keep each case row short.
constexpr DistanceMode A = DistanceMode::Absolute;
constexpr DistanceMode I = DistanceMode::Incremental;

// One case: the distance mode and position before, the block's bytes, the exact bytes expected
// out, and the mode and position expected after; why is shown by SCOPED_TRACE when a check fails.
struct BlockCase {
    DistanceMode modeBefore;
    Position before;
    const char* block;
    const char* output;  // line feeds shown as written: CR LF
    DistanceMode modeAfter;
    Position after;
    const char* why;
};

// Each case gets a fresh state and output, so no case sees another case's position or bytes; after
// conversion only X, Y and Z of the current position are checked.
void runCases(const BlockCase* cases, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const BlockCase& c = cases[i];
        SCOPED_TRACE(c.why);
        ConversionState state;
        state.output = DistanceMode::Incremental;  // the machine is in G91 mid-program
        state.distance = c.modeBefore;
        // The current and machine positions start equal, at the case's point.
        state.current = state.machine = c.before;
        TextOutput out = memoryOutput();
        std::string bytes = c.block;
        Block block{bytes.data(), bytes.size()};
        convertBlock(block, state, out);
        EXPECT_EQ(written(out), c.output);
        EXPECT_EQ(state.distance, c.modeAfter);
        EXPECT_EQ(state.current.x, c.after.x);
        EXPECT_EQ(state.current.y, c.after.y);
        EXPECT_EQ(state.current.z, c.after.z);
    }
}

// Worked cases: "N5 x10. X5." from 0 writes x10. and then X-5., since each word is measured from
// the one before, and it ends at 5. "X1." from X1 is a zero move, so its word is dropped, and with
// no G left the line ends with G91. "%" alone as the last line writes nothing.
TEST(ConvertBlock, MotionAndVerbatimBlocks) {
    const BlockCase cases[] = {
        {A, {0, 0, 0}, "x10. y20.\n", "x10. y20.\r\n", A, {10, 20, 0}, "lower case is a word"},
        {A,
         {0, 0, 0},
         "N5 x10. X5.\n",
         "N5 x10. X-5.\r\n",
         A,
         {5, 0, 0},
         "either case converts, each word keeps its case"},
        {A, {0, 0, 0}, "G90 X1. G90\n", "G91 X1. G90\r\n", A, {1, 0, 0}, "only the first G90"},
        {I, {0, 0, 0}, "G90 G91 X2.\n", "G91 G91 X2.\r\n", A, {2, 0, 0}, "G90 wins over G91"},
        {I,
         {1, 1, 1},
         "G90 G28 X0 Y0\n",
         "G90 G28 X0 Y0\r\nG91\r\n",
         A,
         {1, 1, 1},
         "G28 is copied and runs in its G90; G91 puts the machine back after it"},
        {A, {1, 1, 1}, "G91 G28 Z0", "G91 G28 Z0", I, {1, 1, 1}, "G28 with G91 is just copied"},
        {A,
         {1, 1, 1},
         "G28 (G90) Z0\n",
         "G90\r\nG28 (G90) Z0\r\nG91\r\n",
         A,
         {1, 1, 1},
         "a G90 in a comment selects nothing; G28 runs in the absolute mode in force"},
        {A,
         {1, 1, 1},
         "(HOME) G90 G30 Z0",
         "(HOME) G90 G30 Z0\r\nG91\r\n",
         A,
         {1, 1, 1},
         "a line that begins with a comment is copied, its G90 undone on a line of its own"},
        {I,
         {0, 0, 0},
         "N1 (SET G90) G90 X5.\n",
         "N1 (SET G90) G91 X5.\r\n",
         A,
         {5, 0, 0},
         "the G90 the control reads becomes G91, not the one in the comment"},
        {I,
         {0, 0, 0},
         "N10 (G90) X5.\n",
         "N10 (G90) X5.\r\n",
         I,
         {5, 0, 0},
         "a G90 only in a comment selects nothing and is copied as it stands"},
        {A,
         {1, 1, 1},
         "G10 L2 P1 X0 Y0 Z0\n",
         "G90\r\nG10 L2 P1 X0 Y0 Z0\r\nG91\r\n",
         A,
         {1, 1, 1},
         "G10 sets an offset in the absolute mode it was written in, and moves nothing"},
        {A,
         {30, -2.25, -5},
         "G92 X0 Y0 Z0\n",
         "G90\r\nG92 X0 Y0 Z0\r\nG91\r\n",
         A,
         {0, 0, 0},
         "a G92 block in the body is copied in G90 and sets the position"},
        {A, {0, 0, 0}, "X1.\n", "X1.\r\n", A, {1, 0, 0}, "a word was written: plain line end"},
        {A, {1, 0, 0}, "X1.\n", "G91\r\n", A, {1, 0, 0}, "no word and no G: G91 ends the line"},
        {A, {1, 0, 0}, "G01 X1.\n", "G01 \r\n", A, {1, 0, 0}, "a G keeps the plain line end"},
        {A, {1, 0, 0}, "X1. (G)\n", " (G)\r\n", A, {1, 0, 0}, "a G in a comment counts too"},
        {A,
         {0, 0, 0},
         "X2. (OPEN\n",
         "X2. (OPEN\r\n",
         A,
         {2, 0, 0},
         "an open comment takes the line feed"},
        {A, {0, 0, 0}, "X2.", "X2.", A, {2, 0, 0}, "no line feed: no line end written"},
        {A, {0, 0, 0}, "\n", "", A, {0, 0, 0}, "an empty line is dropped"},
        {A, {0, 0, 0}, "%", "", A, {0, 0, 0}, "a last line of one character is dropped"},
    };
    runCases(cases, std::size(cases));
}

// The zero byte after "X1." is passed through, the Y word after it is still read, and the line
// feed still becomes CR LF.
TEST(ConvertBlock, ZeroBytesAreOrdinaryCharacters) {
    ConversionState state;
    state.output = DistanceMode::Incremental;
    TextOutput out = memoryOutput();
    // The length argument keeps the zero byte; without it the string would stop at "X1.".
    std::string bytes("X1.\0 Y2.\n", 9);
    Block block{bytes.data(), bytes.size()};
    convertBlock(block, state, out);
    EXPECT_EQ(written(out), std::string("X1.\0 Y2.\r\n", 10));
    EXPECT_EQ(state.current.y, 2.0);
}

// Only the code before a ; outside parentheses is read. "X5. (a;b) Y2." from (1,0,0) writes X4.
// and reaches Y 2, while "X5. ; stay" from X5 drops its zero move and puts G91 before the ;.
TEST(ConvertBlock, SemicolonCommentsAreCopiedNotRead) {
    const BlockCase cases[] = {
        {A,
         {0, 0, 0},
         ";PYCAM Y comment\n",
         ";PYCAM Y comment\r\n",
         A,
         {0, 0, 0},
         "a comment line moves nothing"},
        {A,
         {0, 0, 0},
         "G90 X1. ; to X10 in G90\n",
         "G91 X1. ; to X10 in G90\r\n",
         A,
         {1, 0, 0},
         "only the code before the ; is read"},
        {A,
         {1, 0, 0},
         "X5. (a;b) Y2.\n",
         "X4. (a;b) Y2.\r\n",
         A,
         {5, 2, 0},
         "a ; inside parentheses is ordinary"},
        {A, {5, 2, 0}, "X5. ; stay\n", " G91; stay\r\n", A, {5, 2, 0}, "G91 goes before the ;"},
        {A, {5, 2, 0}, "X5. ; G", " ; G", A, {5, 2, 0}, "no line feed: no line end rule"},
        {A, {0, 0, 0}, "G0 Z5. ; clear\n", "G0 Z5. ; clear\r\n", A, {0, 0, 5}, "a G before it"},
        {A,
         {0, 0, 0},
         "G54 ; X9\n",
         "G54 ; X9\r\n",
         A,
         {0, 0, 0},
         "a work offset's letters after ; are not read"},
    };
    runCases(cases, std::size(cases));
}

// Worked cases: in "G56 X100 Y50. G90", X100 has no point and ends at 0.1 while Y50. ends at 50.
// "G55 X100. Y50." in G91 from (10,20,5) is copied, and the position moves by the increments to
// (110,70,5). In absolute mode, a block with coordinates but no G90 is wrapped in G90 and G91
// lines.
TEST(ConvertBlock, WorkOffsetBlocksKeepPositionAndModeInStep) {
    const BlockCase cases[] = {
        {A,
         {10, 20, 5},
         "G54 G90 X0 Y0\n",
         "G54 G90 X0 Y0\r\nG91\r\n",
         A,
         {0, 0, 5},
         "G90: G91 follows, the letters set the position"},
        {I,
         {10, 20, 5},
         "G55 X100. Y50.\n",
         "G55 X100. Y50.\r\n",
         I,
         {110, 70, 5},
         "another work system in G91: copied; every axis is lost and moves by its increment"},
        {A,
         {10, 20, 5},
         "G56 X100 Y50. G90\n",
         "G56 X100 Y50. G90\r\nG91\r\n",
         A,
         {0.1, 50, 5},
         "the unit rule applies"},
        {A,
         {10, 20, 5},
         "G54 G90 G91 X5.\n",
         "G54 G90 G91 X5.\r\nG91\r\n",
         I,
         {15, 20, 5},
         "G91 after G90 decides"},
        {A,
         {10, 20, 5},
         "G54 (X AXIS ZERO)\n",
         "G54 (X AXIS ZERO)\r\n",
         A,
         {10, 20, 5},
         "letters in a comment are no words"},
        {A, {10, 20, 5}, "G53 G90 Z0\n", "G53 G90 Z0\r\nG91\r\n", A, {10, 20, 5}, "G53 loses Z"},
        {I, {10, 20, 5}, "G54.1 P2 X0\n", "G54.1 P2 X0\r\n", I, {10, 20, 5}, "G54.1 contains G54"},
        {A,
         {10, 20, 5},
         "G54 x1.\n",
         "G90\r\nG54 x1.\r\nG91\r\n",
         A,
         {1, 20, 5},
         "lower case counts"},
        {A, {10, 20, 5}, "G28 G91 Z0\n", "G28 G91 Z0\r\n", I, {10, 20, 5}, "G28 runs in its G91"},
        {A, {10, 20, 5}, "(G90 X0 Y0)\n", "(G90 X0 Y0)\r\n", A, {10, 20, 5}, "nor a comment line"},
        {A,
         {10, 20, 5},
         "G54 G90 X5.",
         "G54 G90 X5.\r\nG91\r\n",
         A,
         {5, 20, 5},
         "no line feed: one goes before G91"},
        {A,
         {10, 10, 50},
         "G00 G54 X-1. Y-1.\n",
         "G90\r\nG00 G54 X-1. Y-1.\r\nG91\r\n",
         A,
         {-1, -1, 50},
         "coordinates without G90 in absolute mode are wrapped in G90/G91"},
        {A,
         {10, 10, 50},
         "G00 G54 X-1.",
         "G90\r\nG00 G54 X-1.\r\nG91\r\n",
         A,
         {-1, 10, 50},
         "wrapped, also without a line feed"},
        {I,
         {10, 10, 50},
         "G00 G54 X-1. Y-1.\n",
         "G00 G54 X-1. Y-1.\r\n",
         I,
         {9, 9, 50},
         "in incremental mode the block is copied"},
        {A,
         {10, 10, 50},
         "G91 G54 X-1.\n",
         "G91 G54 X-1.\r\n",
         I,
         {9, 10, 50},
         "a block with G91 is copied"},
        {A, {10, 10, 50}, "G54\n", "G54\r\n", A, {10, 10, 50}, "no coordinates: just copied"},
    };
    runCases(cases, std::size(cases));
}

// Blocks put together from the pieces programs are made of, right and wrong: every code that
// changes a block's kind or mode, comments of both kinds, arcs, odd numbers, no line feed.
std::string randomBlock(std::mt19937_64& rng) {
    // Codes that change a block's kind or mode sit beside bare letters, comments of both kinds, a
    // lone CR, a zero byte, and G9 and G911, which share their first characters with G90 and G91.
    static const std::vector<std::string> pieces = {"G01",     "G00",   "G90",
                                                    "G91",     "G92",   "G28",
                                                    "G30",     "G2",    "G03",
                                                    "G18",     "K",     "G10",
                                                    "G54",     "G54.1", "G9",
                                                    "N10",     "F100",  "M08",
                                                    "X",       "Y",     "Z",
                                                    "I",       "J",     "R",
                                                    "x1.",     " ",     " ",
                                                    "(X G90)", "(OPEN", "(G54 SETUP)",
                                                    "; note",  "\r",    std::string(1, '\0'),
                                                    "G",       "G911"};
    // The numbers are well formed, malformed, empty, oddly signed, very long or with many
    // decimals; one follows each single capital letter.
    static const std::vector<std::string> numbers = {
        "12.345",  "-0.5",    "100",      "100.",
        "0",       "-0",      ".5",       "1.2.3",
        "5-3",     "",        "-",        "+5.",
        " 7",      "0.0004",  "2.999995", "123456789012345678901",
        "-117.75", "12.3456", "-0.00005", "1.2345678",
        "10.50000"};
    std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
    std::uniform_int_distribution<std::size_t> number(0, numbers.size() - 1);
    std::string block;
    // One to seven pieces per block, each picked uniformly.
    const int count = std::uniform_int_distribution<int>(1, 7)(rng);
    for (int i = 0; i < count; ++i) {
        const std::string& p = pieces[piece(rng)];
        block += p;
        // Each single capital letter, "G" and "K" included, takes a number, so "G" may become
        // "G-0" or "G100", and "X" may become "X1.2.3".
        if (p.size() == 1 && p[0] >= 'A' && p[0] <= 'Z') block += numbers[number(rng)];
    }
    // On average one block in eight has no line feed.
    if (rng() % 8 != 0) block += '\n';
    return block;
}

// The one-pass shortcut must write what the general path writes and leave the same state,
// and must leave no trace when it hands a block over.
TEST(ConvertBlock, CommonMotionPathAgreesWithGeneralPath) {
    // A fixed seed repeats the same 100,000 blocks on every run.
    std::mt19937_64 rng(5);
    std::uniform_int_distribution<int> thousandths(-200'000, 200'000);
    TextOutput quickOut = memoryOutput();
    TextOutput generalOut = memoryOutput();
    for (int i = 0; i < 100'000; ++i) {
        const std::string text = randomBlock(rng);
        ConversionState start;
        // The distance mode, the decimal point setting and the motion mode are drawn at random for
        // each block.
        start.distance = rng() % 2 ? DistanceMode::Absolute : DistanceMode::Incremental;
        start.decimalPoint = rng() % 2;
        static constexpr MotionMode kMotions[] = {MotionMode::Rapid, MotionMode::Linear,
                                                  MotionMode::ArcClockwise, MotionMode::ArcCounter};
        start.modal.motion = kMotions[rng() % 4];
        // Positions are whole thousandths within ±200; current and machine differ by 0.0004 in Y
        // and Z, so both paths start from positions that disagree slightly.
        start.current = {thousandths(rng) / 1000.0, thousandths(rng) / 1000.0, 0.0004};
        start.machine = {start.current.x, start.current.y + 0.0004, 0.0};
        if (rng() % 4 == 0) {  // at the origin, where a tiny arc's words may come out empty
            start.current = {0.0, 0.0, 0.0};
            start.machine = {0.0004, 0.0, -0.0001};
        }
        // The output mode is incremental three times in four and absolute otherwise.
        start.output = rng() % 4 != 0 ? DistanceMode::Incremental : DistanceMode::Absolute;
        ConversionState quick = start;
        ConversionState general = start;
        // Resetting size empties both buffers for the next block without allocating them again.
        quickOut.size = generalOut.size = 0;
        // Each path converts its own copy of the text, so nothing one path writes into its bytes
        // reaches the other.
        std::string quickBytes = text;
        std::string generalBytes = text;
        Block quickBlock{quickBytes.data(), quickBytes.size()};
        Block generalBlock{generalBytes.data(), generalBytes.size()};
        convertBlock(quickBlock, quick, quickOut);
        convertBlockExact(generalBlock, general, generalOut);
        SCOPED_TRACE(text);
        // ASSERT stops at the first block on which the paths disagree, and SCOPED_TRACE prints
        // that block.
        ASSERT_EQ(written(quickOut), written(generalOut));
        ASSERT_EQ(quick.distance, general.distance);
        ASSERT_EQ(quick.wordWritten, general.wordWritten);
        ASSERT_EQ(quick.modal.motion, general.modal.motion);
        for (char axis : {'X', 'Y', 'Z'}) {
            ASSERT_EQ(quick.current.axis(axis), general.current.axis(axis));
            ASSERT_EQ(quick.machine.axis(axis), general.machine.axis(axis));
        }
    }
}

// A file is read ahead, and the words of its common blocks are read on the reading thread while
// the blocks before them are converted: the output must be the one a conversion of the same bytes
// read without that thread gives. Mostly plain raster blocks (the thread's work), with random
// blocks of every kind among them, CR LF ends, and more chunks than are read ahead at a time.
TEST(ConvertBlocks, WordsReadAheadGiveTheSameOutput) {
    std::mt19937_64 rng(11);
    std::string program;
    // For i = 1500 a raster line reads "G1 X523.500 Y-0.25 Z1.5", since 1500 % 977 = 523 and 1500
    // % 1000 = 500. One block in four is random instead, and blocks are added until the program
    // passes 3,000,000 bytes.
    for (int i = 0; program.size() < 3'000'000; ++i) {
        std::string block = rng() % 4 == 0 ? randomBlock(rng)
                                           : "G1 X" + std::to_string(i % 977) + "." +
                                                 std::to_string(i % 1000) + " Y-0.25 Z1.5\n";
        // Random blocks may lack a line feed, so one is added to keep every block on its own line.
        if (block.empty() || block.back() != '\n') block += '\n';
        if (rng() % 5 == 0) {  // "...\n" -> "...\r\n"
            block.back() = '\r';
            block += '\n';
        }
        program += block;
    }
    // Both runs share this conversion: a fresh state with incremental output, output written to a
    // temporary file, convertBlocks run until End, both streams closed, and the file's bytes
    // returned.
    auto convert = [](TextInput& in) {
        TempFile output;
        TextOutput out;
        EXPECT_TRUE(openTextOutput(out, output.name()));
        ConversionState state;
        state.output = DistanceMode::Incremental;
        Block block;
        EXPECT_EQ(convertBlocks(in, out, block, state, false), ReadResult::End);
        EXPECT_TRUE(closeTextOutput(out));
        closeTextInput(in);
        return output.contents();
    };
    TempFile input(program);
    TextInput readAhead;
    ASSERT_TRUE(openTextInput(readAhead, input.name()));
    // The file must be read ahead; otherwise both conversions would take the same path and the
    // comparison would prove nothing.
    ASSERT_TRUE(readAhead.ahead);
    TextInput inMemory;
    openMemoryInput(inMemory, program);
    // The in-memory conversion serves as the reference.
    const std::string expected = convert(inMemory);
    // An empty or cut-short reference could still match, so it must be larger than half the input.
    EXPECT_GT(expected.size(), program.size() / 2);
    EXPECT_EQ(convert(readAhead), expected);
}

}  // namespace
