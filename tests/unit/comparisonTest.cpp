#include "check/compare/comparison.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "check/checkDriver.h"
#include "check/run/hazards.h"

namespace {

struct Outcome {
    long compared = 0;
    long differing = 0;
    long first = 0;   // the number of the first differing motion, 0 when none
    std::string why;  // "source line 4: ..." for the first difference
};

Outcome compare(std::string_view source, std::string_view converted, double tolerance = 0.001) {
    CheckRun run;
    run.options.tolerance = tolerance;
    EXPECT_TRUE(compareTexts(source, converted, run));
    Outcome outcome;
    outcome.compared = run.comparison.compared;
    outcome.differing = run.comparison.differing;
    if (!run.comparison.listed.empty()) {
        const Difference& first = run.comparison.listed.front();
        outcome.first = first.number;
        if (first.hasHazard) {
            const ProgramRun& side = first.hazardSide == 0 ? run.source : run.converted;
            outcome.why = side.name + " line " + std::to_string(first.hazard.line) + ": " +
                          hazardText(first.hazard, side.firstIncrementalLine);
        }
    }
    closeCheckRun(run);
    return outcome;
}

// Each row: what a control does with the two programs, and so whether the paths agree.
TEST(CompareRuns, ComparesThePathsAsGeometry) {
    struct Row {
        const char* source;
        const char* converted;
        long runs;  // places where the paths part, by cause; 0: they agree
        const char* why;
    };
    std::string manySmall = "G0 X1.\nG91 G1 Z-0.2\nX5.\n";
    std::string missingOne = "G0 X1.\nG91 G1 Z-0.2\n";
    for (int i = 0; i < 200; ++i)
        missingOne += "Z-0.001\n";
    missingOne += "X5.\n";
    std::string tinyFeeds = "G1 F100\n";
    for (int i = 1; i <= 1000; ++i) {  // appended piece by piece: GCC 12 misreads "X" + string
        tinyFeeds += 'X';
        tinyFeeds += std::to_string(i * 0.0005);
        tinyFeeds += '\n';
    }
    const Row rows[] = {
        {"G0 X1.\n", "G0 X1.001\n", 0, "a deviation of exactly the tolerance agrees"},
        {"G0 X1.\n", "G0 X1.0011\n", 1, "just beyond it differs"},
        {"G0 X1.\n", "G1 X1.\n", 1, "the control rapids in one and feeds in the other"},
        {"G0 X1.\nG1 X2.\n", "G0 X1.0004\nG1 X2.\n", 0,
         "a rapid that meets a feed a hair beside the corner is still a rapid"},
        {"G2 X10. I5.\n", "G3 X10. I5.\n", 1, "the same half circle, the other way round"},
        {"G2 X10. I5.\n", "G2 X10. I5. J.0005\n", 0,
         "a centre 0.0005 off moves the half circle's path by less than the tolerance"},
        {"G2 X10. I5.\n", "G2 X10. I5. J.1\n", 1, "... 0.1 off moves it by more"},
        {"G17 G2 X10. I5.\n", "G18 G2 X10. K5.\n", 1, "same ends, the arc in another plane"},
        {"G0 X1.\nX1.0005\nX2.\n", "G0 X1.\nX2.\n", 0,
         "a stop on the way that the other program passes through"},
        {"G0 X1.\nX5.\nX2.\n", "G0 X1.\nX2.\n", 1, "an overshoot that only one program makes"},
        {"G0 X1.\nG3 X1.0001 J5.\nG1 X2.\n", "G0 X1.\nG3 X1. J5.\nG1 X2.\n", 1,
         "a tiny arc whose end rounds onto its start becomes a full circle"},
        {"G0 X1.\nX2.\nX3.\n", "G0 X1.\nM30\nX2.\n", 1, "the conversion ends early"},
        {"G2 X0 Y0 I5.\n", "G2 X0 Y0 I5.001\n", 1,
         "a full circle whose centre lies 0.001 off cuts 0.002 off on its far side"},
        {"G91 G1 X1.\nX1.\nX1.\n", "G91 G1 X3.\n", 0,
         "three moves along one line are the one move"},
        {"G91 G1 X1.\nY1.\n", "G91 G1 X1. Y1.\n", 1, "a corner cut short"},
        {manySmall.c_str(), missingOne.c_str(), 1,
         "200 moves of 0.001, each within the tolerance, take the tool 0.2 deeper"},
        {"G0 X1.\nG1 X1.0004\nX2.\n", "G0 X1.\nG1 X1.0008\nX2.\n", 0,
         "short moves that leave the tool within the tolerance"},
        // Paths that run back over themselves: each point is set on the part of the other path
        // that comes in order, never on a later pass over the same line.
        {"G0 X0 Y0 Z5.\nG1 Z-1. F100\nG0 Z5.\nX10.\n", "G91 G0 Z5.\nG1 Z-6. F100\nG0 Z6.\nX10.\n",
         0, "a feed down and a rapid back up the same line, in G90 and in G91"},
        {"G0 X0 Y0 Z5.\nG1 Z-1. F100\nG0 Z5.\nX10.\n", "G91 G0 Z5.\nZ-6.\nZ6.\nX10.\n", 1,
         "a rapid down where the source feeds, although the rapid back up runs over the same line"},
        {"G0 X3. Y3. Z2.\nG1 Z-4. F100\nZ2.\n", "G91 G0 X3. Y3. Z2.\nG1 Z-5.9 F100\nZ5.9\n", 1,
         "a hole drilled 0.1 short, although the retract runs back over its depth"},
        {"G1 X10. F100\nY0.5\nX0\nY1.\nX10.\n", "G91 G1 X10. F100\nY0.5\nX-10.\nY0.5\nX10.\n", 0,
         "a zigzag raster back and forth"},
        {"G2 X0 Y0 I5. F100\nG1 X-1.\nX1.\n", "G91 G2 X0 Y0 I5. F100\nG1 X-1.\nX2.\n", 0,
         "a full circle, then a line back over its start"},
        {"G2 X0 Y0 I5. F100\nG1 X-1.\nX1.\n", "G91 G2 X0 Y0 I5. F100\nG1 X-1.\nX2.002\n", 1,
         "... that ends 0.002 beyond the source's"},
        {"G0 Z2.\nG28 Z2.\nG1 Z-1. F100\n", "G91 G0 Z2.0005\nG90 G28 Z2.\nG1 Z-1. F100\n", 0,
         "G28 through an intermediate point where the tool already stands, then down the same "
         "line"},
        {"G0 X1. Z5.\nG28 Z0.\nG0 X5.\n", "G91 G0 X1. Z5.\nG90 G28 Z0.\nG91 G0 X4.\n", 0,
         "G28 Z0. goes down to its intermediate point and back up past it"},
        {"G0 Z5.\nG99 G83 Q1. Y2.5 Z-5. R5. F100\n",
         "G91 G0 Z4.9995\nG99 G83 Q1. Y2.5 Z-9.9995 R0.001 F100\n", 0,
         "an R level 0.001 above the initial level: the rapid up to it turns back within the "
         "tolerance, and each peck rapids back down the line it fed"},
        // A rapid and a feed that meet at a corner: a move shorter than the tolerance is no
        // place where one program rapids and the other feeds, but a stretch of them is.
        {"G1 X1.0004 F100\nG0 X1.\nG1 Y5.\n", "G91 G1 X1.0004 F100\nG0 X0\nG1 Y5.\n", 0,
         "a rapid of 0.0004 at the corner that the conversion leaves out"},
        {"G0 X1.0004\nG1 X1. F100\nG0 Y5.\n", "G91 G0 X1.0004\nY5.\n", 0,
         "a feed of 0.0004 at the corner that the conversion leaves out"},
        {tinyFeeds.c_str(), "G91 G0 X0.5\n", 1,
         "a thousand feeds of 0.0005 where the conversion rapids 0.5"},
        {"G0 Z5.\nG1 Z-5. F100\nX100.\nX100.0005\nG0 Z50.\n",
         "G91 G0 Z5.\nG1 Z-10. F100\nG0 X100.\nG1 X0.0005\nG0 Z55.\n", 1,
         "a rapid through the part where the source feeds 100, though a feed of 0.0005 and a "
         "rapid follow at its end in both"},
        // Home and the reference points lie above the work, with the tool lengths programs call, as
        // on a machine: a move home goes up from wherever the program cuts or clears the part.
        {"G0 X0 Y0\nG43 H1 Z20.\nZ10.\nG53 Z0\n", "G0 X0 Y0\nG43 H1 Z20.\nG53 Z0\n", 1,
         "a dip before the move home that the conversion leaves out"},
        {"G0 X0 Y0\nG43 H2 Z50.\nZ30.\nG28 Z50.\n", "G0 X0 Y0\nG43 H2 Z50.\nG28 Z50.\n", 1,
         "... before a return to the reference point"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        CheckRun run;
        ASSERT_TRUE(compareTexts(row.source, row.converted, run));
        EXPECT_EQ(run.comparison.runs, row.runs);
        EXPECT_LE(run.comparison.differing, run.comparison.compared);
        closeCheckRun(run);
    }
}

// A dense engraving: moves of 0.001 to 0.003 written with four decimals, converted to increments
// of three decimals that keep the tool within 0.0005 of every source position.
TEST(CompareRuns, DenseShortMovesRoundedToThreeDecimalsAgree) {
    std::string source = "G90 G0 X0 Y0 Z1.\nG1 Z-0.1 F100\n";
    std::string converted = "G90 G0 X0 Y0 Z1.\nG1 Z-0.1 F100\nG91\n";
    char line[96];
    long writtenX = 0;  // thousandths
    long writtenY = 0;
    double x = 0.0;
    double y = 0.0;
    for (int i = 0; i < 20000; ++i) {
        const double step = 0.001 + 0.002 * ((i * 7919) % 1000) / 1000.0;
        const double angle = i * 0.0005;
        x += step * std::cos(angle);
        y += step * std::sin(angle);
        const double fourX = std::round(x * 10000.0) / 10000.0;
        const double fourY = std::round(y * 10000.0) / 10000.0;
        std::snprintf(line, sizeof line, "G90 X%.4f Y%.4f\n", fourX, fourY);
        source += line;
        const long thousandthsX = std::lround(fourX * 1000.0);
        const long thousandthsY = std::lround(fourY * 1000.0);
        std::snprintf(line, sizeof line, "X%.3f Y%.3f\n", (thousandthsX - writtenX) / 1000.0,
                      (thousandthsY - writtenY) / 1000.0);
        converted += line;
        writtenX = thousandthsX;
        writtenY = thousandthsY;
    }
    CheckRun run;
    ASSERT_TRUE(compareTexts(source, converted, run));
    EXPECT_EQ(run.comparison.runs, 0);
    EXPECT_LE(run.comparison.maxDeviation, 0.001);
    closeCheckRun(run);
    // A single increment of 0.002 across the path shifts the rest of it.
    const std::size_t at = converted.find('\n', converted.size() / 2) + 1;
    converted.insert(at, "Z-0.002\n");
    CheckRun shifted;
    ASSERT_TRUE(compareTexts(source, converted, shifted));
    EXPECT_GE(shifted.comparison.runs, 1);
    // The increment follows the conversion's 9934th move (the middle of its text), the source's
    // motion 9936 after the rapid and the feed down: each of the source's motions 9937 to 20002
    // ends 0.002 above the conversion's path.
    EXPECT_EQ(shifted.comparison.differing, 20002 - 9936);
    closeCheckRun(shifted);
}

// A hazard that moves every later point is one run: its first place, how many motions it covers
// and up to which line.
TEST(CompareRuns, GroupsThePlacesOneHazardExplains) {
    std::string source = "G0 X1.\nG53 Z0\nG0 Z5.\n";
    std::string converted = "G0 X1.\nG53 Z0\nG91 G0 Z5.\nG90\n";
    for (int i = 0; i < 30; ++i) {
        source += "G1 X" + std::to_string(i + 2) + ".\n";
        converted += "G1 X" + std::to_string(i + 2) + ".\n";
    }
    CheckRun run;
    ASSERT_TRUE(compareTexts(source, converted, run));
    ASSERT_EQ(run.comparison.runs, 1);
    const Difference& first = run.comparison.listed.front();
    EXPECT_EQ(first.number, 2);  // the conversion's Z5. goes up from machine zero
    EXPECT_EQ(first.hazard.line, 2);
    EXPECT_EQ(first.motions, 32);
    EXPECT_EQ(first.lastLine[0], 33);
    EXPECT_EQ(run.comparison.differing, 32);
    EXPECT_GE(first.largest, first.deviation);
    closeCheckRun(run);
}

TEST(CompareRuns, NamesTheHazardThatExplainsADifference) {
    struct Row {
        const char* source;
        const char* converted;
        long first;
        const char* why;
        double tolerance = 0.001;
    };
    const Row rows[] = {
        // The conversion's Z5. rises from the reference point, the end of the source's G28 motion.
        {"G0 X1.\nG28 G91 Z0\nG90 Z5.\n", "G0 X1.\nG28 G91 Z0\nZ5.\n", 2,
         "converted line 2: G28 returns to the reference point; the converter cannot know the work "
         "position after it"},
        {"G0 X1.\nG28 G91 Z0\nG90 Z5.\nG2 X3. I1.0004\n",
         "G0 X1.\nG28 G91 Z0\nG90 Z5.\nG2 X3. I1.\n", 0, "",
         0.0001},  // the rounded centre moves the half circle's path by far less than 0.0001
        {"G0 X1.\nG28 G91 Z0\nG90 Z5.\nG2 X3. Y.0004 R1.0004\n",
         "G0 X1.\nG28 G91 Z0\nG90 Z5.\nG2 X3. Y0 R1.\n", 4,
         "source line 4: word R1.0004 has more than three decimals, which an increment written to "
         "three decimals rounds",
         0.0001},
        {"G0 X1.0000004\n", "G91 G0 X1.\n", 1,
         "source line 1: word X1.0000004 has more than six decimals; the converter rounds it to "
         "six",
         0.0000001},
        // Lower-case words are converted like upper-case ones: a conversion that leaves one as it
        // stands writes another increment, and no hazard is named.
        {"G0 Z5.\nG1 z-1.\n", "G91 G0 Z5.\nG1 z-1.\n", 2, ""},
        {"g90 G0 X1.\nX2.\n", "g90 G0 X1.\nX1.\n", 2, ""},
        // The conversion takes the G53 and names Z in G90 after it, so the G53 is not the cause:
        // the block's increment is.
        {"G0 X1.\nG53 Z0\nG0 Z5.\nX2.\n", "G91 G0 X1.\nG90 G53 Z0\nZ5.\nG91 X1.5\n", 4, ""},
        {"G0 X1.\nG53 Z0\nG0 Z5.\nX2.\n", "G91 G0 X1.\nG90 G53 Z0\nG91 Z5.\nX1.\n", 2,
         "converted line 2: G53 moves in machine coordinates; the converter cannot know the work "
         "position after it"},
        {"G0 X1.\nX3.\n", "G0 X1.\nX2.\n", 2,
         "converted line 1: increments are written but the program never selects G91"},
        {"G0 X1.\nX3.\n", "G0 X1.\nX2.\nG91\n", 2,
         "converted line 1: increments are written but the program selects G91 only at line 3"},
        {"G0 X1.\nG3 X1.0001 J5.\nG1 X2.\n", "G0 X1.\nG3 X1. J5.\nG1 X2.\n", 3,
         "source line 2: arc ends 0.0001 beside its start; an end rounded onto its start makes a "
         "control run a full circle"},
        {"G0 X1.\nX3.\n", "G90 G0 X1.\nX2.\n", 2, ""},  // it says it means positions
        {"G55\nG0 X1.\nG54\nX2.\n", "G55\nG0 X1.\nG54\nG91 X1.\n", 2,
         "converted line 3: G54 selects another work offset; increments cannot follow the change"},
        // Chosen before the tool moves, G55 still changes the frame: the tool starts in G54.
        {"G55\nG0 X1.\n", "G55\nG91 G0 X2.\n", 1,
         "converted line 1: G55 selects another work offset; increments cannot follow the change"},
        {"G91 G0 X1.\nX1.\n", "G91 G0 X1.\nX2.\n", 2, ""},
    };
    for (const Row& row : rows) {
        const Outcome outcome = compare(row.source, row.converted, row.tolerance);
        EXPECT_EQ(outcome.first, row.first) << row.source;
        EXPECT_EQ(outcome.why, row.why) << row.source;
    }
}

// Thirty places where the conversion leaves the line and comes back: thirty runs, twenty listed.
TEST(CompareRuns, KeepsEveryRunOnlyWhenAskedTo) {
    std::string source = "G90 G1\n";
    std::string converted = "G90 G1\n";
    for (int i = 1; i <= 60; ++i) {
        const std::string x = std::to_string(i);
        source.append("X").append(x).append(".\n");
        converted.append("X").append(x).append(i % 2 == 1 ? ". Y0.5\n" : ". Y0\n");
    }
    for (bool all : {false, true}) {
        CheckRun run;
        run.options.all = all;
        ASSERT_TRUE(compareTexts(source, converted, run));
        EXPECT_EQ(run.comparison.runs, 30);
        EXPECT_EQ(run.comparison.listed.size(), static_cast<std::size_t>(kListedDifferences));
        EXPECT_EQ(run.comparison.spill != nullptr, all);
        if (all) {
            EXPECT_EQ(std::ftell(run.comparison.spill),
                      run.comparison.runs * long{sizeof(Difference)});
        }
        closeCheckRun(run);
    }
}

// A path that goes on long after the other has ended is compared point by point against the
// other's last point, and forgotten behind: its points are not held to its end.
TEST(CompareRuns, APathThatOutrunsTheOtherIsNotHeld) {
    constexpr int kMoves = 100000;
    std::string longer = "G90 G1 F500\n";
    for (int i = 1; i <= kMoves; ++i) {
        longer.append(i % 2 == 1 ? "X" : "Y").append(std::to_string(i % 1000)).append(".\n");
    }
    const std::string shorter = "G90 G1 F500\nX1.\n";
    for (bool sourceLonger : {true, false}) {
        CheckRun run;
        ASSERT_TRUE(
            compareTexts(sourceLonger ? longer : shorter, sourceLonger ? shorter : longer, run));
        EXPECT_EQ(run.comparison.compared, kMoves);
        EXPECT_GT(run.comparison.runs, 0);
        EXPECT_LT(run.comparison.mostHeld, kMoves / 4) << sourceLonger;
        closeCheckRun(run);
    }
}

// Two long zigzags over one square, every tenth corner of the second moved away: the paths part
// and meet all along. Neither direction's search may read the other path far ahead of the points
// it has yet to place, nor stop the other direction from placing them: both paths are forgotten
// behind as they go.
TEST(CompareRuns, PathsThatKeepPartingAreNotHeld) {
    constexpr int kMoves = 80000;
    std::mt19937 corners(7);
    std::string source = "G90 G1 F500\n";
    std::string converted = source;
    for (int i = 1; i <= kMoves; ++i) {
        const std::string x = std::to_string(corners() % 100000 / 1000.0);
        const std::string y = std::to_string(corners() % 100000 / 1000.0);
        source.append("X").append(x).append(" Y").append(y).append("\n");
        converted.append("X").append(i % 10 == 0 ? "1" : "").append(x).append(" Y");
        converted.append(y).append("\n");
    }
    CheckRun run;
    ASSERT_TRUE(compareTexts(source, converted, run));
    EXPECT_EQ(run.comparison.compared, kMoves);
    EXPECT_GT(run.comparison.runs, 0);
    EXPECT_LT(run.comparison.mostHeld, kMoves / 2);
    closeCheckRun(run);
}

// A conversion that leaves the line for 5 mm at every tenth point is longer by about 0.8 mm a
// point: over thousands of points the two paths' lengths drift apart by more than the search's
// window. Every point is still looked up where it belongs, and the largest deviation is the
// excursion's.
TEST(CompareRuns, PathsWhoseLengthsDriftApartStayPaired) {
    constexpr int kMoves = 12000;
    std::string source = "G90 G1 F500\n";
    std::string converted = source;
    for (int i = 1; i <= kMoves; ++i) {
        const std::string x = std::to_string(i);
        source.append("X").append(x).append(". Y0\n");
        converted.append("X").append(x).append(i % 10 == 0 ? ". Y5.\n" : ". Y0\n");
    }
    CheckRun run;
    ASSERT_TRUE(compareTexts(source, converted, run));
    EXPECT_EQ(run.comparison.differing, kMoves / 10);
    EXPECT_NEAR(run.comparison.maxDeviation, 5.0, 1e-9);
    closeCheckRun(run);
}

}  // namespace
