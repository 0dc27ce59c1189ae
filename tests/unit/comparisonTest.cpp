#include "check/comparison.h"

#include <gtest/gtest.h>

#include <string>

#include "check/checkDriver.h"
#include "check/hazards.h"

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

TEST(CompareRuns, PairsMotionsWithinTheTolerance) {
    struct Row {
        const char* source;
        const char* converted;
        long compared;
        long differing;
        const char* why;
    };
    const Row rows[] = {
        {"G0 X1.\n", "G0 X1.001\n", 1, 0, "a deviation of exactly the tolerance agrees"},
        {"G0 X1.\n", "G0 X1.0011\n", 1, 1, "just beyond it differs"},
        {"G0 X1.\n", "G1 X1.\n", 1, 1, "same point, other kind"},
        {"G2 X10. I5.\n", "G3 X10. I5.\n", 1, 1, "the other way round"},
        {"G2 X10. I5.\n", "G2 X10. I5. J.01\n", 1, 1, "same end, centre elsewhere"},
        {"G17 G2 X10. I5.\n", "G18 G2 X10. I5.\n", 1, 1, "same points, other plane"},
        {"G0 X1.\nX1.0005\nX2.\n", "G0 X1.\nX2.\n", 2, 0, "a move within the tolerance"},
        {"G0 X1.\nX1.0015\nX2.\n", "G0 X1.\nX2.\n", 3, 1,
         "a short move only one program makes: the motions after it stay paired"},
        {"G0 X1.\nX1.0009\nX1.0021\nX2.\n", "G0 X1.\nX1.0021\nX2.\n", 3, 0,
         "... and it agrees when the other's passed-over move took its tool as far"},
        {"G0 X1.\nX5.\nX2.\nX3.\n", "G0 X1.\nX2.\nX3.\n", 4, 1,
         "a long one from where both stood: the motions after it stay paired"},
        {"G91 G0 X1.\nX1.\nX1.\n", "G91 G0 X1.1\nX1.1\nX1.1\n", 3, 3,
         "programs already apart do not pair off by chance"},
        {"G0 X1.\nG3 X1.0001 J5.\nG1 X2.\n", "G0 X1.\nG3 X1. J5.\nG1 X2.\n", 3, 1,
         "a tiny arc whose end rounds onto its start becomes a full circle"},
        {"G0 X1.\nX2.\nX3.\n", "G0 X1.\nM30\nX2.\n", 3, 2, "the conversion ends early"},
        {"G2 X0 Y0 I5.\n", "G2 X0 Y0 I5.001\n", 1, 0, "a full circle is no zero move"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        const Outcome outcome = compare(row.source, row.converted);
        EXPECT_EQ(outcome.compared, row.compared);
        EXPECT_EQ(outcome.differing, row.differing);
    }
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
        {"G0 X1.\nG28 G91 Z0\nG90 Z5.\n", "G0 X1.\nG28 G91 Z0\nZ5.\n", 3,
         "source line 2: G28 returns to the reference point; the converter cannot know the work "
         "position after it"},
        {"G0 X1.\nG28 G91 Z0\nG90 Z5.\nG2 X3. I1.0004\n",
         "G0 X1.\nG28 G91 Z0\nG90 Z5.\nG2 X3. I1.\n", 4,
         "source line 4: word I1.0004 has more than three decimals; the converter rounds it",
         0.0001},
        {"G0 Z5.\nG1 z-1.\n", "G91 G0 Z5.\nG1 z-1.\n", 2,
         "source line 2: lower-case word z-1. is read by the control but not converted"},
        {"g90 G0 X1.\nX2.\n", "g90 G0 X1.\nX1.\n", 2,
         "source line 1: lower-case word g90 is read by the control but not converted"},
        {"G0 X1.\nX3.\n", "G0 X1.\nX2.\n", 2,
         "converted line 1: increments are written but the program never selects G91"},
        {"G0 X1.\nX3.\n", "G0 X1.\nX2.\nG91\n", 2,
         "converted line 1: increments are written but the program selects G91 only at line 3"},
        {"G0 X1.\nG3 X1.0001 J5.\nG1 X2.\n", "G0 X1.\nG3 X1. J5.\nG1 X2.\n", 2,
         "source line 2: arc ends 0.0001 beside its start; written to three decimals it ends on "
         "its "
         "start, and a control runs a full circle"},
        {"G0 X1.\nX3.\n", "G90 G0 X1.\nX2.\n", 2, ""},  // it says it means positions
        {"G55\nG0 X1.\nG54\nX2.\n", "G55\nG91 G0 X1.\nG54\nX1.\n", 2,
         "source line 3: G54 selects another work offset; increments cannot follow the change"},
        {"G55\nG0 X1.\n", "G55\nG91 G0 X2.\n", 1, ""},  // chosen before the tool moves: harmless
        {"G91 G0 X1.\nX1.\n", "G91 G0 X1.\nX2.\n", 2, ""},
    };
    for (const Row& row : rows) {
        const Outcome outcome = compare(row.source, row.converted, row.tolerance);
        EXPECT_EQ(outcome.first, row.first) << row.source;
        EXPECT_EQ(outcome.why, row.why) << row.source;
    }
}

TEST(CompareRuns, KeepsEveryDifferenceOnlyWhenAskedTo) {
    std::string source = "G91\n";
    std::string converted = "G91\n";
    for (int i = 0; i < 30; ++i) {
        source += "G1 X1.\n";
        converted += "G1 X2.\n";
    }
    for (bool all : {false, true}) {
        CheckRun run;
        run.options.all = all;
        ASSERT_TRUE(compareTexts(source, converted, run));
        EXPECT_EQ(run.comparison.differing, 30);
        EXPECT_EQ(run.comparison.listed.size(), static_cast<std::size_t>(kListedDifferences));
        EXPECT_EQ(run.comparison.spill != nullptr, all);
        if (all) {
            EXPECT_EQ(std::ftell(run.comparison.spill), 30 * long{sizeof(Difference)});
        }
        closeCheckRun(run);
    }
}

}  // namespace
