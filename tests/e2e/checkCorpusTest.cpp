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
    {"cadekiely-o78233-holes.nc", "-d", 0, "", "",
     "N10 G53 Z0. is copied in G90 and loses Z; the first absolute Z after it (N35 Z1.) is "
     "written in G90 and anchors Z again, and the increments follow from there"},
    {"cadekiely-o78239-smile.nc", "-d", 0, "", "",
     "the same G53 Z0. as o78233 before the first cut, anchored again by the first absolute Z"},
    {"cadekiely-o78241-stepblock.nc", "-d", 0, "", "",
     "G53 Z0. (line 9) before the first Z move, here with G54: anchored again by the first "
     "absolute Z"},
    {"camotics-botomata_bottom.nc", "-n", 0, "", "",
     "G10 L2 P2 Y-101.6 moves the G55 origin in force halfway through: it is copied in G90 "
     "and loses every axis, which the next absolute words anchor again"},
    {"camotics-flower_mold.nc", "-d", 0, "", "",
     "points with four decimals on straight moves only, written with their four decimals"},
    {"camotics-slant_test.nc", "-n", 0, "", "",
     "no G90 or G91 anywhere: G91 is written before the first block that writes an increment"},
    {"camotics-tiger.nc", "-d", 0, "", "", "points with three decimals, nothing but G0 and G1"},
    {"cncsprayer-fusion-inch.nc", "-d", 0, "", "",
     "G28 G91 Z0. in the header loses Z; the first absolute Z anchors it again (four-decimal "
     "inch values stay within 0.0005)"},
    {"enier290188-1006.nc", "-d", 0, "", "",
     "its G53 Z0. blocks run in G90 and Z is anchored again by the next absolute Z; its "
     "canned cycles are written by their incremental meaning"},
    {"enier290188-mill_hp_2.nc", "-d", 0, "", "",
     "its G53 and G43 blocks run in G90 and the axes they lose are anchored again; its canned "
     "cycles are written by their incremental meaning"},
    {"enier290188-nims.nc", "-d", 0, "", "",
     "as mill_hp_2: G53 and G43 blocks in G90, lost axes anchored again, canned cycles by "
     "their incremental meaning"},
    {"enier290188-step_block_1.nc", "-d", 0, "", "",
     "N25 G53 G0 Z0. before the first tool's moves, and again before the last: each anchored "
     "again by the next absolute Z"},
    {"gcodes-simple_mill.gcode", "-n", 0, "", "",
     "its G54 block carries G90 and is run absolute in both; G43 Z100 H1 takes up the "
     "tool length with its own Z move in both"},
    {"linuxcnc-cds.ngc", "-d", 0, "", "",
     "R arcs whose end points have four decimals, written with them; its lower-case blocks "
     "are converted word by word"},
    {"linuxcnc-gmoccapy_2_tools_with_cutter_radius_compensation.ngc", "-n", 0, "", "",
     "whole numbers in a G90 program with G54 in a G90 block; cutter compensation is "
     "the same in both"},
    {"linuxcnc-tort.ngc", "-n", 0, "", "",
     "it never selects G90: G91 is written before its first increment; its six-decimal arc "
     "centres keep their decimals"},
    {"omctest-G92.nc", "-n", 0, "", "",
     "every word is lower case: each is converted as its upper-case word and keeps its "
     "case"},
    {"stcline-Exclamation_Point.nc", "-d", 0, "", "",
     "its body is already in G91, which the conversion keeps"},
    {"stcline-Rebels5.nc", "-d", 0, "", "",
     "N20 G53 G0 Z0. before the first move: copied in G90, Z anchored again by the first "
     "absolute Z"},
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
    {"ugs-spiral.gcode", "-n", 0, "", "",
     "\"z 20\" in the helix is lower case: it is converted like Z 20"},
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
