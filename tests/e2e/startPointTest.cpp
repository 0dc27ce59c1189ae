// Runs without -s: the header copied up to the mode block, the start point from its G92 words
// or from the three prompts.
#include <gtest/gtest.h>

#include "support/runCase.h"

namespace {

// Each prompt is printed after a line feed. kPrompts is the whole console text when all three axes
// are asked for, in X, Y, Z order.
const std::string kX = "\nINPUT START-X: ";
const std::string kY = "\nINPUT START-Y: ";
const std::string kZ = "\nINPUT START-Z: ";
const std::string kPrompts = kX + kY + kZ;
const std::string kWarning = "Warning:in input file the location of G92/G90/G91 maybe wrong!\n";
// Printed once the console input ends before every prompt has an answer; the run then ends with
// status 1.
const std::string kNoStart = "ERROR: no start point given\n";

// Builds one row: in.nc converted to out.nc with only the decimal-point option (-d, or -n when
// given) and no -s. The start point therefore comes from a G92 block or from the prompts, and
// `answers` is what the console types in.
RunCase convert(const char* why, const std::string& input, const std::string& answers,
                const std::string& console, int status, const std::string& output,
                const char* mode = "-d") {
    return {why,    {"in.nc", "out.nc", mode}, answers, {{"in.nc", input}}, console,
            status, {{"out.nc", output}}};
}

// Worked number: with the answers 5. 5. 5., the mode block G91 G28 Z0 is copied, and the G90 X1.
// after it converts to G91 X-4. (1 - 5).
TEST(StartPoint, HeaderAndModeBlock) {
    // Header lines up to the mode block are copied as they stand, and an empty line is dropped. A
    // G90 or G92 inside parentheses makes no line a mode block.
    const RunCase cases[] = {
        convert("header copied, empty line dropped, mode block converted after the prompts",
                "%\n\nO1000\n(MAIN)\nG90 G00 X0 Y0\n", "0 0 100.\n", kPrompts, 0,
                "%\r\nO1000\r\n(MAIN)\r\nG91 G00  \r\n"),
        convert("a first block that is the mode block: nothing before it", "G90 X1.\nX3.\n",
                "0\n0\n0\n", kPrompts, 0, "G91 X1.\r\nX2.\r\n"),
        convert("comment lines with G90 or G92 stay header blocks",
                "(G92 X1 Y1 Z1)\n(G90 X5.)\nG90 X1.\n", "0 0 0", kPrompts, 0,
                "(G92 X1 Y1 Z1)\r\n(G90 X5.)\r\nG91 X1.\r\n"),
        convert(
            "codes in a comment select nothing: (G54 G90) is a header line without G91 after it",
            "(G54 G90)\nG90 X1.\n", "0 0 0", kPrompts, 0, "(G54 G90)\r\nG91 X1.\r\n"),
        convert("N10 (G90) ends the header as the mode block, is copied and selects nothing",
                "N10 (G90)\nX1.\n", "0 0 0", kPrompts, 0, "N10 (G90)\r\nG91\r\nX1.\r\n"),
        convert("G91 G28 Z0 is the mode block and is copied", "G91 G28 Z0\nG90 X1.\n", "5. 5. 5.",
                kPrompts, 0, "G91 G28 Z0\r\nG91 X-4.\r\n"),
        convert("reference returns, work offsets and comments pass the header",
                "G28 X0 Y0 Z0\nG53 Z0\nN5 X10. (CLEAR)\nG10 L2 P1 X0 Y0\n;PYCAM Y\n"
                "G90 X1.\n",
                "0 0 0", kPrompts, 0,
                "G28 X0 Y0 Z0\r\nG53 Z0\r\nN5 X10. (CLEAR)\r\nG10 L2 P1 X0 Y0\r\n"
                ";PYCAM Y\r\nG91 X1.\r\n"),
        convert("coordinates in the header stop the run; the output keeps what came before",
                "%\nO1\nX10. Y10.\nG90 X1.\n", "", kWarning, 1, "%\r\nO1\r\n"),
        convert("lower-case coordinates in the header stop the run too", "%\nx10.\nG90 X1.\n", "",
                kWarning, 1, "%\r\n"),
        convert("a lower-case mode block, and a comment before its words",
                "(START) g90 g0 x1.\nx2.\n", "0 0 0", kPrompts, 0, "(START) g91 g0 x1.\r\nx1.\r\n"),
        convert("no mode block at all: status 1, no message, the header copied", "%\nO1\n\nM30\n",
                "", "", 1, "%\r\nO1\r\nM30\r\n"),
        convert("a mode block that is the last line without a line feed is converted", "%\nG90 X5.",
                "0 0 0", kPrompts, 0, "%\r\nG91 X5."),
        convert("a comment line without a line feed that names G54 and G90 is copied alone",
                "(G54 G90)", "", "", 1, "(G54 G90)"),
    };
    for (const RunCase& c : cases)
        checkRun(c);
}

// In decimal-point mode a word without a point is read in thousandths. So Z100 sets Z at 0.1, and
// Z0 then gives Z-0.100, while under -n it gives Z-100. X0 against X-10.5 gives X10.500.
TEST(StartPoint, FromTheG92Block) {
    // A missing axis is asked for alone: G92 X1. Y2. with the answer 10. makes Z5. come out as
    // Z-5. (5 - 10).
    const RunCase cases[] = {
        // A G92 block without G90 leaves a control in G90: G91 comes before the first increment.
        convert("G92 with and without points, decimal-point mode", "G92X-10.5Y.5Z100\nX0 Y0 Z0\n",
                "", "", 0, "G92X-10.5Y.5Z100\r\nG91\r\nX10.500 Y-0.500 Z-0.100\r\n"),
        convert("the same without decimal-point mode", "G92X-10.5Y.5Z100\nX0 Y0 Z0\n", "", "", 0,
                "G92X-10.5Y.5Z100\r\nG91\r\nX10.500 Y-0.500 Z-100\r\n", "-n"),
        convert("each letter's first word outside the comments counts",
                "G92 (SET XYZ) X1. Y2. Z3.\nX1. Y1. Z1.\n", "", "", 0,
                "G92 (SET XYZ) X1. Y2. Z3.\r\nG91\r\n Y-1. Z-2.\r\n"),
        convert("blanks and a plus sign belong to the G92 words", "G92 X 10. Y+2. Z0\nX15.\n", "",
                "", 0, "G92 X 10. Y+2. Z0\r\nG91\r\nX5.\r\n"),
        convert("a G92 block with G90 is followed by G91, so increments are increments",
                "G90 G92 X0 Y0 Z100.\nZ5.\n", "", "", 0, "G90 G92 X0 Y0 Z100.\r\nG91\r\nZ-95.\r\n"),
        convert("only the code before a ; comment gives the start point",
                "G92 X0 Y0 Z0 ; Z is the top\nZ5.\n", "", "", 0,
                "G92 X0 Y0 Z0 ; Z is the top\r\nG91\r\nZ5.\r\n"),
        convert("a missing axis is asked for", "G92 X1. Y2.\nZ5.\n", "10.\n", kZ, 0,
                "G92 X1. Y2.\r\nG91\r\nZ-5.\r\n"),
        convert("missing axes are asked in order", "G92 Y2.\nX5. Z5.\n", "1. 2.", kX + kZ, 0,
                "G92 Y2.\r\nG91\r\nX4. Z3.\r\n"),
    };
    for (const RunCase& c : cases)
        checkRun(c);
}

// Answers are read as numbers separated by blanks, across lines. Empty lines are skipped, a text
// that is no number counts as 0, and if the input ends first, only the header is written. With 1.
// 2. 3., the block G90 X5. Y5. Z5. gives X4. Y3. Z2.
TEST(StartPoint, FromThePrompts) {
    // One header line, then the mode block; every row below shares it.
    const std::string program = "%\nG90 X5. Y5. Z5.\n";
    const RunCase cases[] = {
        convert("one line answers all three prompts", program, "1. 2. 3.\n", kPrompts, 0,
                "%\r\nG91 X4. Y3. Z2.\r\n"),
        convert("Enter alone answers nothing", program, "\n\n1.\n\n2.\n3.\n", kPrompts, 0,
                "%\r\nG91 X4. Y3. Z2.\r\n"),
        convert("an answer that is no number gives 0", program, "X10. 0 0\n", kPrompts, 0,
                "%\r\nG91 X5. Y5. Z5.\r\n"),
        convert("the console ends before the Y answer", program, "1.\n", kX + kY + kNoStart, 1,
                "%\r\n"),
        convert("the console ends at once", program, "", kX + kNoStart, 1, "%\r\n"),
        convert("the console ends at a G92 block's missing axis", "G92 X1. Y2.\nZ5.\n", "",
                kZ + kNoStart, 1, "G92 X1. Y2.\r\n"),
    };
    for (const RunCase& c : cases)
        checkRun(c);
}

}  // namespace
