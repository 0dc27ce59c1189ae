/*
 * Runs short programs through the machine model and checks the motions it yields: their kind,
 * plane, end points, arc centres and the notes it files. `runText` turns program text into
 * machine-coordinate motions for a `ProgramRun`, and every row gets a fresh `ProgramRun`, so no
 * modal state, offset or tool length carries over from one row to the next. `motionsText` prints
 * the motions back relative to the initial G54 offset, so path rows can be written in program
 * coordinates. Rows that take a `Control` check where Fanuc and LinuxCNC rules differ, with Fanuc
 * as the row default.
 */
#include "check/machine/machineModel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/checkTestSupport.h"

namespace {

// Adds component by component; used to write an expected machine point as the G54 origin plus a
// move written in program terms.
Vec3 plus(const Vec3& a, const Vec3& b) {
    return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}

// Prints to four decimals, then trims trailing zeros and a bare point, and turns "-0" into "0".
// For example 25.4 prints "25.4000" and becomes "25.4", 10 becomes "10", and -0.00001 prints
// "-0.0000", trims to "-0" and is written "0". Differences below half a ten-thousandth therefore
// do not show in the text.
void appendNumber(std::string& text, double value) {
    char number[32];
    std::snprintf(number, sizeof number, "%.4f", value);
    std::string_view digits = number;
    while (digits.back() == '0')
        digits.remove_suffix(1);
    if (digits.back() == '.') digits.remove_suffix(1);
    text.append(digits == "-0" ? "0" : digits);
}

// "R 5,5,2": the motion's kind (R rapid, F feed, C clockwise arc, A anticlockwise arc) and end
// point in G54 program coordinates, millimetres; motions apart by "; ".
std::string motionsText(const std::vector<Motion>& motions) {
    // Indexed by the integer value of the motion's kind, in the order the comment above gives, so
    // only these four kinds can be printed.
    const char kinds[] = {'R', 'F', 'C', 'A'};
    // Each end is shown relative to the initial G54 origin, even in rows that select G55 or set
    // G52, so a shifted frame shows up as shifted numbers.
    const Vec3 offset = initialWorkOffset(0);
    std::string text;
    for (const Motion& motion : motions) {
        // The separator goes only between motions, so a program that yields no motion gives the
        // empty text some rows expect.
        if (!text.empty()) text.append("; ");
        text.push_back(kinds[static_cast<int>(motion.kind)]);
        for (int axis = 0; axis < 3; ++axis) {
            text.push_back(axis == 0 ? ' ' : ',');
            appendNumber(text, motion.end[axis] - offset[axis]);
        }
    }
    return text;
}

// `why` is traced on failure; `motions` is the expected `motionsText` output.
struct PathRow {
    const char* program;
    const char* motions;
    const char* why;
};

void expectPaths(const PathRow* rows, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(rows[i].why);
        // A new run for each row starts from power-on state.
        ProgramRun run;
        EXPECT_EQ(motionsText(runText(run, rows[i].program)), rows[i].motions) << rows[i].program;
    }
}

TEST(MachineModel, ModalState) {
    // The G81 row traces as follows: feed to X1; rapid to X2 at the initial level Z0; rapid up to
    // R, Z1, since R lies above that level; feed to Z-1; back to Z1; then after G80 the next X3 is
    // a feed again, at Z1.
    const PathRow rows[] = {
        {"X5.\n", "R 5,0,0", "G0 and G90 at power-on"},
        {"G91 G0 X5.\nX5.\nG90 X1.\n", "R 5,0,0; R 10,0,0; R 1,0,0", "G91 adds, G90 places"},
        {"G1 X1.\nY2.\nG0 Z3.\n", "F 1,0,0; F 1,2,0; R 1,2,3", "G0 and G1 stay until changed"},
        {"G20 G0 X1.\n", "R 25.4,0,0", "G20: inches"},
        {"G20 G91 G0 X1.\nG21 X1.\n", "R 25.4,0,0; R 26.4,0,0", "units switch mid-program"},
        {"G0 G1 X1.\n", "F 1,0,0", "two motion codes: the last one counts"},
        {"G1 X1.\nG81 X2. Z-1. R1.\nG80\nX3.\n",
         "F 1,0,0; R 2,0,0; R 2,0,1; F 2,0,-1; R 2,0,1; F 3,0,1",
         "G80 returns to the G1 before the cycle"},
        {"G81 X2. Z-1. R1.\nG00 G80 X3.\n", "R 2,0,0; R 2,0,1; F 2,0,-1; R 2,0,1; R 3,0,1",
         "G0 beside G80 in a safe-start block"},
        {"G0 X1.\nM30\nX2.\n", "R 1,0,0", "M30 ends the program"},
        {"G0 X1.\nM99\nX2.\n", "R 1,0,0", "M99 in a main program ends it too"},
        {"G0 X1. Y#1\nX2.\n", "R 2,0,0", "a block with a parameter is passed over"},
        {"G4 X2.\nG0 Y1.\n", "R 0,1,0", "G4 X is a dwell time"},
    };
    expectPaths(rows, std::size(rows));
}

TEST(MachineModel, ArcsInEachPlane) {
    struct Row {
        const char* program;
        MotionKind kind;
        Plane plane;
        Vec3 end;
        Vec3 centre;
        const char* why;
    };
    // A chord from X0 to X10 has its midpoint 5 from each end, so an R6.5 centre sits h off that
    // midpoint, on the side the arc's direction and the sign of R choose.
    const double h = 4.153311931459037;  // sqrt(6.5^2 - 5^2)
    const MotionKind cw = MotionKind::ArcClockwise;
    const MotionKind ccw = MotionKind::ArcCounterClockwise;
    // End and centre are program coordinates in G54, in millimetres; they are turned into machine
    // coordinates before the comparison.
    const Row rows[] = {
        {"G17 G2 X10. Y0 I5. J0\n", cw, Plane::XY, {10, 0, 0}, {5, 0, 0}, "G17 by I and J"},
        {"G17 G2 X10. R6.5\n", cw, Plane::XY, {10, 0, 0}, {5, -h, 0}, "G17 R: centre right"},
        {"G17 G3 X10. R6.5\n", ccw, Plane::XY, {10, 0, 0}, {5, h, 0}, "G3 R: centre left"},
        {"G17 G2 X10. R-6.5\n", cw, Plane::XY, {10, 0, 0}, {5, h, 0}, "negative R: long way"},
        {"G17 G2 X10. Z-5. I5.\n", cw, Plane::XY, {10, 0, -5}, {5, 0, 0}, "helix: Z moves"},
        {"G18 G2 X10. I5. K0\n", cw, Plane::ZX, {10, 0, 0}, {5, 0, 0}, "G18 by I and K"},
        {"G18 G2 X10. R6.5\n", cw, Plane::ZX, {10, 0, 0}, {5, 0, h}, "G18 R: Z, X decide"},
        {"G19 G3 Y10. J5.\n", ccw, Plane::YZ, {0, 10, 0}, {0, 5, 0}, "G19 by J and K"},
        {"G19 G2 Y10. R6.5\n", cw, Plane::YZ, {0, 10, 0}, {0, 5, -h}, "G19 R: Y, Z decide"},
        {"G91 G2 X10. I5.\n", cw, Plane::XY, {10, 0, 0}, {5, 0, 0}, "I is from the start in G91"},
        {"G2 I5.\n", cw, Plane::XY, {0, 0, 0}, {5, 0, 0}, "a full circle without axis words"},
        {"G17 G2 X10. K3. I5.\n", cw, Plane::XY, {10, 0, 0}, {5, 0, 0}, "K is no G17 centre word"},
        {"G20 G2 X1. I.5\n", cw, Plane::XY, {25.4, 0, 0}, {12.7, 0, 0}, "centre words in inches"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        ProgramRun run;
        const std::vector<Motion> motions = runText(run, row.program);
        // Every row must give exactly one motion; a row that falls back to a straight move or
        // splits stops here before `motions[0]` is read.
        ASSERT_EQ(motions.size(), 1u);
        EXPECT_EQ(motions[0].kind, row.kind);
        EXPECT_EQ(motions[0].plane, row.plane);
        EXPECT_THAT(motions[0].end, NearPoint(inG54(row.end[0], row.end[1], row.end[2])));
        EXPECT_THAT(motions[0].centre,
                    NearPoint(inG54(row.centre[0], row.centre[1], row.centre[2])));
    }
}

// An arc without a usable centre still runs, as a straight feed to its end, so the path goes on
// past it.
TEST(MachineModel, ArcsAControlWouldRefuseAreNotedAndRunStraight) {
    const PathRow rows[] = {
        {"G2 X10.\n", "F 10,0,0", "no centre words"},
        {"G2 X0 Y0 R5.\n", "", "R arc that ends where it starts"},
        {"G2 X0 Y0 Z2. R5.\n", "F 0,0,2", "... and only its Z moves"},
    };
    expectPaths(rows, std::size(rows));
    // A chord of 10 needs a radius of at least 5, so R4 is too short: one note of that kind is
    // filed, and the row above shows the motion still runs.
    ProgramRun run;
    runText(run, "G2 X10. R4.\n");
    ASSERT_EQ(run.notes.size, 1);
    EXPECT_EQ(run.notes.entries[0].event.kind, NoteKind::ArcRadiusShort);
}

TEST(MachineModel, OffsetsShiftsAndToolLengths) {
    struct Row {
        const char* program;
        Vec3 end;  // machine coordinates of the last motion's end
        const char* why;
        Control control = Control::Fanuc;
    };
    constexpr Control linuxcnc = Control::LinuxCnc;
    // Expected ends are built from the set-up offsets and tool lengths, not from fixed numbers, so
    // they follow whatever values those functions return.
    const Vec3 g54 = initialWorkOffset(0);
    const Vec3 g55 = initialWorkOffset(1);
    const double l1 = toolLength(1);
    const double l2 = toolLength(2);
    // For the G10 L20 row, the tool stands at G54 X5 when X0 is declared there, so G54 moves 5
    // along X and X1 lands at the G54 origin plus 6.
    const Row rows[] = {
        // The tool starts in the initial frame, G54: an axis without a word stays there.
        {"G55 G0 X1.\n", {g55[0] + 1, g54[1], g54[2]}, "G55 chosen before the tool moves"},
        {"G0 X1.\nG55 X1.\n", {g55[0] + 1, g54[1], g54[2]}, "G55 later: Y and Z stay"},
        {"G91 G0 X1.\nG55 X1.\n", plus(g54, {2, 0, 0}), "G91 moves on from where the tool is"},
        {"G54.1 P3 G0 X1.\n", {extendedWorkOffset(3)[0] + 1, g54[1], g54[2]}, "an extended offset"},
        {"G10 L2 P1 X10. Y20. Z30.\nG0 X1.\n",
         {11, g54[1], g54[2]},
         "G10 L2 sets G54 as written; the tool stays where G54 put it"},
        {"G0 X5.\nG10 L20 P1 X0\nX1.\n", plus(g54, {6, 0, 0}), "G10 L20: here reads X0", linuxcnc},
        {"G10 L20 P2 X10.\nG54.1 P2 G0 X1.\n",
         {11, g54[1], g54[2]},
         "Fanuc: G10 L20 sets G54.1 P2 as written"},
        {"G0 X5.\nG52 X10.\nG92.1\nX1.\n", plus(g54, {11, 0, 0}), "Fanuc: G92.1 leaves G52"},
        {"G0 X5.\nG52 X10.\nG92.1\nX1.\n", plus(g54, {1, 0, 0}), "LinuxCNC: G92.1 clears G52",
         linuxcnc},
        {"G59.2 G0 X1.\n",
         {initialWorkOffset(7)[0] + 1, g54[1], g54[2]},
         "LinuxCNC: G59.2 is a frame",
         linuxcnc},
        {"G0 X5.\nG92 X0\nX1.\n", plus(g54, {6, 0, 0}), "G92: here reads X0"},
        {"G0 X5.\nG92 X0\nG92.1\nX1.\n", plus(g54, {1, 0, 0}), "G92.1 cancels it"},
        {"G52 X10.\nG0 X1.\n", plus(g54, {11, 0, 0}), "G52 shifts by its values"},
        {"G52 X10.\nG91 G0 X1.\n", plus(g54, {1, 0, 0}),
         "a G52 before the first move leaves the tool at the start, in G54"},
        {"G43 H1\nG91 G0 Z-1.\n", plus(g54, {0, 0, l1 - 1}),
         "Fanuc: the tool starts without the length, and the first Z move takes it up"},
        {"G43 H1\nG91 G0 Z-1.\n", plus(g54, {0, 0, -1}),
         "LinuxCNC: the tool starts without the length, and a G91 move goes its distance",
         linuxcnc},
        {"G43 H1 G0 Z5.\n", plus(g54, {0, 0, 5 + l1}), "G43 takes up the length on Z"},
        {"G44 H1 G0 Z5.\n", plus(g54, {0, 0, 5 - l1}), "G44 the other way"},
        {"G43 H1 G0 Z5.\nG49\nZ5.\n", plus(g54, {0, 0, 5}), "G49 cancels"},
        {"G0 Z5.\nG43 H2\nG91 Z0\n", plus(g54, {0, 0, 5 + l2}), "G91 Z0 takes up a new length"},
        {"G0 Z5.\nG43 H2\nG91 Z-1.\n", plus(g54, {0, 0, 4}),
         "LinuxCNC: a G91 move goes its distance, the length shifts the coordinates", linuxcnc},
        {"T2 M6\nG0 G43 Z5.\n", plus(g54, {0, 0, 5 + l2}), "G43 without H: the tool's own", linuxcnc},
        {"T1 M6\nT2\nG0 G43 Z5.\n", plus(g54, {0, 0, 5 + l1}),
         "LinuxCNC: the tool in the spindle, not the one selected since", linuxcnc},
        {"G43 H1 Z5.\nG49\nT2 M6\nG43 Z5.\n", plus(g54, {0, 0, 5 + l1}),
         "Fanuc: without H the last H"},
        {"G0 X5.\nG53 Z-10.\n", {g54[0] + 5, g54[1], -10}, "G53: machine coordinates"},
        {"G0 X5.\nG91 G53 Z-10.\n", {g54[0] + 5, g54[1], -10}, "G53 stays absolute in G91"},
        // LinuxCNC: G10 L2 R turns the work system's X and Y about its origin, the G52 and G92
        // shifts with them.
        {"G10 L2 P1 R90.\nG0 X10. Y1.\n", plus(g54, {-1, 10, 0}), "R90: X runs along Y", linuxcnc},
        {"G10 L2 P1 R90.\nG0 X10.\nG91 X5.\n", plus(g54, {0, 15, 0}),
         "an increment runs along the turned X", linuxcnc},
        {"G10 L2 P1 R90.\nG52 X5.\nG0 X1. Y0\n", plus(g54, {0, 6, 0}), "G52 turns too", linuxcnc},
        {"G10 L2 P1 R90.\nG0 X10. Y0\nG92 X0 Y0\nX5.\n", plus(g54, {0, 15, 0}),
         "G92 reads the tool in the turned system", linuxcnc},
        {"G10 L2 P1 R90.\nG0 X10. Y0\nG2 X20. Y0 I5. J0 F1.\n", plus(g54, {0, 20, 0}),
         "an arc's I runs along the turned X", linuxcnc},
        {"G10 L2 P2 R90.\nG0 X10.\n", plus(g54, {10, 0, 0}), "only G55 is turned", linuxcnc},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        ProgramRun run;
        // The last argument picks the control whose rules the row expects; only the last motion's
        // end is checked, and the assertion before it keeps `back()` on a non-empty list.
        const std::vector<Motion> motions = runText(run, row.program, false, {}, row.control);
        ASSERT_FALSE(motions.empty()) << row.program;
        EXPECT_THAT(motions.back().end, NearPoint(row.end)) << row.program;
    }
}

TEST(MachineModel, ReferenceReturnsGoThroughTheirIntermediatePoint) {
    struct Row {
        const char* program;
        std::vector<Vec3> ends;  // machine coordinates
        const char* why;
        Control control = Control::Fanuc;
    };
    const Vec3 g54 = initialWorkOffset(0);
    const Vec3 home = referencePoint(0);
    const Vec3 second = referencePoint(1);
    // In the G90 row the tool first rapids to the work point X10 Y0, then only the named X and Y
    // go to the reference while Z stays at the G54 level.
    const Row rows[] = {
        {"G0 X5.\nG28 G91 Z0\n",
         {plus(g54, {5, 0, 0}), {g54[0] + 5, g54[1], home[2]}},
         "G91 Z0: straight up to the reference"},
        {"G28 X10. Y0\n",
         {plus(g54, {10, 0, 0}), {home[0], home[1], g54[2]}},
         "G90: through X10 Y0 of the work"},
        {"G0 X5.\nG91 G28 X1.\n",
         {plus(g54, {5, 0, 0}), plus(g54, {6, 0, 0}), {home[0], g54[1], g54[2]}},
         "G91: the intermediate point is a distance"},
        {"G28\n", {home}, "LinuxCNC, no axis words: every axis", Control::LinuxCnc},
        {"G28\n", {}, "Fanuc, no axis words: no axis moves"},
        {"G30 G91 Z0\n", {{g54[0], g54[1], second[2]}}, "G30: the second reference point"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        ProgramRun run;
        const std::vector<Motion> motions = runText(run, row.program, false, {}, row.control);
        // Equal counts let the loop read both lists in range; a row that expects no ends passes
        // only when nothing moves.
        ASSERT_EQ(motions.size(), row.ends.size()) << row.program;
        for (std::size_t i = 0; i < motions.size(); ++i)
            EXPECT_THAT(motions[i].end, NearPoint(row.ends[i])) << i;
    }
}

TEST(MachineModel, CannedCyclesInG90AndG91) {
    // In the G91 row, R-8 is taken from the initial level Z10, giving Z2, and Z-5 is taken from R,
    // giving Z-3: the same path as the G90 row with R2 and Z-3.
    const PathRow rows[] = {
        {"G0 Z10.\nG81 X5. Y5. Z-3. R2.\n", "R 0,0,10; R 5,5,10; R 5,5,2; F 5,5,-3; R 5,5,10",
         "G81, G98 at power-on"},
        {"G0 Z10.\nG99 G81 X5. Y5. Z-3. R2.\n", "R 0,0,10; R 5,5,10; R 5,5,2; F 5,5,-3; R 5,5,2",
         "G99: back to R"},
        {"G0 Z10.\nG91 G81 X5. Y5. Z-5. R-8.\n", "R 0,0,10; R 5,5,10; R 5,5,2; F 5,5,-3; R 5,5,10",
         "G91: R from the initial level, Z from R"},
        {"G0 Z10.\nG91 G99 G81 X5. Z-5. R-8. L3\n",
         "R 0,0,10; R 5,0,10; R 5,0,2; F 5,0,-3; R 5,0,2; R 10,0,2; F 10,0,-3; R 10,0,2; "
         "R 15,0,2; F 15,0,-3; R 15,0,2",
         "G91 L3: three holes a step apart"},
        {"G0 Z10.\nG99 G81 X5. Z-3. R2. L2\n",
         "R 0,0,10; R 5,0,10; R 5,0,2; F 5,0,-3; R 5,0,2; F 5,0,-3; R 5,0,2",
         "G90 L2: the same hole twice"},
        {"G0 Z10.\nG81 X5. Z-3. R2.\nX10.\nG80 X0\n",
         "R 0,0,10; R 5,0,10; R 5,0,2; F 5,0,-3; R 5,0,10; R 10,0,10; R 10,0,2; F 10,0,-3; "
         "R 10,0,10; R 0,0,10",
         "the cycle stays until G80"},
        {"G0 Z10.\nG83 Z-5. R2. Q3.\n",
         "R 0,0,10; R 0,0,2; F 0,0,-1; R 0,0,2; R 0,0,-0.9; F 0,0,-4; R 0,0,2; R 0,0,-3.9; "
         "F 0,0,-5; R 0,0,10",
         "G83: out to R after each peck"},
        {"G0 Z10.\nG73 Z-5. R2. Q3.\n",
         "R 0,0,10; R 0,0,2; F 0,0,-1; R 0,0,-0.9; F 0,0,-4; R 0,0,-3.9; F 0,0,-5; R 0,0,10",
         "G73: a short back-off after each peck"},
        {"G0 Z10.\nG85 Z-3. R2.\n", "R 0,0,10; R 0,0,2; F 0,0,-3; F 0,0,2; R 0,0,10",
         "G85: feed out"},
        {"G0 Z10.\nG86 Z-3. R2.\n", "R 0,0,10; R 0,0,2; F 0,0,-3; R 0,0,2; R 0,0,10",
         "G86: rapid out"},
        {"G0 Z1.\nG81 Z-3. R2.\n", "R 0,0,1; R 0,0,2; F 0,0,-3; R 0,0,2",
         "R above the initial level: up to R first, back to R"},
        // H1 is 74.948 long; the hole's first Z move takes it up, so the cycle drills the same
        // three pecks as without it, 74.948 higher, and G98 goes back to Z10. with the length.
        {"G0 Z10.\nG43 H1\nG91 G99 G83 Z-7. R-8. Q3.\n",
         "R 0,0,10; R 0,0,76.948; F 0,0,73.948; R 0,0,76.948; R 0,0,74.048; F 0,0,70.948; "
         "R 0,0,76.948; R 0,0,71.048; F 0,0,69.948; R 0,0,76.948",
         "G83 in G91 with a tool length not yet taken up: R from the initial level with it"},
        {"G0 Z10.\nG43 H1\nG83 Z-5. R2. Q3.\n",
         "R 0,0,10; R 0,0,76.948; F 0,0,73.948; R 0,0,76.948; R 0,0,74.048; F 0,0,70.948; "
         "R 0,0,76.948; R 0,0,71.048; F 0,0,69.948; R 0,0,84.948",
         "G83 in G90 with a tool length not yet taken up: the initial level moves with it"},
    };
    expectPaths(rows, std::size(rows));
}

TEST(MachineModel, CycleNumbersFollowTheThousandthsRule) {
    ProgramRun run;
    // With the third argument set, the words without a decimal point must read as thousandths,
    // since the path expected is the G83 row's path for Z-5. R2. Q3.
    const std::vector<Motion> motions = runText(run, "G0 Z10.\nG83 Z-5000 R2000 Q3000\n", true);
    EXPECT_EQ(motionsText(motions),
              "R 0,0,10; R 0,0,2; F 0,0,-1; R 0,0,2; R 0,0,-0.9; F 0,0,-4; R 0,0,2; R 0,0,-3.9; "
              "F 0,0,-5; R 0,0,10");
}

TEST(MachineModel, RunawayBlocksAreCapped) {
    struct Row {
        const char* program;
        NoteKind note;
    };
    // Each row asks for far more motions than the cap allows: about a hundred million holes, about
    // 999000 pecks of 0.001 over a depth of 999, and about 998 pecks in each of 9999 holes.
    const Row rows[] = {
        {"G91 G81 X1. Z-1. R-1. L99999999\n", NoteKind::RepeatsCapped},
        {"G83 Z-1000. R-1. Q.001\n", NoteKind::PecksCapped},
        {"G91 G83 X1. Z-1000. R-1. Q1.001 L9999\n", NoteKind::MotionsCapped},
    };
    for (const Row& row : rows) {
        ProgramRun run;
        const std::vector<Motion> motions = runText(run, row.program);
        // Whatever the cap, the motions yielded stay within this bound.
        EXPECT_LE(motions.size(), static_cast<std::size_t>(kMaxMotionsPerBlock + 4000));
        bool noted = false;
        // Any note of the row's kind passes; other notes may be filed alongside it.
        for (int i = 0; i < run.notes.size; ++i)
            noted |= run.notes.entries[i].event.kind == row.note;
        EXPECT_TRUE(noted) << row.program;
    }
}

// The tool stands at the start point from power-on: in G54, read in the program's units.
TEST(MachineModel, StartPointIsTakenInTheProgramsOwnUnitsInTheInitialFrame) {
    ProgramRun run;
    const std::vector<Motion> motions =
        runText(run, "G20\nG55\nG52 X1.\nG91 G0 X1.\n", false, {1, 2, 3});
    ASSERT_EQ(motions.size(), 1u);
    EXPECT_THAT(motions[0].start, NearPoint(plus(initialWorkOffset(0), {25.4, 50.8, 76.2})));
}

}  // namespace
