// Programs beyond literal three-axis code, converted with "-n -s 0,0,0": axes beyond X, Y and Z,
// changes of unit, parameters and expressions, and the flow of both dialects (LinuxCNC's O-words,
// the Fanuc style's macro statements and subprogram calls), then literal programs whose comments,
// canned cycles, mixed decimals and full circles once sent the tool elsewhere. Each row gives the
// output's bytes and the note on standard error; where kovren-check decides such a pair today, its
// verdict must be "agree".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/runProgram.h"

namespace {

// Describes one conversion case; every row of a TEST's array goes through checkRows in order, so
// one failing row does not stop the rows after it from being checked.
struct LanguageRow {
    // Handed to SCOPED_TRACE, so each failure message names the row it came from.
    const char* why;
    // checkRows puts "\n" after every entry, the last one too, so the source file always ends with
    // a line feed.
    std::vector<std::string> source;  // one block a line, each written with "\n"
    // Joined with "\r\n" after every entry, the last one included, and compared byte for byte with
    // out.nc, so spacing and decimals must match exactly.
    std::vector<std::string> output;  // one line each, each written with "\r\n"
    // Compared whole with the converter's standard error: "" means no note may appear, and each
    // note line carries its own trailing "\n".
    const char* note;                 // standard error
    // When false, the check program is not run for this row; the conversion itself is still
    // checked.
    bool checked;                     // kovren-check decides the pair: it must agree
};

// For each row, writes the source as in.nc, runs the converter into out.nc with the fixed options,
// and checks exit status, console, note and output bytes; then, for checked rows only, runs the
// check program on the same pair. Rows are read by index up to `count`, which callers take from
// std::size of their array.
void checkRows(const LanguageRow* rows, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const LanguageRow& row = rows[i];
        // Several rows share one TEST, so the trace is what tells which row a failure belongs to.
        SCOPED_TRACE(row.why);
        // Declared inside the loop, so each row gets a new ScratchDir, and in.nc and out.nc are
        // written per row.
        ScratchDir dir;
        // Built from row.source: {"G90 G21", "M30"} becomes "G90 G21\nM30\n", 12 bytes.
        std::string source;
        for (const std::string& line : row.source)
            source += line + "\n";
        // Built from row.output with CR LF endings: {"G91 G21", "M30"} becomes "G91
        // G21\r\nM30\r\n".
        std::string output;
        for (const std::string& line : row.output)
            output += line + "\r\n";
        dir.write("in.nc", source);
        // Every row uses the same options, so the expected outputs below all depend on "-n -s
        // 0,0,0".
        const std::vector<std::string> options = {"-n", "-s", "0,0,0"};
        // File names come first and the options after them: the call gets in.nc, out.nc, -n, -s,
        // 0,0,0.
        std::vector<std::string> args = {"in.nc", "out.nc"};
        args.insert(args.end(), options.begin(), options.end());
        // The converter runs in the row's directory, so the relative names in.nc and out.nc
        // resolve there.
        const RunResult converted = runProgram(KOVREN_BINARY, dir, args);
        // Status 0 is expected even when blocks are kept absolute: those cases produce a note, not
        // a failing exit.
        EXPECT_EQ(converted.status, 0);
        // Nothing may reach the console; every message a row expects is in `note`.
        EXPECT_EQ(converted.console, "");
        EXPECT_EQ(converted.errors, row.note);
        EXPECT_EQ(dir.read("out.nc"), output);
        // Unchecked rows end here, after their conversion checks.
        if (!row.checked) continue;
        // The check program gets the same arguments, so it reads the source and the converted file
        // under the same options the conversion used.
        const RunResult check = runProgram(KOVREN_CHECK_BINARY, dir, args);
        // Exit status 0 is taken as the check agreeing; its console text is printed on failure to
        // show the report.
        EXPECT_EQ(check.status, 0) << check.console;
    }
}

// A, B, C (degrees) and U, V, W are axes like X, Y and Z; each is unknown until its first word
// in absolute mode, which is written as read.
TEST(BeyondLiteralCode, OtherAxesAreAxes) {
    // Worked case from the first row: A0. to A90. to A180. gives A90 twice, and X10. to X20. to
    // X30. gives X10 twice. In the U/V/W row, W2. then W-1. gives W-3, while "G1 U3. V4." stays
    // absolute because V appears there for the first time, which makes two blocks kept absolute.
    const LanguageRow rows[] = {
        {"a fourth axis: A turns by the plain difference of its written values",
         {"G90 G21", "G0 X10. Y10. Z5. A0.", "G1 X20. A90. F100", "G1 X30. A180.", "M30"},
         {"G91 G21", "G90", "G0 X10. Y10. Z5. A0.", "G91", "G1 X10 A90 F100", "G1 X10 A90", "M30"},
         "kovren: 1 block kept absolute: first positions of axes beyond X, Y and Z, first at line "
         "2\n",
         true},
        {"U, V and W are linear axes, converted like X; each is unknown until its first absolute "
         "word",
         {"G90 G21", "G0 X0 Y0 Z5. U1. W2.", "G1 U3. V4. F100", "W-1.", "M30"},
         {"G91 G21", "G90", "G0 X0 Y0 Z5. U1. W2.", "G1 U3. V4. F100", "G91", "W-3", "M30"},
         "kovren: 2 blocks kept absolute: first positions of axes beyond X, Y and Z, first at line "
         "2\n",
         true},
        {"a work system change loses A as well, and its next absolute word anchors it again",
         {"G90 G21", "G0 X0 Y0 Z5. A10.", "G55 X1. Y1.", "G0 Z5.", "A20.", "A30.", "M30"},
         {"G91 G21", "G90", "G0 X0 Y0 Z5. A10.", "G55 X1. Y1.", "G91", "G90", "G0 Z5.", "G91",
          "G90", "A20.", "G91", "A10", "M30"},
         "kovren: 1 block kept absolute: first positions of axes beyond X, Y and Z, first at line "
         "2\n",
         true},
    };
    // Three rows, all checked.
    checkRows(rows, std::size(rows));
}

// A G20 or G21 that changes the unit in force makes every axis unknown.
TEST(BeyondLiteralCode, AUnitChangeLosesEveryAxis) {
    // The first row's source has no G90, yet the expected output starts with a G91 block of its
    // own. After G20, "X1." is copied between G90 and G91, and "X2." then becomes X1.
    const LanguageRow rows[] = {
        {"a unit change loses every axis: the next absolute word of each anchors it in inches",
         {"G21 G0 X10.", "G20", "G1 X1. F10.", "X2.", "M30"},
         {"G91", "G21 G0 X10", "G20", "G90", "G1 X1. F10.", "G91", "X1", "M30"},
         "kovren: 1 block kept absolute: positions after a change of unit, first at line 3\n",
         true},
        {"a unit stated again is no change",
         {"G21 G90", "G0 X10. Y1.", "G21", "G1 X12. F100", "M30"},
         {"G21 G91", "G0 X10 Y1", "G21", "G1 X2 F100", "M30"},
         "",
         true},
    };
    // Both rows are checked; the second expects an empty note because repeating G21 changes
    // nothing.
    checkRows(rows, std::size(rows));
}

// A block whose axis word is a parameter or an expression is written as read in its own mode;
// its computed axes are lost, its literal ones known.
TEST(BeyondLiteralCode, ParametersKeepTheirBlocksAbsolute) {
    // In the Fanuc-style row, "X[#1+5]" stays as read under G90, while "Y20." becomes "Y10"
    // because Y is still known from "Y10.". The X at "X30." is lost, so that block is kept
    // absolute too. The row with a parameter only in F is not checked.
    const LanguageRow rows[] = {
        {"a numbered parameter and an expression in an axis word (Fanuc style)",
         {"#1=20.", "G90 G0 X#1 Y10.", "G1 X[#1+5] F100", "Y20.", "X30.", "M30"},
         {"#1=20.", "G90 G0 X#1 Y10.", "G1 X[#1+5] F100", "G91", "Y10", "G90", "X30.", "M30"},
         "kovren: 3 blocks kept absolute: parameters in axis words, first at line 2\n",
         true},
        {"named parameters, a negated one and a function (LinuxCNC)",
         {"G90 G21 F100", "#<depth>=-2.", "G0 X1. Y1. Z5.", "G1 Z#<depth>", "X-#<depth> Y3.",
          "X ABS[-4] Y4.", "Z5.", "X0", "M30"},
         {"G91 G21 F100", "#<depth>=-2.", "G0 X1 Y1 Z5", "G90", "G1 Z#<depth>", "X-#<depth> Y3.",
          "X ABS[-4] Y4.", "Z5.", "X0", "M30"},
         "kovren: 5 blocks kept absolute: parameters in axis words, first at line 4\n",
         true},
        {"a parameter beside literal axis words: the block is written as read, its X and Y known",
         {"G90 G21", "G0 X1. Y1. Z1.", "G1 X2. Y2. F#<_feed>", "X3.", "M30"},
         {"G91 G21", "G0 X1 Y1 Z1", "G90", "G1 X2. Y2. F#<_feed>", "G91", "X1", "M30"},
         "kovren: 1 block kept absolute: parameters beside axis words, first at line 3\n",
         false},
        {"a parameter in an incremental block: copied as it stands in G91, its axis lost",
         {"G90 G21", "G0 X1. Y1. Z1.", "G91 G1 X#1 Y1. F100", "Y1.", "G90 X5.", "Y5.", "M30"},
         {"G91 G21", "G0 X1 Y1 Z1", "G91 G1 X#1 Y1. F100", "Y1", "G90 X5.", "G91", "Y2", "M30"},
         "kovren: 2 blocks kept absolute: parameters in axis words, first at line 3\n",
         true},
    };
    // Four rows; only the parameter-beside-axis-words row skips the check program.
    checkRows(rows, std::size(rows));
}

// O-word loops, branches and subprograms: copied as read with the source's mode restored, every
// axis lost after them; where the mode after cannot be known, the rest is copied as read.
TEST(BeyondLiteralCode, LinuxCncFlowIsCopiedAsRead) {
    // Expected bytes are exact, so forms such as "G0   Z0.100" (extra spaces, three decimals) for
    // the source's "G0 X0. Y0. Z.1" belong to the expectation. Rows with several notes expect them
    // in the order shown, each on its own line.
    const LanguageRow rows[] = {
        {"an O-word while loop (LinuxCNC): copied with G90 restored, every axis lost after it",
         {"G90 G21 F100", "G0 X0. Y0. Z.1", "#1=0", "o1 while [#1 LT 3]", "G1 Z-.05 F10.", "G0 Z.1",
          "X1.", "#1=[#1+1]", "o1 endwhile", "G0 X0. Y0.", "Z1.", "M30"},
         {"G91 G21 F100", "G0   Z0.100", "#1=0", "G90", "o1 while [#1 LT 3]", "G1 Z-.05 F10.",
          "G0 Z.1", "X1.", "#1=[#1+1]", "o1 endwhile", "G0 X0. Y0.", "Z1.", "M30"},
         "kovren: 8 blocks kept absolute: loops, first at line 4\n",
         true},
        {"an O-word do loop, ended by its while",
         {"G90 G21 F100", "#1=0", "G0 X0 Y0 Z1", "o4 do", "G1 X[#1]", "#1=[#1+1]",
          "o4 while [#1 LT 3]", "Y3.", "X4. Y4. Z4.", "M30"},
         {"G91 G21 F100", "#1=0", "G0   Z1", "G90", "o4 do", "G1 X[#1]", "#1=[#1+1]",
          "o4 while [#1 LT 3]", "Y3.", "X4. Y4. Z4.", "M30"},
         "kovren: 6 blocks kept absolute: loops, first at line 4\n",
         true},
        {"an O-word repeat whose body changes the distance mode: the rest is copied as read",
         {"G90 G21 F100", "G0 X0 Y0 Z1", "o3 repeat [3]", "G91 G1 X1.", "G90", "o3 endrepeat",
          "Y3.", "M30"},
         {"G91 G21 F100", "G0   Z1", "G90", "o3 repeat [3]", "G91 G1 X1.", "G90", "o3 endrepeat",
          "Y3.", "M30"},
         "kovren: 4 blocks kept absolute: loops, first at line 3\nkovren: 2 blocks kept absolute: "
         "blocks after a call or stretch that may change the distance mode, first at line 7\n",
         true},
        {"an O-word branch with elseif and else",
         {"G90 G21 F100", "#1=1", "G0 X1 Y1 Z1", "o2 if [#1 GT 1]", "G1 X5.", "o2 elseif [#1 EQ 1]",
          "G1 X6.", "o2 else", "G1 X7.", "o2 endif", "Y3.", "X2. Y2. Z2.", "M30"},
         {"G91 G21 F100", "#1=1", "G0 X1 Y1 Z1", "G90", "o2 if [#1 GT 1]", "G1 X5.",
          "o2 elseif [#1 EQ 1]", "G1 X6.", "o2 else", "G1 X7.", "o2 endif", "Y3.", "X2. Y2. Z2.",
          "M30"},
         "kovren: 9 blocks kept absolute: branches and jumps, first at line 4\n",
         true},
        {"a loop left by break",
         {"G90 G21 F100", "#1=0", "G0 X0 Y0 Z1", "o5 while [1]", "G1 X[#1]", "#1=[#1+1]",
          "o6 if [#1 GT 3]", "o5 break", "o6 endif", "o5 endwhile", "Y3.", "X4. Y4. Z4.", "M30"},
         {"G91 G21 F100", "#1=0", "G0   Z1", "G90", "o5 while [1]", "G1 X[#1]", "#1=[#1+1]",
          "o6 if [#1 GT 3]", "o5 break", "o6 endif", "o5 endwhile", "Y3.", "X4. Y4. Z4.", "M30"},
         "kovren: 9 blocks kept absolute: loops, first at line 4\n",
         true},
        {"an O-word subprogram: its body copied, a call in G90 loses every axis",
         {"G90 G21 F100", "o100 sub", "G1 X#1 Y#2", "o100 endsub", "G0 X1. Y1. Z1.",
          "o100 call [10.] [20.]", "G1 X5.", "Y5. Z2.", "X6.", "M30"},
         {"G91 G21 F100", "o100 sub", "G1 X#1 Y#2", "o100 endsub", "G0 X1 Y1 Z1", "G90",
          "o100 call [10.] [20.]", "G1 X5.", "Y5. Z2.", "G91", "X1", "M30"},
         "kovren: 3 blocks kept absolute: subprogram bodies, first at line 2\nkovren: 3 blocks "
         "kept absolute: subprogram calls, first at line 6\n",
         true},
        {"a subprogram whose body changes the distance mode: the rest after its call is copied as "
         "read",
         {"G90 G21 F100", "o100 sub", "G91 G1 X#1", "G90", "o100 endsub", "G0 X1. Y1. Z1.",
          "o100 call [10.]", "G1 X5.", "Y5. Z2.", "M30"},
         {"G91 G21 F100", "o100 sub", "G91 G1 X#1", "G90", "o100 endsub", "G0 X1 Y1 Z1", "G90",
          "o100 call [10.]", "G1 X5.", "Y5. Z2.", "M30"},
         "kovren: 4 blocks kept absolute: subprogram bodies, first at line 2\nkovren: 1 block kept "
         "absolute: subprogram calls, first at line 7\nkovren: 3 blocks kept absolute: blocks "
         "after a call or stretch that may change the distance mode, first at line 8\n",
         true},
        {"a call of a subprogram defined after it: the rest of the program is copied as read",
         {"G90 G21 F100", "G0 X1. Y1. Z1.", "o<slot> call [2.]", "G1 X5.", "M30", "o<slot> sub",
          "G1 X#1", "o<slot> endsub"},
         {"G91 G21 F100", "G0 X1 Y1 Z1", "G90", "o<slot> call [2.]", "G1 X5.", "M30", "o<slot> sub",
          "G1 X#1", "o<slot> endsub"},
         "kovren: 1 block kept absolute: subprogram calls, first at line 3\nkovren: 5 blocks kept "
         "absolute: blocks after a call or stretch that may change the distance mode, first at "
         "line 4\n",
         true},
    };
    // Eight rows, every one checked.
    checkRows(rows, std::size(rows));
}

// WHILE loops, IF and GOTO, M98, M97, G65, G66 and M99 in the Fanuc style.
TEST(BeyondLiteralCode, FanucStyleFlowIsCopiedAsRead) {
    // Three of these nine rows (G65, G66 and M99 in a main program) are not checked. The GOTO-back
    // and M99 rows expect the output to equal the source byte for byte apart from line endings,
    // G90 included.
    const LanguageRow rows[] = {
        {"a Fanuc-style loop: WHILE ... DO1 ... END1 copied with G90 restored",
         {"G90 G21", "G0 X0. Y0. Z.1", "#1=0", "WHILE [#1 LT 3] DO1", "G1 Z-.05 F10.", "G0 Z.1",
          "X1.", "#1=#1+1", "END1", "G0 X0. Y0.", "Z1.", "M30"},
         {"G91 G21", "G0   Z0.100", "#1=0", "G90", "WHILE [#1 LT 3] DO1", "G1 Z-.05 F10.", "G0 Z.1",
          "X1.", "#1=#1+1", "END1", "G0 X0. Y0.", "Z1.", "M30"},
         "kovren: 8 blocks kept absolute: loops, first at line 4\n",
         true},
        {"M98 P2000 L3 with its body after M30: from the call on the program is copied as read",
         {"G90 G21", "G0 X0 Y0 Z5.", "M98 P2000 L3", "G0 X0 Y0", "M30", "O2000", "G91 G1 X1. F100",
          "G90", "M99"},
         {"G91 G21", "G0   Z5", "G90", "M98 P2000 L3", "G0 X0 Y0", "M30", "O2000",
          "G91 G1 X1. F100", "G90", "M99"},
         "kovren: 1 block kept absolute: subprogram calls, first at line 3\nkovren: 6 blocks kept "
         "absolute: blocks after a call or stretch that may change the distance mode, first at "
         "line 4\n",
         true},
        {"IF ... GOTO forward: the blocks the jump passes over are copied, every axis lost at its "
         "target",
         {"G90 G21", "G0 X0 Y0 Z1.", "#1=0", "IF [#1 GT 3] GOTO 20", "G1 X1. F100", "G1 Y1.",
          "N20 G0 X5.", "Y6.", "M30"},
         {"G91 G21", "G0   Z1", "#1=0", "G90", "IF [#1 GT 3] GOTO 20", "G1 X1. F100", "G1 Y1.",
          "N20 G0 X5.", "Y6.", "M30"},
         "kovren: 5 blocks kept absolute: branches and jumps, first at line 4\n",
         true},
        {"GOTO back to a block already passed: the program is copied whole",
         {"G90 G21", "G0 X0 Y0 Z1.", "#1=0", "N10 G1 X1. F100", "G1 Y1.", "#1=#1+1",
          "IF [#1 LT 3] GOTO 10", "G0 X5.", "M30"},
         {"G90 G21", "G0 X0 Y0 Z1.", "#1=0", "N10 G1 X1. F100", "G1 Y1.", "#1=#1+1",
          "IF [#1 LT 3] GOTO 10", "G0 X5.", "M30"},
         "kovren: 9 blocks kept absolute: a program that jumps back to blocks already passed, "
         "copied whole, first at line 1\n",
         true},
        {"IF ... THEN sets a parameter: copied",
         {"G90 G21", "G0 X1. Y1. Z1.", "IF [#1 EQ 0] THEN #2=5.", "G1 X2. F100", "M30"},
         {"G91 G21", "G0 X1 Y1 Z1", "IF [#1 EQ 0] THEN #2=5.", "G1 X1 F100", "M30"},
         "",
         true},
        {"a macro call G65 in G90: copied, every axis lost, the rest copied as its body is not "
         "read",
         {"G90 G21", "G0 X1. Y1. Z1.", "G65 P9010 A1. B2.", "G1 X2. F100", "M30"},
         {"G91 G21", "G0 X1 Y1 Z1", "G90", "G65 P9010 A1. B2.", "G1 X2. F100", "M30"},
         "kovren: 1 block kept absolute: subprogram calls, first at line 3\nkovren: 2 blocks kept "
         "absolute: blocks after a call or stretch that may change the distance mode, first at "
         "line 4\n",
         false},
        {"a modal macro call G66 up to G67: the rest is copied as read",
         {"G90 G21", "G0 X1. Y1. Z1.", "G66 P9011 R1.", "X2. Y2.", "G67", "G1 X3. F100", "M30"},
         {"G91 G21", "G0 X1 Y1 Z1", "G90", "G66 P9011 R1.", "X2. Y2.", "G67", "G1 X3. F100", "M30"},
         "kovren: 5 blocks kept absolute: subprogram calls, first at line 3\n",
         false},
        {"a Haas M97 call of a label after M30",
         {"G90 G21", "G0 X1. Y1. Z1.", "M97 P100", "G1 X2. F100", "M30", "N100 G91 G1 X1.", "M99"},
         {"G91 G21", "G0 X1 Y1 Z1", "G90", "M97 P100", "G1 X2. F100", "M30", "N100 G91 G1 X1.",
          "M99"},
         "kovren: 1 block kept absolute: subprogram calls, first at line 3\nkovren: 4 blocks kept "
         "absolute: blocks after a call or stretch that may change the distance mode, first at "
         "line 4\n",
         true},
        {"M99 in a main program runs it again from its start on a Fanuc-style control: copied "
         "whole",
         {"G90 G21", "G0 X0 Y0 Z1.", "G1 X1. F100", "M99"},
         {"G90 G21", "G0 X0 Y0 Z1.", "G1 X1. F100", "M99"},
         "kovren: 4 blocks kept absolute: a program that jumps back to blocks already passed, "
         "copied whole, first at line 1\n",
         false},
    };
    // Nine rows passed by count.
    checkRows(rows, std::size(rows));
}

// Literal programs: comments read nothing, a G90 hole of a G91 cycle, increments that land
// exactly, full circles.
TEST(BeyondLiteralCode, LiteralProgramsFollowTheirSource) {
    // First row, worked: X21.097 to X63.998 gives X42.901, and Y-12.144 to Y-71.178 gives
    // Y-59.034. Comment text that names G-codes changes no mode, and every row here expects an
    // empty note.
    const LanguageRow rows[] = {
        {"a G91 inside a comment switches nothing; the work offset block stays a position",
         {"G21 G90", "G54 G0 X21.097 Y-12.144 Z25. (DO NOT RUN IN G91)", "X63.998 Y-71.178", "M30"},
         {"G21 G91", "G90", "G54 G0 X21.097 Y-12.144 Z25. (DO NOT RUN IN G91)", "G91",
          "X42.901 Y-59.034", "M30"},
         "",
         true},
        {"a G90 inside a comment in a G91 stretch reads nothing",
         {"G90 G21", "G0 X0 Y0 Z1.", "G91", "G1 X1. (NOT G90 HERE) F100", "X1.", "M30"},
         {"G91 G21", "G0   Z1", "G91", "G1 X1 (NOT G90 HERE) F100", "X1", "M30"},
         "",
         true},
        {"a comment is copied byte for byte, and names no code",
         {"G90 G21", "G0 X0 Y0 Z5.", "G1 X2. (NOTE G90) F100", "G1 Z-2. (G28 BEFORE TOOL CHANGE)",
          "G1 X30. (G54 ZERO ON VISE JAW)", "X31.", "M30"},
         {"G91 G21", "G0   Z5", "G1 X2 (NOTE G90) F100", "G1 Z-7 (G28 BEFORE TOOL CHANGE)",
          "G1 X28 (G54 ZERO ON VISE JAW)", "X1", "M30"},
         "",
         true},
        {"a G90 hole in a cycle selected in G91 is copied as it stands",
         {"G21 G90", "G0 X10. Y10. Z20.", "G91 G98 G89 X13.762 Y0. Z-6.602 R-10.454 L4 P0.5 F800.0",
          "G90 X75.255 Y-42.519 Z-4.133 R3.948", "G81 X81.051 Y-40. Z-5. R3.", "X90.", "G80",
          "G0 Z20.", "M30"},
         {"G21 G91", "G0 X10 Y10 Z20", "G91 G98 G89 X13.762  Z-6.602 R-10.454 L4 P0.5 F800.0",
          "G90 X75.255 Y-42.519 Z-4.133 R3.948", "G81 X81.051 Y-40. Z-5. R3.", "X90.", "G91", "G80",
          "G90", "G0 Z20.", "G91", "M30"},
         "",
         true},
        {"an increment gets the finer position's decimals, and a repeated block no make-up",
         {"G20 G90", "G0 X0 Y0 Z1.", "G1 Y-3.0535 F10.", "G1 Y-2.014",
          "G91 G98 G83 X0.1980 Y.3723 Z-.409 R-0.7444 L5 Q0.0675", "G80", "G90 G0 Z1.", "M30"},
         {"G20 G91", "G0   Z1", "G1 Y-3.0535 F10.", "G1 Y1.0395",
          "G91 G98 G83 X0.1980 Y0.3723 Z-0.409 R-0.7444 L5 Q0.0675", "G80", "G91 G0 ", "M30"},
         "",
         true},
        {"a full circle in the source stays one after a rounding carried beside its start",
         {"G90 G17", "G0 X10.0000004 Y0.", "G3 X10. Y0. I5. J0.", "G2 X10.000000 Y0. I-5.", "M30"},
         {"G91 G17", "G0 X10.000000 ", "G3 X-0.000001  I5 ", "G2   I-5", "M30"},
         "",
         true},
    };
    // Six rows, all checked.
    checkRows(rows, std::size(rows));
}
}  // namespace
