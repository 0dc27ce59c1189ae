// Every program of the corpus of real mill programs, converted by kovren and checked against its
// source by kovren-check with the same -d/-n and -s. Each row says why the verdict is what it is:
// the block and the hazard behind the first difference and behind the largest one. A change of
// any of them is a finding about the converter or the checker, not a number to update.
//
// The corpus is not part of the repository. Without it the rows are not set up at all, and one
// skipped test says so.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/reportSummary.h"
#include "support/runProgram.h"

namespace {

namespace fs = std::filesystem;

struct CorpusCase {
    const char* file;
    const char* mode;      // "-d": X, Y, Z carry points; "-n": whole numbers, as the author meant
    long firstMotion;      // 0: the programs agree
    const char* firstWhy;  // the hazard named for the first difference
    const char* worstWhy;  // ... and for the largest one
    const char* reason;    // what in the source makes the verdict
};

const CorpusCase kCorpus[] = {
    {"cadekiely-o78233-holes.nc", "-d", 3,
     "source.nc line 9: G53 moves in machine coordinates; the converter cannot know "
     "the work position after it",
     "source.nc line 151: G53 moves in machine coordinates; the converter cannot know "
     "the work position after it",
     "N10 G53 Z0. sends Z to machine zero; the conversion measures the next Z (N35 "
     "Z1.) from work Z0, so every Z after it is off by the G55 offset"},
    {"cadekiely-o78239-smile.nc", "-d", 3,
     "source.nc line 9: G53 moves in machine coordinates; the converter cannot know "
     "the work position after it",
     "source.nc line 57: G53 moves in machine coordinates; the converter cannot know "
     "the work position after it",
     "the same G53 Z0. as o78233 before the first cut"},
    {"cadekiely-o78241-stepblock.nc", "-d", 3,
     "source.nc line 9: G53 moves in machine coordinates; the converter cannot know "
     "the work position after it",
     "source.nc line 562: G53 moves in machine coordinates; the converter cannot know "
     "the work position after it",
     "G53 Z0. (line 9) before the first Z move, here with G54"},
    {"camotics-botomata_bottom.nc", "-n", 1900,
     "source.nc line 1945: G10 L2 sets a work offset; increments cannot follow the "
     "change",
     "source.nc line 4926: G10 L2 sets a work offset; increments cannot follow the "
     "change",
     "G10 L2 P2 Y-101.6 moves the G55 origin in force halfway through; the absolute "
     "source follows it, the increments do not (the G10 blocks of its header come "
     "before the tool moves and do no harm)"},
    {"camotics-flower_mold.nc", "-d", 0, "", "",
     "points with four decimals on straight moves only, written with their four decimals"},
    {"camotics-slant_test.nc", "-n", 2,
     "converted.nc line 3: increments are written but the program never selects G91",
     "converted.nc line 3: increments are written but the program never selects G91",
     "no G90 or G91 anywhere: the conversion writes increments and no G91, so the "
     "control reads them as positions; the first block's are positions too, so only "
     "the second move differs"},
    {"camotics-tiger.nc", "-d", 0, "", "", "points with three decimals, nothing but G0 and G1"},
    {"cncsprayer-fusion-inch.nc", "-d", 4,
     "source.nc line 9: G28 returns to the reference point; the converter cannot know "
     "the work position after it",
     "source.nc line 9: G28 returns to the reference point; the converter cannot know "
     "the work position after it",
     "G28 G91 Z0. in the header: Z stands at the reference point, and the conversion "
     "goes on from the start point's Z"},
    {"enier290188-1006.nc", "-d", 4,
     "source.nc line 14: G53 moves in machine coordinates; the converter cannot know "
     "the work position after it",
     "source.nc line 1653: G53 moves in machine coordinates; the converter cannot "
     "know the work position after it",
     "N25 G53 G0 Z0. before the first tool's moves, and again before the last"},
    {"enier290188-mill_hp_2.nc", "-d", 3,
     "source.nc line 12: G28 returns to the reference point; the converter cannot "
     "know the work position after it",
     "converted.nc line 103: canned cycle in G91: R and Z are distances",
     "G28 without axis words at line 12 sends every axis home; G53 G49 Z0.0 between "
     "the tools; its drilling cycles are written by their incremental meaning, measured "
     "from a Z the converter takes to be known after the G53, and lie deepest off"},
    {"enier290188-nims.nc", "-d", 4,
     "source.nc line 14: G28 returns to the reference point; the converter cannot "
     "know the work position after it",
     "source.nc line 14: G28 returns to the reference point; the converter cannot "
     "know the work position after it",
     "G28 at line 14 before the first tool; G53 between the tools"},
    {"enier290188-step_block_1.nc", "-d", 4,
     "source.nc line 10: G28 returns to the reference point; the converter cannot "
     "know the work position after it",
     "source.nc line 10: G28 returns to the reference point; the converter cannot "
     "know the work position after it",
     "G28 at line 10, before the first move"},
    {"gcodes-simple_mill.gcode", "-n", 0, "", "",
     "its G54 block carries G90 and is run absolute in both; G43 Z100 H1 takes up the "
     "tool length with its own Z move in both"},
    {"linuxcnc-cds.ngc", "-d", 192,
     "source.nc line 207: lower-case word z+3.0 is read by the control but not "
     "converted",
     "source.nc line 280: lower-case word z+3.0 is read by the control but not "
     "converted",
     "R arcs whose end points have four decimals keep them, so the paths are the same "
     "up to its first lower-case block, which the conversion copies as it stands"},
    {"linuxcnc-gmoccapy_2_tools_with_cutter_radius_compensation.ngc", "-n", 0, "", "",
     "whole numbers in a G90 program with G54 in a G90 block; cutter compensation is "
     "the same in both"},
    {"linuxcnc-tort.ngc", "-n", 2,
     "converted.nc line 2: increments are written but the program never selects G91",
     "converted.nc line 2: increments are written but the program never selects G91",
     "it relies on the control starting in G90, so the conversion never selects G91"},
    {"omctest-G92.nc", "-n", 0, "", "",
     "every word is lower case: the conversion copies each block, and both programs "
     "are the same program"},
    {"stcline-Exclamation_Point.nc", "-d", 0, "", "",
     "its body is already in G91, which the conversion keeps"},
    {"stcline-Rebels5.nc", "-d", 2,
     "source.nc line 12: G53 moves in machine coordinates; the converter cannot know "
     "the work position after it",
     "source.nc line 12: G53 moves in machine coordinates; the converter cannot know "
     "the work position after it",
     "N20 G53 G0 Z0. before the first move"},
    {"stcline-smiley.nc", "-d", 0, "", "",
     "its body is in G91 after X0. Y0. Z0.; its G28 comes after the last cut, where "
     "it moves both programs alike"},
    {"ugs-Gates_combined_R12.nc", "-d", 0, "", "",
     "four-decimal points and arc centres keep their four decimals, so the thirty arcs "
     "that end 0.0001 to 0.0003 beside their start still do, and none becomes a full "
     "circle"},
    {"ugs-ShapeOko_Calibration_Pattern_01b.ngc", "-d", 0, "", "",
     "G54 in a G90 block, points, straight moves: the rounding stays below 0.001"},
    {"ugs-arc_rword_test.gcode", "-n", 0, "", "",
     "R values with four decimals keep them, and the R arcs their centres"},
    {"ugs-g17-g18-g19.gcode", "-d", 0, "", "",
     "R arcs in all three planes with three decimals: nothing is rounded"},
    {"ugs-spiral.gcode", "-n", 3,
     "source.nc line 8: lower-case word z20 is read by the control but not converted",
     "source.nc line 13: lower-case word z-20 is read by the control but not converted",
     "\"z 20\" in the helix is lower case: the conversion leaves it, and Z is 20 off "
     "after it"},
    {"ugs-square.nc", "-n", 0, "", "",
     "G90 and G91 switch every few blocks; the conversion follows every switch"},
};

void PrintTo(const CorpusCase& row, std::ostream* out) {
    *out << row.file;
}

// The first difference and the largest one of a report made with --all.
struct Findings {
    std::string verdict;
    long first = 0;
    std::string firstWhy;
    std::string worstWhy;
};

Findings findingsOf(const std::string& report) {
    Findings findings;
    std::istringstream lines(report);
    std::getline(lines, findings.verdict);
    std::string line;
    long motion = 0;
    double deviation = 0.0;
    double worst = -1.0;
    std::string text;  // the cause of the run being read
    while (std::getline(lines, line)) {
        if (line.rfind("motion ", 0) == 0) {
            std::istringstream words(line.substr(7));
            words >> motion;
            if (findings.first == 0) findings.first = motion;
        }
        const std::size_t why = line.find("why: ");
        if (why != std::string::npos) {
            text = line.substr(why + 5);
            if (findings.firstWhy.empty()) findings.firstWhy = text;
        }
        // Each run ends with its largest deviation; the run with the largest names the worst.
        const std::size_t largest = line.find("largest deviation ");
        if (largest == std::string::npos) continue;
        deviation = std::stod(line.substr(largest + 18));
        if (deviation > worst) {
            worst = deviation;
            findings.worstWhy = text;
        }
    }
    return findings;
}

const fs::path kCorpusDir = KOVREN_CORPUS_DIR;

bool corpusIsThere() {
    std::error_code error;
    return fs::is_directory(kCorpusDir, error);
}

// Every row when the corpus is there; none when it is not.
std::vector<CorpusCase> corpusRows() {
    if (!corpusIsThere()) return {};
    return {std::begin(kCorpus), std::end(kCorpus)};
}

TEST(CorpusOfRealPrograms, IsThereWithEveryProgram) {
    if (!corpusIsThere()) {
        GTEST_SKIP() << "no corpus of real programs at " << kCorpusDir
                     << ": its tests were not run. Point KOVREN_CORPUS_DIR at one when you "
                        "configure the build (see the README).";
    }
    for (const CorpusCase& row : kCorpus)
        EXPECT_TRUE(fs::is_regular_file(kCorpusDir / row.file)) << row.file << " is missing";
}

class Corpus : public testing::TestWithParam<CorpusCase> {};
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Corpus);

TEST_P(Corpus, VerdictIsExplainedByTheSourcesBlocks) {
    const CorpusCase& row = GetParam();
    const fs::path program = kCorpusDir / row.file;
    ASSERT_TRUE(fs::is_regular_file(program)) << program << " is missing";
    SCOPED_TRACE(row.reason);
    ScratchDir scratch;
    fs::copy_file(program, scratch.work() / "source.nc");
    const RunResult conversion =
        runProgram(KOVREN_BINARY, scratch, {"source.nc", "converted.nc", row.mode, "-s", "0,0,0"});
    ASSERT_EQ(conversion.status, 0) << conversion.console;
    const RunResult check =
        runProgram(KOVREN_CHECK_BINARY, scratch,
                   {"source.nc", "converted.nc", row.mode, "-s", "0,0,0", "--all"});
    ASSERT_EQ(check.errors, "");
    const Findings findings = findingsOf(check.console);
    EXPECT_EQ(check.status, row.firstMotion == 0 ? 0 : 1) << findings.verdict;
    EXPECT_EQ(findings.first, row.firstMotion) << findings.verdict;
    EXPECT_EQ(findings.firstWhy, row.firstWhy);
    EXPECT_EQ(findings.worstWhy, row.worstWhy);
}

std::string caseName(const testing::TestParamInfo<CorpusCase>& info) {
    std::string name = fs::path(info.param.file).stem().string();
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(RealPrograms, Corpus, testing::ValuesIn(corpusRows()), caseName);

}  // namespace
