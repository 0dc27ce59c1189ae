// Whole short programs converted with decimal points and the start point (0, 0, 0), as with
// "-d -s 0,0,0": arcs whose end lies a hair beside their start, and canned cycles.
#include <gtest/gtest.h>

#include <string>

#include "fuzz/convertInMemory.h"

namespace {

// One program and what it must convert to; `why` is shown with any failure of its row through
// SCOPED_TRACE, so each row names the rule it holds.
struct ProgramCase {
    const char* source;     // lines separated by "/" for short rows: "G0 X1./X2."
    const char* converted;  // the same, with "/" for each CR LF
    const char* why;
};

// Turns every "/" into a line feed and ends the last line with one too, so "G0 X1./X2." becomes
// two lines each ending in a line feed; a source can therefore hold no slash of its own.
std::string lines(const char* text) {
    std::string result;
    for (const char* c = text; *c != '\0'; ++c)
        result += *c == '/' ? '\n' : *c;
    return result + "\n";
}

// Like lines, but each "/" and the end become CR LF, since the converted output is compared byte
// for byte: "G91/G80" must come out as G91, CR LF, G80, CR LF.
std::string convertedLines(const char* text) {
    std::string result;
    for (const char* c = text; *c != '\0'; ++c)
        result += *c == '/' ? std::string("\r\n") : std::string(1, *c);
    return result + "\r\n";
}

// Converts each case in memory and compares the whole output. A status other than Ok fails through
// ASSERT_EQ, which returns from this helper, so the cases after it are not run; a wrong output
// only fails through EXPECT_EQ and the loop goes on.
void runPrograms(const ProgramCase* cases, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const ProgramCase& c = cases[i];
        // The trace lasts for one pass of the loop, so a failure names only the case being run.
        SCOPED_TRACE(c.why);
        // Every row gets the same MemorySettings{}, so the rows differ only in their text; each
        // row is a separate call on its own source.
        const MemoryRun run = convertInMemory(lines(c.source), MemorySettings{});
        ASSERT_EQ(run.status, Status::Ok) << run.console;
        EXPECT_EQ(run.output, convertedLines(c.converted)) << c.source;
    }
}

// Positions with seven decimals are written with six, so an arc from one of them to a position
// beside it may come out ending on its start. A position with four to six decimals carries no
// rounding: the increment gets its decimals.
TEST(TinyArcs, NeverBecomeFullCircles) {
    // The first row, worked through: the rapid to X10.0000004 is written X10.000000, so the arc
    // back to X10. would be the increment X-0. and end on its own start; X-0.000001 is written
    // instead. The expected texts keep a blank where a word is left out, as Y0. in "G0 X10.000000
    // " and the double blank before I5.
    const ProgramCase cases[] = {
        {"G90 G0 X10.0000004 Y0./G3 X10. Y0. I5. J0.", "G91 G0 X10.000000 /G3 X-0.000001  I5. ",
         "0.0000004 beside its start: X-0. would close the circle"},
        {"G90 G0 X10.0004 Y0./G3 X10. Y0. I5. J0.", "G91 G0 X10.0004 /G3 X-0.0004  I5. ",
         "from a position with four decimals the increment gets four: the arc ends where its "
         "source does"},
        {"G90 G0 X10.0000004 Y0./G3 X10. Y0. I5. J0./G1 X20.0000000",
         "G91 G0 X10.000000 /G3 X-0.000001  I5. /G1 X10.000001",
         "the next word makes up the unit written"},
        {"G90 G0 X0.0000002 Y0.0000003/G2 X0. Y0. I1.",
         "G91 G0 X0.000000 Y0.000000/G2  Y-0.000001 I1.",
         "both words would be X-0. Y-0.: the larger move takes the unit, the other is left out"},
        {"G90 G0 X0.0000004 Y-0.0000001/G2 X0. Y0. I5. J0.",
         "G91 G0 X0.000000 Y-0.000000/G2  Y0.000001 I5. ",
         "X-0.000001 would run towards the centre and close the circle: the unit goes along the "
         "arc"},
        {"G90 G0 X0.0000003 Y0.0000003/G2 X0. Y0. I1.",
         "G91 G0 X0.000000 Y0.000000/G2  Y-0.000001 I1.",
         "a tie: X-0.000001 would lie on the line to the centre, so Y takes the unit"},
        {"G90 G0 X0.0000004/G18 G2 X0. Z0. I1.", "G91 G0 X0.000000/G18 G2 X-0.000001  I1.",
         "in G18 the plane's axes are Z and X"},
        {"G90 G0 Y0.0000004/G19 G3 Y0. Z0. J1.", "G91 G0 Y0.000000/G19 G3 Y-0.000001  J1.",
         "in G19 they are Y and Z"},
        {"G90 G0 X0.0000004/G2 X0. Y0. Z-1. I1.", "G91 G0 X0.000000/G2 X-0.000001  Z-1. I1.",
         "a helix: Z is no plane axis and is written as always"},
        {"G90 G0 X0.0000004/G2 X0. Y0. I1./X0.0000004 Y0.",
         "G91 G0 X0.000000/G2 X-0.000001  I1./X0.000001 ",
         "G2 stays in force: the next arc writes its end, and the unit is made up"},
        {"G90 G0 X0./G2 X0. Y0. I1.", "G91 G0 /G2   I1.", "a full circle in the source stays one"},
        {"G90 G0 X10.0000004 Y0./G3 X10. Y0. I5. J0./G2 X10.000000 Y0. I-5.",
         "G91 G0 X10.000000 /G3 X-0.000001  I5. /G2   I-5.",
         "a full circle after a unit written beside the start: no make-up moves its end off its "
         "start (X0.000001 would be a hair of an arc)"},
        {"G90 G0 X0.0000004/G1 X0. Y0.", "G91 G0 X0.000000/G1 X-0. ", "a straight move is no arc"},
        {"G90 G0 X0.0000004/G2 X0. Y0. I1./G0 X0. Y0.", "G91 G0 X0.000000/G2 X-0.000001  I1./G0  ",
         "after the arc, the millionth left over is within half a thousandth of a rapid's word"},
    };
    // The count comes from the array itself, so a row added to the table runs with no other
    // change.
    runPrograms(cases, std::size(cases));
}

// The first row, worked through: from the start height Z10., R2. becomes R-8. (2 - 10) and Z-3.
// becomes Z-5. (-3 - 2, measured from R); X2. after the hole at X1. is X1.; G98 leaves Z at 10.,
// so G0 Z5. becomes Z-5.
TEST(CannedCycles, AreWrittenByTheirIncrementalMeaning) {
    // The second row measures R from the start height, not from where the last hole left Z: R1. is
    // 1 - 10 = -9, its Z-3. becomes -4 from that R, and G99 leaves Z at 1., so G0 Z5. becomes Z4.
    // Rows whose output holds a G90 line are copied runs: an L word, a G53 before the cycle or a
    // G91 block inside it makes the run written as the source has it, between G90 and G91 lines.
    const ProgramCase cases[] = {
        {"G90 G0 X0. Y0. Z10./G98 G81 X1. Y1. Z-3. R2. F100./X2./G80/G0 Z5.",
         "G91 G0   Z10./G98 G81 X1. Y1. Z-5. R-8. F100./X1./G80/G0 Z-5.",
         "R from the start height, Z from R; G98 leaves Z at the start height"},
        {"G90 G0 X0. Y0. Z10./G99 G81 X1. Y1. Z-3. R2. F100./X1. R1./G80/G0 Z5.",
         "G91 G0   Z10./G99 G81 X1. Y1. Z-5. R-8. F100./X0. R-9. Z-4./G80/G0 Z4.",
         "a hole in the same place keeps its X0.; a new R brings its Z; G99 leaves Z at R"},
        {"G90 G0 X0. Y0. Z1./G98 G83 X1. Y1. Z-3.5 R2. Q0.5 F100./X2./G0 Z5.",
         "G91 G0   Z1./G98 G83 X1. Y1. Z-5.500 R1. Q0.5 F100./X1./G0 Z3.",
         "R above the start height: G98 leaves Z at R; G0 ends the run as G80 does"},
        {"G90 G0 X0. Y0. Z10.1234/G81 X1.5 Y1. Z-3.0001 R2.0000/G80",
         "G91 G0   Z10.1234/G81 X1.500 Y1. Z-5.0001 R-8.1234/G80",
         "R and Z keep their decimals beyond three"},
        {"G90 G0 X0. Y0. Z10.0004/G99 G81 X1. Y1. Z-3. R2. F100./X2./G80/G0 Z5.0000",
         "G91 G0   Z10.0004/G99 G81 X1. Y1. Z-5. R-8. F100./X1./G80/G0 Z2.9996",
         "R-8. puts the R plane 0.0004 above the source's: a hole without R leaves Z there too"},
        {"G90 G0 X0. Y0. Z10./G99 G83 X1. Y1. Z-3. R2. Q1. L2/X2. Y2./G0 Z5./X3.",
         "G91 G0   Z10./G90/G99 G83 X1. Y1. Z-3. R2. Q1. L2/X2. Y2./G91/G0 Z3./X1.",
         "an L word (repeats): the run is copied in G90"},
        {"G98 G81 X1. Y1. Z-3. R2. F100./X2./G80/G0 Z5.",
         "G91/G98 G81 X1. Y1. Z-5. R2. F100./X1./G80/G0 Z3.",
         "a run before any G91 is written: G91 comes first, and R and Z are distances from it"},
        {"G81 X1. Y1. Z-3. R2. L2/G0 Z5.", "G90/G81 X1. Y1. Z-3. R2. L2/G91/G0 Z3.",
         "a copied run's G90 and G91 lines are the output's mode: no second G91 after it"},
        {"G90 G0 X0. Y0. Z10./g090 g81 x1. y1. z-3. r2./x2./g80",
         "G91 G0   Z10./g091 g81 x1. y1. z-5. r-8./x1./g80",
         "a lower-case G90 with a leading zero becomes G91 as well"},
        {"G90 G0 X0. Y0. Z10./G53 Z0./G99 G81 X1. Y1. Z-3. R2./X2./G80/G0 Z5.",
         "G91 G0   Z10./G90/G53 Z0./G91/G90/G99 G81 X1. Y1. Z-3. R2./X2./G91/G80/G0 Z3.",
         "after G53 Z is unknown: the run is copied in G90, and G99 leaves Z known at R"},
        {"G90 G0 X0. Y0. Z10./G53 Z0./G98 G81 X1. Y1. Z-3. R2./G80/G0 Z5.",
         "G91 G0   Z10./G90/G53 Z0./G91/G90/G98 G81 X1. Y1. Z-3. R2./G91/G80/G90/G0 Z5./G91",
         "... G98 returns to the unknown start height: the next Z is anchored again"},
        {"G90 G0 X0. Y0. Z20./G99 G81 X10. Y0 Z-5. R2. F100./G91 X5. L2/G90 G80 G0 Z10./X0 Y0",
         "G91 G0   Z20./G90/G99 G81 X10. Y0 Z-5. R2. F100./G91 X5. L2/G91 G80 G0 Z-12./X-20. ",
         "a G91 block in a copied run: its two holes move X on by 5. each, and R2. is now a "
         "distance from the start height, so G99 leaves Z at 22."},
        {"G90 G0 X0. Y0. Z20./G91 G81 X10. Y5. Z-25. R-18. F100. L3/G90 G80 G0 X0. Y0.",
         "G91 G0   Z20./G91 G81 X10. Y5. Z-25. R-18. F100. L3/G91 G80 G0 X-30. Y-15.",
         "L3 in G91 makes three holes, each 10. and 5. further on: back to the start is X-30. "
         "Y-15."},
        {"G90 G0 X0. Y0. Z20./G91 G99 G81 X10. Z-5. R-18. F100./X5./G90 G80 G0 X0. Y0. Z20.",
         "G91 G0   Z20./G91 G99 G81 X10. Z-5. R-18. F100./X5./G91 G80 G0 X-15.  Z18.",
         "a cycle selected in G91: its Z is a depth, not a move, and G99 leaves Z at R, 2."},
        {"G90 G0 X0. Y0. Z20./G91 G98 G81 X10. Z-5. R-18. F100./X5./G90 G80 G0 X0. Y0. Z25.",
         "G91 G0   Z20./G91 G98 G81 X10. Z-5. R-18. F100./X5./G91 G80 G0 X-15.  Z5.",
         "... and G98 at the start height, 20."},
        {"G90 G0 X0. Y0. Z20./G99 G81 X10. Y0 Z-5. R2. F100./G91 X5./G90 G80 G0 Z10./X0 Y0",
         "G91 G0   Z20./G90/G99 G81 X10. Y0 Z-5. R2. F100./G91 X5./G91 G80 G0 Z-12./X-15. ",
         "a G91 block in a run makes it a copied one: its X5. is a step, not a place"},
        {"G90 G0 X0. Y0. Z10./G91 G81 X1. Y1. Z-3. R-2./G80",
         "G91 G0   Z10./G91 G81 X1. Y1. Z-3. R-2./G80",
         "a cycle in G91 is already written by its incremental meaning"},
    };
    // The same runner as the tiny arcs, so a failed conversion here also stops the rows after it.
    runPrograms(cases, std::size(cases));
}

}  // namespace
