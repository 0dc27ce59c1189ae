#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Version.h"
#include "support/reportSummary.h"
#include "support/runProgram.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = KOVREN_CHECK_FIXTURES;

// A pair of programs and what kovren-check must make of it.
struct PairCase {
    const char* name;
    const char* source;
    const char* converted;
    std::vector<std::string> options;
    int status;
    const char* verdict;
    long firstMotion;  // 0: no motion differs
    const char* why;   // the explanation of the first difference
};

const PairCase kPairs[] = {
    {"same path written in G90 and in G91",
     "same_path.nc",
     "same_path_inc.nc",
     {"-d", "-s", "0,0,100."},
     0,
     "9 motions compared, 0 differ, max deviation 0.0000",
     0,
     ""},
    {"G28 in the middle",
     "g28_middle.nc",
     "g28_middle_inc.nc",
     {"-d", "-s", "0,0,100."},
     1,
     "7 motions compared, 2 differ, max deviation 1075.1300",
     6,  // the conversion's feed down ends on the source's rapid down: it feeds where that rapids
     "g28_middle_inc.nc line 6: G28 returns to the reference point; the converter cannot know the "
     "work position after it"},
    {"a program without G90",
     "no_g90.nc",
     "no_g90_inc.nc",
     {"-d", "-s", "0,0,100."},
     1,
     "4 motions compared, 3 differ, max deviation 94.0000",
     2,  // the conversion's first rapid ends 94 below Z5., nearest the source's first feed
     "no_g90_inc.nc line 2: increments are written but the program never selects G91"},
    {"a lower-case word",
     "lower_case.nc",
     "lower_case_inc.nc",
     {"-d", "-s", "0,0,100."},
     1,
     "4 motions compared, 2 differ, max deviation 5.0000",
     2,
     "the block's increment itself differs: lower_case.nc line 2, lower_case_inc.nc line 3"},
    {"a canned cycle",
     "cycle.nc",
     "cycle_inc.nc",
     {"-d", "-s", "0,0,100."},
     1,
     // The conversion rises 2 above the ends of the source's rapid to the first hole and of its
     // retract (motions 2 and 5) and feeds through the source's rapids down to R; only the first
     // rapid and the retract from the second hole (motion 9) lie on the conversion's path.
     "10 motions compared, 8 differ, max deviation 17.0000",
     2,  // the R level: a rapid that stops 2 short; the path never lies 107 off, only its ends
     "the block's increment itself differs: cycle.nc line 2, cycle_inc.nc line 3"},
    {"arc centres with four decimals stay within the tolerance",
     "arc_centre_four_decimals.nc",
     "arc_centre_four_decimals_inc.nc",
     {"-d", "-s", "0,0,100."},
     0,
     "4 motions compared, 0 differ, max deviation 0.0004",
     0,
     ""},
    {"... but not within a tenth of it",
     "arc_centre_four_decimals.nc",
     "arc_centre_four_decimals_inc.nc",
     {"-d", "-s", "0,0,100.", "--tolerance", "0.0001"},
     1,
     "4 motions compared, 2 differ, max deviation 0.0004",
     2,
     "arc_centre_four_decimals.nc line 3: word I5.0004 has more than three decimals, which "
     "an increment written to three decimals rounds"},
    {"a half circle's R with four decimals",
     "arc_radius_four_decimals.nc",
     "arc_radius_four_decimals_inc.nc",
     {"-d", "-s", "0,0,100."},
     1,
     "3 motions compared, 1 differ, max deviation 0.0628",
     2,
     "arc_radius_four_decimals.nc line 3: word R5.0004 has more than three decimals, which "
     "an increment written to three decimals rounds"},
    {"a control rapids where the source feeds: into the part at rapid",
     "rapid_for_feed.nc",
     "rapid_for_feed_inc.nc",
     {"-s", "0,0,100."},
     1,
     "4 motions compared, 1 differ, max deviation 0.0000",
     2,
     "the block's increment itself differs: rapid_for_feed.nc line 2, rapid_for_feed_inc.nc "
     "line 3"},
    {"200 moves of 0.001, each within the tolerance: a control runs every one, 0.2 deeper",
     "short_moves.nc",
     "short_moves_inc.nc",
     {"-s", "0,0,100."},
     1,
     "204 motions compared, 3 differ, max deviation 11.6619",
     2,
     "the block's increment itself differs: short_moves.nc line 2, short_moves_inc.nc line 5"},
};

void copyFixture(const char* name, const fs::path& directory) {
    fs::copy_file(kFixtures / name, directory / name, fs::copy_options::overwrite_existing);
}

TEST(CheckPairs, VerdictFirstDifferenceAndHazard) {
    ScratchDir scratch;
    for (const PairCase& pair : kPairs) {
        SCOPED_TRACE(pair.name);
        copyFixture(pair.source, scratch.work());
        copyFixture(pair.converted, scratch.work());
        std::vector<std::string> arguments = {pair.source, pair.converted};
        arguments.insert(arguments.end(), pair.options.begin(), pair.options.end());
        const RunResult run = runProgram(KOVREN_CHECK_BINARY, scratch, arguments);
        const ReportSummary report = summarize(run.console);
        EXPECT_EQ(run.status, pair.status) << run.console << run.errors;
        EXPECT_EQ(report.verdict, pair.verdict);
        EXPECT_EQ(report.firstMotion, pair.firstMotion);
        EXPECT_EQ(report.why, pair.why);
        EXPECT_EQ(run.errors, "");
    }
}

// The converter's own output, byte for byte, follows its source.
TEST(CheckPairs, ConvertersOutputFollowsItsSource) {
    ScratchDir scratch;
    copyFixture("same_path.nc", scratch.work());
    const RunResult conversion =
        runProgram(KOVREN_BINARY, scratch, {"same_path.nc", "out.nc", "-d", "-s", "0,0,100."});
    ASSERT_EQ(conversion.status, 0) << conversion.console;
    EXPECT_EQ(ScratchDir::readFile(scratch.work() / "out.nc"),
              ScratchDir::readFile(kFixtures / "same_path_kovren.nc"));
    const RunResult check = runProgram(KOVREN_CHECK_BINARY, scratch,
                                       {"same_path.nc", "out.nc", "-d", "-s", "0,0,100."});
    EXPECT_EQ(check.status, 0) << check.console;
    EXPECT_EQ(summarize(check.console).verdict,
              "9 motions compared, 0 differ, max deviation 0.0000");
}

// CR LF, a lone CR inside a line, a Ctrl-Z with text after it and a line far longer than any
// buffer are read as the converter reads them, so the verdict stays.
TEST(CheckPairs, LineEndsAndCtrlZAreReadAlike) {
    ScratchDir scratch;
    std::string text = ScratchDir::readFile(kFixtures / "g28_middle_inc.nc");
    std::string dos;
    for (char c : text)
        dos += c == '\n' ? std::string("\r\n") : std::string(1, c);
    dos.insert(0, "(" + std::string(200000, 'C') + ")\r\n(LONE\rCR)\r\n");
    dos +=
        "\x1A"
        "G0 X999.\r\n";
    scratch.write("dos_inc.nc", dos);
    copyFixture("g28_middle.nc", scratch.work());
    const RunResult run = runProgram(KOVREN_CHECK_BINARY, scratch,
                                     {"g28_middle.nc", "dos_inc.nc", "-d", "-s", "0,0,100."});
    const ReportSummary report = summarize(run.console);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(report.verdict, "7 motions compared, 2 differ, max deviation 1075.1300");
    EXPECT_EQ(report.why,
              "dos_inc.nc line 8: G28 returns to the reference point; the converter cannot know "
              "the work position after it");
}

// A block that may move the tool but is not modelled leaves the verdict open (status 3) when the
// paths agree everywhere else; a place where they part still makes it "differ" (status 1). Each
// row says what a real control does with the block.
TEST(CheckPairs, BlocksNotModelledLeaveTheVerdictOpen) {
    struct Row {
        const char* source;
        const char* converted;
        int status;
        const char* line;  // the report's second line
    };
    const Row rows[] = {
        // A control sets #1 and moves X to 20 by it; the model reads neither block.
        {"G90 G1 X5.\n#1=20.\nX#1\nM30\n", "G91 G1 X5.\n#1=15.\nX#1\nM30\n", 3,
         "cannot decide: source.nc line 2 may move the tool in a way not modelled (2 blocks)"},
        // M98 runs subprogram 1000, which may move anywhere; the model does not follow it.
        {"G90 G1 X5.\nM98 P1000\nM30\n", "G91 G1 X5.\nM98 P1000\nM30\n", 3,
         "cannot decide: source.nc line 2 may move the tool in a way not modelled"},
        // M198 runs subprogram 1000 from an external device, which the model does not follow
        // either.
        {"G90 G1 X5.\nM198 P1000\nM30\n", "G91 G1 X5.\nM198 P1000\nM30\n", 3,
         "cannot decide: source.nc line 2 may move the tool in a way not modelled"},
        // An O-word call runs a named subroutine on a control that has them.
        {"G90 G1 X5.\no100 call\nM30\n", "G91 G1 X5.\no100 call\nM30\n", 3,
         "cannot decide: source.nc line 2 may move the tool in a way not modelled"},
        // G5.1 is outside the model: a control may run it as a motion.
        {"G90 G1 X5.\nG5.1 X6.\nM30\n", "G91 G1 X5.\nG5.1 X1.\nM30\n", 3,
         "cannot decide: source.nc line 2 may move the tool in a way not modelled"},
        // The paths part at X before the macro: that is a difference whatever the macro does.
        {"G90 G1 X5.\nG65 P9000\nM30\n", "G91 G1 X6.\nG65 P9000\nM30\n", 1,
         "also not modelled: source.nc line 2 may move the tool in a way not modelled"},
        // G10 L1 sets tool 1's length to 30 on a control; the model keeps its own, so a
        // conversion that loses the block would agree while a control runs it 45 off.
        {"G90 G0 X0 Y0 Z50.\nG10 L1 P1 Z30.\nG43 H1 Z20.\n", "G91 G0 X0 Y0 Z50.\nG90 G43 H1 Z20.\n",
         3, "cannot decide: source.nc line 2 may move the tool in a way not modelled"},
        // A Fanuc-style control runs a main program again from its start at M99: the G91
        // conversion's second pass starts at X6., the source's at X5.
        {"G90 G0 X5.\nX6.\nM99\n", "G91 G0 X5.\nX1.\nM99\n", 3,
         "cannot decide: source.nc line 3 may move the tool in a way not modelled"},
        // ",R2." rounds the corner on a Fanuc-style control: a conversion that loses it cuts a
        // sharp corner there.
        {"G90 G1 X0 Y0 Z0 F100\nX10. ,R2.\nY10.\n", "G91 G1 X0 Y0 Z0 F100\nX10.\nY10.\n", 3,
         "cannot decide: source.nc line 2 may move the tool in a way not modelled"},
        // After an arc, a block with axis words and no centre is an arc without one, at which a
        // control stops; the model feeds it straight, as the source's G1 goes.
        {"G90 G0 X0 Y0\nG3 X10. Y10. I10. F100\nG1 X30.\n",
         "G91 G0 X0 Y0\nG3 X10. Y10. I10. F100\nX20.\n", 3,
         "cannot decide: converted.nc line 3 may move the tool in a way not modelled"},
        // A second decimal point stops a control at the block; the model would read X1.0 and
        // go on. A program number written ":1" is read by a control and moves nothing.
        {"G90 G1 X5.\nX6.\nM30\n", "G91 G1 X5.\nX1.0.5\nM30\n", 3,
         "cannot decide: converted.nc line 2 may move the tool in a way not modelled"},
        {":1\nG90 G1 X5.\nM30\n", ":1\nG91 G1 X5.\nM30\n", 0, ""},
        // G97 (and G96, G93) set how fast the spindle turns or the tool feeds, not where it goes.
        {"G90 G1 X5.\nG97 S1000 M3\nX6.\nM30\n", "G91 G1 X5.\nG97 S1000 M3\nX1.\nM30\n", 0, ""},
        // G67 only ends a modal macro call and moves nothing.
        {"G90 G1 X5.\nG67\nM30\n", "G91 G1 X5.\nG67\nM30\n", 0, ""},
    };
    ScratchDir scratch;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.source);
        scratch.write("source.nc", row.source);
        scratch.write("converted.nc", row.converted);
        const RunResult run =
            runProgram(KOVREN_CHECK_BINARY, scratch, {"source.nc", "converted.nc", "-s", "0,0,0"});
        EXPECT_EQ(run.status, row.status) << run.console;
        const std::size_t second = run.console.find('\n') + 1;
        const std::string line =
            run.console.substr(second, run.console.find('\n', second) - second);
        EXPECT_EQ(line, row.line) << run.console;
    }
}

// Small pairs run as a real control runs them; each row says what the control does and why.
TEST(CheckPairs, ModelledAsARealControlRunsThem) {
    struct Row {
        const char* source;
        const char* converted;
        int status;
        long firstMotion;  // 0: the paths agree
        const char* why;
        const char* control = nullptr;  // --control; none: both models
        const char* numbers = nullptr;  // -d or -n; none: -n
    };
    const Row rows[] = {
        {"G90 G90.1 G17\nG0 X10. Y0 Z0\nG2 X30. Y0 I20. J0 F100\nM30\n",
         "G91 G91.1 G17\nG0 X10. Y0 Z0\nG2 X20. Y0 I10. J0 F100\nM30\n", 0, 0,
         "G90.1 makes I, J positions: both arcs turn about X20, the conversion's by G91.1 I10."},
        {"G90 G90.1 G17\nG0 X10. Y0 Z0\nG2 X30. Y0 I20. J0 F100\nM30\n",
         "G91 G90.1 G17\nG0 X10. Y0 Z0\nG2 X20. Y0 I10. J0 F100\nM30\n", 1, 2,
         "I10. in G90.1 puts the centre on the arc's start, 10 from the source's: a control "
         "stops at the zero-radius arc"},
        {"%\nG90 G0 X1.\n%\n", "%\nG91 G0 X1.\n%\nG0 X5.\n", 0, 0,
         "the second % ends the tape: what follows it is never run"},
        {"G90 G0 X1.\n%\nG0 X5.\n", "G91 G0 X1.\n", 0, 0, "a % after the program body ends it too"},
        {"G90 G0 X0 Y0 Z0\nG41 D1 G1 X10. F100\nX20.\nG40 X30.\n",
         "G91 G0 X0 Y0 Z0\nG1 X10. F100\nX10.\nX10.\n", 1, 1,
         "a conversion that loses G41 D1 cuts on the programmed line, a cutter radius off"},
        {"G90 G0 X0 Y0 Z0\nG41 D1 G1 X10. F100\nX20.\nG40 X30.\n",
         "G91 G0 X0 Y0 Z0\nG42 D1 G1 X10. F100\nX10.\nG40 X10.\n", 1, 1,
         "G42 cuts on the other side of the line"},
        {"G90 G0 X0 Y0 Z0\nG41 D1 G1 X10. F100\nX20.\nG40 X30.\n",
         "G91 G0 X0 Y0 Z0\nG41 D2 G1 X10. F100\nX10.\nG40 X10.\n", 1, 1,
         "D2 takes another register's radius"},
        {"G90 G0 X0 Y0 Z0\nD1\nG41 G1 X10. F100\nX20.\nG40 X30.\n",
         "G91 G0 X0 Y0 Z0\nG41 G1 X10. D1 F100\nX10.\nG40 X10.\n", 0, 0,
         "D is modal: set before G41 or beside it, the same register"},
        {"T1 M6\nG90 G0 X0 Y0 Z0\nG41 G1 X10. F100\nX20.\nG40 X30.\n",
         "T1 M6\nG91 G0 X0 Y0 Z0\nG41 D1 G1 X10. F100\nX10.\nG40 X10.\n", 0, 0,
         "LinuxCNC: G41 without D takes the radius of the tool in the spindle, 1", "linuxcnc"},
        {"T1 M6\nG90 G0 X0 Y0 Z0\nG41 G1 X10. F100\nX20.\nG40 X30.\n",
         "T1 M6\nG91 G0 X0 Y0 Z0\nG41 D1 G1 X10. F100\nX10.\nG40 X10.\n", 1, 1,
         "Fanuc: G41 without D takes D0, no radius, where the conversion offsets by D1", "fanuc"},
        {"G90 G0 X0 Y0 Z0\nG41 D0 G1 X10. F100\nX20.\nG40 X30.\n",
         "G91 G0 X0 Y0 Z0\nG1 X10. F100\nX10.\nX10.\n", 0, 0,
         "D0 is no radius: the tool cuts on the programmed line, as without G41"},
        // The codes on which controls disagree, each on the control where it shows.
        {"G90 G0 Z50.\nG43 H1\nG0 Z40.\n", "G91 G0 Z50.\nG43 H1\nG0 Z-10.\n", 0, 0,
         "Fanuc takes the new length up with the next Z move, G91 too", "fanuc"},
        {"G90 G0 Z50.\nG43 H1\nG0 Z40.\n", "G91 G0 Z50.\nG43 H1\nG0 Z-10.\n", 1, 1,
         "LinuxCNC shifts the coordinates at once: the G91 move goes 10 and misses the length",
         "linuxcnc"},
        {"G90 G0 Z50.\nG43 H1\nG0 Z40.\n", "G91 G0 Z50.\nG43 H1\nG0 Z-10.\n", 1, 1,
         "without --control both models run, and one that parts is enough"},
        {"T1 M6\nT2\nG90 G0 G43 Z20.\n", "T1 M6\nT2\nG90 G0 G43 H1 Z20.\n", 0, 0,
         "LinuxCNC: G43 without H takes the tool in the spindle, 1, not the T2 selected since",
         "linuxcnc"},
        {"T1 M6\nT2\nG90 G0 G43 Z20.\n", "T1 M6\nT2\nG90 G0 G43 H1 Z20.\n", 1, 1,
         "Fanuc: G43 without H takes the last H, of which there is none", "fanuc"},
        {"G90 G0 X5.\nG28\nG0 X6.\n", "G91 G0 X5.\nG28\nG91 X1.\n", 0, 0,
         "Fanuc: G28 without axis words moves no axis", "fanuc"},
        {"G90 G0 X5.\nG28\nG0 X6.\n", "G91 G0 X5.\nG28\nG91 X1.\n", 1, 2,
         "LinuxCNC: G28 alone sends every axis home, and the increment starts there, where the "
         "source's G28 motion ends",
         "linuxcnc"},
        {"G90 G0 X5.\nG10 L20 P1 X0\nX1.\n", "G91 G0 X5.\nG10 L20 P1 X0\nX-4.\n", 0, 0,
         "Fanuc: G10 L20 P1 sets G54.1 P1, which the program never selects", "fanuc"},
        {"G90 G0 X5.\nG10 L20 P1 X0\nX1.\n", "G91 G0 X5.\nG10 L20 P1 X0\nX-4.\n", 1, 2,
         "LinuxCNC: G10 L20 makes the tool read X0 in G54, so X1. lies 1 beyond it", "linuxcnc"},
        {"G90 G0 X5. Z3.\nG53 G0 Z0\nX6.\n", "G91 G0 X5. Z3.\nG53 G0 Z0\nX1.\n", 1, 2,
         "G53 in G91 is ignored by a Fanuc-style control and refused by LinuxCNC: the conversion "
         "never goes where the source's G53 goes"},
        {"G91 G0 X5. Z3.\nG53 G0 Z0\n", "G91 G0 X5. Z3.\nG53 G0 Z0\n", 0, 0,
         "the same G53 in G91 in both programs does the same on any control"},
        {"G90 G0 X0 Y0\nG2 X20. Y0 I10. J0 P2 F100\n", "G91 G0 X0 Y0\nG2 X20. Y0 I10. J0 F100\n", 1,
         1, "LinuxCNC: P2 turns a full circle before the half circle", "linuxcnc"},
        {"G90 G0 X0 Y0\nG2 X20. Y0 I10. J0 P2 F100\n", "G91 G0 X0 Y0\nG2 X20. Y0 I10. J0 F100\n", 0,
         0, "Fanuc: an arc's P is no turn count", "fanuc"},
        {"G90 G0 X0 Y0 Z0\nG2 X20. Y0 Z-5. I10. J0 P3 F100\n",
         "G91 G0 X0 Y0 Z0\nG2 X0 Y0 Z-2. I10. J0 F100\nX0 Y0 Z-2. I10. J0\nX20. Y0 Z-1. I10. J0\n",
         0, 0,
         "LinuxCNC: a helix with P3 rises evenly over its five half turns, 2 for each full one",
         "linuxcnc"},
        {"G90 G0 X0 Y0 Z0\nG2 X20. Y0 Z-5. I10. J0 P3 F100\n",
         "G91 G0 X0 Y0 Z0\nG2 X20. Y0 Z-5. I10. J0 F100\n", 1, 1,
         "LinuxCNC: a conversion that loses the helix's P3 cuts half a turn where two and a half "
         "are due",
         "linuxcnc"},
        {"G90 G1 X10. F100\n", "G91 G1 X5. X10. F100\n", 0, 0,
         "Fanuc: of a word given twice the last one counts", "fanuc"},
        {"G90 G1 X10. F100\n", "G91 G1 X5. X10. F100\n", 1, 1,
         "LinuxCNC stops at a word given twice, where the source runs on", "linuxcnc"},
        {"G90 G1 X10. F100\n", "G91 G0 G1 X10. F100\n", 1, 1,
         "LinuxCNC stops at two codes of one group, before the block moves", "linuxcnc"},
        {"G90 G1 G0 X10. F100\n", "G91 G0 G1 X10. F100\n", 3, 0,
         "LinuxCNC stops at the source's first block: no model that was run applies", "linuxcnc"},
        {"G90 G59.1 G0 X1.\nX2.\n", "G90 G59.1 G0 X1.\nG91 X1.\n", 0, 0,
         "LinuxCNC: G59.1 is work system 7", "linuxcnc"},
        {"G90 G59.1 G0 X1.\nX2.\n", "G90 G59.1 G0 X1.\nG91 X1.\n", 0, 0,
         "a Fanuc-style control stops at G59.1, so that model does not apply: LinuxCNC's verdict "
         "is the check's"},
        {"G90 G59.1 G0 X1.\nX2.\n", "G90 G59.1 G0 X1.\nG91 X1.\n", 3, 0,
         "with the Fanuc-style model alone, no model applies", "fanuc"},
        {"G0 X1.\nG92 X0\nG92.2\nG0 X1.\nG92.3\nX2.\n",
         "G0 X1.\nG92 X0\nG92.2\nG0 X1.\nG92.3\nG91 X2.\n", 0, 0,
         "LinuxCNC: G92.2 clears the G92 shift and G92.3 brings it back from its parameters",
         "linuxcnc"},
        {"G0 X1.\nG92 X0\nG92.2\nG0 X1.\nG92.3\nX2.\n",
         "G0 X1.\nG92 X0\nG92.2\nG0 X1.\nG92.3\nG91 X2.\n", 3, 0,
         "a Fanuc-style control stops at G92.2", "fanuc"},
        {"G0 X3.\nG92 X0\nG52 X5.\nG0 X1.\n", "G0 X3.\nG92 X0\nG52 X5.\nG91 G0 X3.\n", 0, 0,
         "LinuxCNC keeps G52 in the G92 shift: G52 X5. replaces the G92 shift of 3", "linuxcnc"},
        {"G90 G59.1 G0 X1.\n", "G91 G59.1 G0 X1.\n", 1, 1,
         "the tool starts in G54: an increment from there misses G59.1 X1.", "linuxcnc"},
        {"G90 G10 L2 P1 X10.\nG0 X1.\n", "G91 G10 L2 P1 X10.\nG90 G0 X1.\n", 1, 1,
         "Fanuc: G10 L2 in G91 adds 10 to the G54 offset instead of setting it to 10", "fanuc"},
        {"G90 G10 L2 P1 X10.\nG0 X1.\n", "G91 G10 L2 P1 X10.\nG90 G0 X1.\n", 0, 0,
         "LinuxCNC: G10 L2 sets the offset as written in G91 too", "linuxcnc"},
        {"G90 G0 X100 Y0 Z0\nG1 X300 F100\n", "G91 G0 X0.1 Y0 Z0\nG1 X0.2 F100\n", 0, 0,
         "Fanuc: -d says the control reads X100 without a point as 0.1", "fanuc", "-d"},
        {"G90 G0 X100 Y0 Z0\nG1 X300 F100\n", "G91 G0 X0.1 Y0 Z0\nG1 X0.2 F100\n", 3, 0,
         "LinuxCNC reads X100 as 100, not as -d means it: that model does not apply", "linuxcnc",
         "-d"},
        {"G90 G0 X100 Y0 Z0\nG1 X300 F100\n", "G91 G0 X0.1 Y0 Z0\nG1 X0.2 F100\n", 0, 0,
         "with both models, the Fanuc-style one applies with -d and decides", nullptr, "-d"},
        {"G90 G10 L2 P1 R30.\nG0 X1.\n", "G91 G10 L2 P1 R30.\nG0 X1.\n", 3, 0,
         "Fanuc: G10 L2 R is no rotation of its work offsets, so the verdict stays open"},
        {"G90 G0 X0 Y0 Z0\nG10 L2 P1 R30.\nG0 X10. Y0\nG2 X30. Y0 I10. J0 F100\n",
         "G90 G0 X0 Y0 Z0\nG0 X8.6603 Y5.\nG2 X25.9808 Y15. I8.6603 J5. F100\n", 0, 0,
         "LinuxCNC: R30 turns X, Y and the arc's I, J: the same path written unturned", "linuxcnc"},
        {"G90 G0 X0 Y0 Z0\nG10 L2 P1 R30.\nG0 X10. Y0\nX20.\n",
         "G91 G0 X0 Y0 Z0\nG10 L2 P1 R30.\nG90 G0 X10. Y0\nG91 X8.66 Y5.\n", 1, 2,
         "LinuxCNC: an increment in a turned system turns too; written unturned it goes astray",
         "linuxcnc"},
    };
    ScratchDir scratch;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        scratch.write("source.nc", row.source);
        scratch.write("converted.nc", row.converted);
        std::vector<std::string> arguments = {"source.nc", "converted.nc", "-s", "0,0,0"};
        if (row.control != nullptr) arguments.insert(arguments.end(), {"--control", row.control});
        if (row.numbers != nullptr) arguments.emplace_back(row.numbers);
        const RunResult run = runProgram(KOVREN_CHECK_BINARY, scratch, arguments);
        EXPECT_EQ(run.status, row.status) << run.console;
        EXPECT_EQ(summarize(run.console).firstMotion, row.firstMotion) << run.console;
    }
}

// Both programs run with the block delete switch off and again with it on, and the paths must
// agree both ways; a "/" block where the conversion writes an increment and the source a position
// is reported, since with the switch on a control skips it and every later position of the
// conversion shifts by it.
TEST(CheckPairs, BlockDeleteRunsWithTheSwitchOffAndOn) {
    struct Row {
        const char* source;
        const char* converted;
        int status;
        const char* report;    // the report's line about block delete, or "" for none
        const char* controls;  // the last line, or "" for none
    };
    const Row rows[] = {
        // LinuxCNC with the switch on: the source goes to X7., the conversion to X2.
        {"G90 G0 X0 Y0 Z0\n/X5.\nX7.\n", "G91 G0 X0 Y0 Z0\n/X5.\nX2.\n", 1,
         "block delete: with the switch on, converted.nc line 2 skips an increment where source.nc "
         "line 2 skips a position; every later position shifts",
         "controls: fanuc agree, linuxcnc agree; block delete on: fanuc differ, linuxcnc differ; "
         "the report is fanuc's, block delete on"},
        {"G91 G0 X0 Y0 Z0\n/X5.\nX2.\n", "G91 G0 X0 Y0 Z0\n/X5.\nX2.\n", 0, "", ""},
        // LinuxCNC with the switch on: the "/" block keeps its position, but the increment after
        // it starts at X0, not at X5.: the conversion ends at X2.
        {"G90 G0 X0 Y0 Z0\n/X5.\nX7.\n", "G91 G0 X0 Y0 Z0\n/G90 X5.\nG91 X2.\n", 1, "",
         "controls: fanuc agree, linuxcnc agree; block delete on: fanuc differ, linuxcnc differ; "
         "the report is fanuc's, block delete on"},
        // ... and when the block after it is a position again, both end at X7. either way.
        {"G90 G0 X0 Y0 Z0\n/X5.\nX7.\nY3.\n", "G91 G0 X0 Y0 Z0\n/G90 X5.\nX7.\nG91 Y3.\n", 0, "",
         ""},
    };
    ScratchDir scratch;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.converted);
        scratch.write("source.nc", row.source);
        scratch.write("converted.nc", row.converted);
        const RunResult run =
            runProgram(KOVREN_CHECK_BINARY, scratch, {"source.nc", "converted.nc", "-s", "0,0,0"});
        EXPECT_EQ(run.status, row.status) << run.console;
        const std::size_t at = run.console.find("block delete:");
        const std::string line =
            at == std::string::npos ? "" : run.console.substr(at, run.console.find('\n', at) - at);
        EXPECT_EQ(line, row.report);
        const std::size_t controls = run.console.find("controls:");
        EXPECT_EQ(controls == std::string::npos
                      ? ""
                      : run.console.substr(controls, run.console.find('\n', controls) - controls),
                  row.controls);
    }
}

// A program given as a pipe hands out its bytes once, but each control model and each setting of
// the block delete switch runs it anew: it is checked as the same program given as a file.
TEST(CheckPairs, AProgramFromAPipeIsCheckedAsFromAFile) {
    struct Row {
        const char* source;
        const char* converted;
        int status;
    };
    const Row rows[] = {
        {"G90 G0 X0 Y0 Z0\n/X5.\nX7.\n", "G91 G0 X0 Y0 Z0\n/X5.\nX2.\n", 1},
        {"G91 G0 X0 Y0 Z0\n/X5.\nX2.\n", "G91 G0 X0 Y0 Z0\n/X5.\nX2.\n", 0},
        // LinuxCNC takes a tool length change up at once, the Fanuc-style control with the Z move
        {"G90 G0 Z50.\nG43 H1\nG0 Z40.\n", "G91 G0 Z50.\nG43 H1\nG0 Z-10.\n", 1},
    };
    // The copies it is read from are gone when the check ends.
    const auto copies = [] {
        int count = 0;
        for (const auto& entry :
             std::filesystem::directory_iterator(std::filesystem::temp_directory_path())) {
            count += entry.path().filename().string().rfind("kovren-check-", 0) == 0;
        }
        return count;
    };
    const int copiesBefore = copies();
    ScratchDir scratch;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.source);
        scratch.write("source.nc", row.source);
        scratch.write("converted.nc", row.converted);
        const RunResult fromFile =
            runProgram(KOVREN_CHECK_BINARY, scratch, {"source.nc", "converted.nc", "-d"});
        const RunResult fromPipe =
            runProgram(KOVREN_CHECK_BINARY, scratch, {"/dev/stdin", "converted.nc", "-d"},
                       row.source, Streams::InputPiped);
        EXPECT_EQ(fromFile.status, row.status) << fromFile.console;
        EXPECT_EQ(fromPipe.status, row.status) << fromPipe.console << fromPipe.errors;
        const auto controls = [](const std::string& report) {
            const std::size_t at = report.find("controls:");
            return at == std::string::npos ? std::string() : report.substr(at);
        };
        EXPECT_EQ(controls(fromPipe.console), controls(fromFile.console));
    }
    EXPECT_EQ(copies(), copiesBefore);
}

TEST(CheckPairs, AllListsEveryRun) {
    ScratchDir scratch;
    std::string source = "G90 G1\n";
    std::string converted = "G90 G1\n";
    for (int i = 1; i <= 50; ++i) {
        const std::string x = std::to_string(i);
        source.append("X").append(x).append(".\n");
        converted.append("X").append(x).append(i % 2 == 1 ? ". Y0.5\n" : ". Y0\n");
    }
    scratch.write("a.nc", source);
    scratch.write("b.nc", converted);
    for (bool all : {false, true}) {
        std::vector<std::string> arguments = {"a.nc", "b.nc"};
        if (all) arguments.push_back("--all");
        const RunResult run = runProgram(KOVREN_CHECK_BINARY, scratch, arguments);
        EXPECT_EQ(run.status, 1);
        long entries = 0;
        for (std::size_t at = run.console.find("\nmotion "); at != std::string::npos;
             at = run.console.find("\nmotion ", at + 1)) {
            ++entries;
        }
        EXPECT_EQ(entries > 20, all);
        EXPECT_EQ(run.console.find("more places where the paths part") != std::string::npos, !all);
    }
}

// The picture is an SVG file a real renderer draws, with both paths and the places numbered.
TEST(CheckPairs, SvgPictureRenders) {
    ScratchDir scratch;
    copyFixture("g28_middle.nc", scratch.work());
    copyFixture("g28_middle_inc.nc", scratch.work());
    const RunResult run = runProgram(
        KOVREN_CHECK_BINARY, scratch,
        {"g28_middle.nc", "g28_middle_inc.nc", "-d", "-s", "0,0,100.", "--svg", "p.svg"});
    EXPECT_EQ(run.status, 1) << run.errors;
    const std::string svg = ScratchDir::readFile(scratch.work() / "p.svg");
    EXPECT_NE(svg.find("stroke-dasharray"), std::string::npos);  // rapids
    EXPECT_NE(svg.find(">1</text>"), std::string::npos);         // the first place
    const std::string command = "rsvg-convert '" + (scratch.work() / "p.svg").string() + "' -o '" +
                                (scratch.work() / "p.png").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0)
        << "rsvg-convert failed or is missing (scripts/install-packages installs it)";
    EXPECT_EQ(ScratchDir::readFile(scratch.work() / "p.png").substr(1, 3), "PNG");
    const RunResult unwritable = runProgram(KOVREN_CHECK_BINARY, scratch,
                                            {"g28_middle.nc", "g28_middle_inc.nc", "--svg",
                                             (scratch.work() / "no" / "p.svg").string()});
    EXPECT_EQ(unwritable.status, 2);
    EXPECT_NE(unwritable.errors.find("cannot write the picture"), std::string::npos);
}

TEST(CheckCommandLine, UsageErrorsAndUnreadableFilesEndWithStatus2) {
    struct Row {
        std::vector<std::string> arguments;
        const char* message;
    };
    const Row rows[] = {
        {{}, "two programs are needed"},
        {{"a.nc"}, "two programs are needed"},
        {{"a.nc", "a.nc", "-x"}, "unknown option -x"},
        {{"a.nc", "a.nc", "-s", "1,2"}, "-s needs a value of the form x,y,z"},
        {{"a.nc", "a.nc", "--tolerance", "fine"}, "--tolerance needs a number"},
        {{"a.nc", "a.nc", "--svg"}, "--svg needs a value"},
        {{"a.nc", "missing.nc"}, "cannot open missing.nc"},
        {{"a.nc", "."}, "cannot open ."},
    };
    ScratchDir scratch;
    scratch.write("a.nc", "G0 X1.\n");
    for (const Row& row : rows) {
        const RunResult run = runProgram(KOVREN_CHECK_BINARY, scratch, row.arguments);
        EXPECT_EQ(run.status, 2) << row.message;
        EXPECT_NE(run.errors.find(row.message), std::string::npos) << run.errors;
        EXPECT_EQ(run.console, "");
    }
    for (const char* option : {"-h", "--help"}) {
        const RunResult help = runProgram(KOVREN_CHECK_BINARY, scratch, {option});
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.console.rfind("usage: kovren-check", 0), 0u);
    }
    const RunResult version = runProgram(KOVREN_CHECK_BINARY, scratch, {"a.nc", "--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.console, "kovren-check " KOVREN_VERSION "\n");
    // A report that never reaches its reader is no verdict, even for programs that agree.
    const RunResult unwritten =
        runProgram(KOVREN_CHECK_BINARY, scratch, {"a.nc", "a.nc"}, "", Streams::InputOutputClosed);
    EXPECT_EQ(unwritten.status, 2);
    EXPECT_NE(unwritten.errors.find("cannot write the report"), std::string::npos)
        << unwritten.errors;
}

}  // namespace
