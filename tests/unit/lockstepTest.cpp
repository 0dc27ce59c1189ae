#include "check/compare/lockstep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "check/checkDriver.h"
#include "check/path/arcGeometry.h"

namespace {

// What a comparison finds, as far as the report shows it.
struct Findings {
    long compared = 0;
    long differing = 0;
    long runs = 0;
    double maxDeviation = 0.0;
    std::string places;   // each listed run: first motion, lines, how far it goes, its cause
    std::string largest;  // each listed run's largest deviation and where it lies
};

Findings compareWith(std::string_view source, std::string_view converted, bool lockstep,
                     double tolerance, bool skipFarChords = true) {
    CheckRun run;
    run.options.tolerance = tolerance;
    run.options.lockstep = lockstep;
    run.options.skipFarChords = skipFarChords;
    EXPECT_TRUE(compareTexts(source, converted, run));
    Findings findings;
    findings.compared = run.comparison.compared;
    findings.differing = run.comparison.differing;
    findings.runs = run.comparison.runs;
    findings.maxDeviation = run.comparison.maxDeviation;
    for (const Difference& d : run.comparison.listed) {
        char text[200];
        std::snprintf(text, sizeof text,
                      "#%ld lines %ld/%ld to %ld/%ld over %ld kind %d hazard %d:%ld %.4f [%.5f "
                      "%.5f | %.5f %.5f]\n",
                      d.number, d.sides[0].line, d.sides[1].line, d.lastLine[0], d.lastLine[1],
                      d.motions, d.kindDiffers, d.hasHazard ? static_cast<int>(d.hazard.kind) : -1,
                      d.hasHazard ? d.hazard.line : 0, d.deviation, d.sides[0].position[0],
                      d.sides[0].position[1], d.sides[1].position[0], d.sides[1].position[1]);
        findings.places += text;
        std::snprintf(text, sizeof text, "%.9f at %.6f %.6f %.6f\n", d.largest, d.largestAt[0][0],
                      d.largestAt[0][1], d.largestAt[0][2]);
        findings.largest += text;
    }
    closeCheckRun(run);
    return findings;
}

// Compares the two programs with motions taken whole where they agree closely, and point by point
// throughout: the verdict, the runs, their first places and the largest deviation are the same.
void expectSameFindings(const std::string& source, const std::string& converted,
                        double tolerance = 0.001) {
    const Findings whole = compareWith(source, converted, true, tolerance);
    const Findings pointwise = compareWith(source, converted, false, tolerance);
    EXPECT_EQ(whole.compared, pointwise.compared);
    EXPECT_EQ(whole.differing, pointwise.differing);
    EXPECT_EQ(whole.runs, pointwise.runs);
    EXPECT_EQ(whole.places, pointwise.places);
    EXPECT_NEAR(whole.maxDeviation, pointwise.maxDeviation, 1e-6);
}

// Past the end of a program that has ended, the arcs of the other that lie far from where it ended
// have only their farthest chord filed: the report is the one that filing every chord gives.
TEST(FarChords, FindWhatFilingEveryChordFinds) {
    struct Row {
        const char* source;
        const char* converted;
        double tolerance;
    };
    const char* far =
        "G90 G17 G0 X0 Y0 Z0\nG1 X50.\nG2 X50. Y0 I5. P20 Z-10.\nG3 X60. Y0 I5. Z-3.\n"
        "G28 G91 Z0\nG90 G2 X40. Y0 I-10. Z5.\nG18 G2 X30. Z-5. I-5. K-2.\n"
        "G19 G3 Y10. Z5. J5. K5.\nG20 G17 G2 X2. Y0 I.5\n";
    const char* ended = "G90 G0 X0 Y0 Z0\nG1 X1.\n";
    const Row rows[] = {
        {far, ended, 0.001},
        {ended, far, 0.001},
        {far, ended, 0.0},
        {far, "G90 G0 X0 Y0 Z0\n", 0.5},
        {"G0 X1.\nG0 X50.\nG2 X50. Y0 I15. P3\nG3 X50. Y0 I15. Z1.\n", "G0 X1.\n", 0.001},
        // The arcs pass the other's end: they are placed chord by chord.
        {"G0 X0 Y0\nG2 X0 Y0 I.5 P30\n", "G0 X1.0005 Y0\n", 0.001},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.source);
        SCOPED_TRACE(row.converted);
        for (const bool lockstep : {true, false}) {
            const Findings passed = compareWith(row.source, row.converted, lockstep, row.tolerance);
            const Findings filed =
                compareWith(row.source, row.converted, lockstep, row.tolerance, false);
            EXPECT_EQ(passed.compared, filed.compared);
            EXPECT_EQ(passed.differing, filed.differing);
            EXPECT_EQ(passed.runs, filed.runs);
            EXPECT_EQ(passed.places, filed.places);
            EXPECT_EQ(passed.largest, filed.largest);
            EXPECT_EQ(passed.maxDeviation, filed.maxDeviation);
        }
    }
}

TEST(Lockstep, FindsWhatThePointByPointComparisonFinds) {
    struct Row {
        const char* source;
        const char* converted;
        double tolerance = 0.001;
    };
    const Row rows[] = {
        {"G0 X1.\nG28 G91 Z0\nG90 Z5.\n", "G0 X1.\nG28 G91 Z0\nZ5.\n"},
        {"G0 X1.\nG53 Z0\nG0 Z5.\nG1 X2.\nX3.\nX4.\n",
         "G0 X1.\nG53 Z0\nG91 G0 Z5.\nG90 G1 X2.\nX3.\nX4.\n"},
        {"G1 X1.\nG2 X3. I1.\nG1 X5.\nG3 X7. I1.\nG1 Y3.\n",
         "G1 X1.\nG2 X3. I1.\nG1 X5.\nG3 X7. I1.\nG1 Y3.\n"},
        {"G1 X1.\nG2 X3. I1.\nG1 X5.\nG3 X7. I1.\n",
         "G1 X1.\nG2 X3.0004 I1.0002\nG1 X5.\nG3 X7. I1.\n"},
        {"G1 X1.\nG2 X3. I1.\nG1 X5.\n", "G1 X1.\nG2 X3. I1.002\nG1 X5.\n"},
        {"G1 X1.\nG2 X3. I1.\nG1 X5.\n", "G1 X1.\nG3 X3. I1.\nG1 X5.\n"},
        {"G1 X1.\nG2 X3. I1.\nG1 X5.\n", "G1 X1.\nG18 G2 X3. I1.\nG1 X5.\n"},
        {"G1 X1.\nG2 X1. I1.\nG1 X5.\n", "G1 X1.\nG2 X1.0001 I1.\nG1 X5.\n"},
        {"G1 X1.\nG2 X3. Z-1. I1.\nG1 X5.\n", "G1 X1.\nG2 X3. Z-0.9996 I1.\nG1 X5.\n"},
        {"G1 X1.\nX2.\nG0 X3.\nG1 X4.\n", "G1 X1.\nX2.\nG1 X3.\nG1 X4.\n"},
        {"G1 X1.\nX2.\nG41 D1 X3.\nX4.\nG40 X5.\n", "G1 X1.\nX2.\nG41 D2 X3.\nX4.\nG40 X5.\n"},
        {"G1 X1.\nX2.\nX3.\nX4.\n", "G1 X1.\nX2.0008\nX3.\nX4.\n"},
        {"G1 X1.\nX2.\nX3.\nX4.\n", "G1 X1.\nX2. Y.0011\nX3.\nX4.\n"},
        {"G1 X1.\nX2.\nX3.\n", "G1 X1.\nX2.\nX3.\nX4.\n"},
        {"G1 X1.\nG2 X3. I1.\nG2 X1. I-1.\nG1 X0\n", "G1 X1.\nG2 X3. I1.\nG2 X1. I-1.\n"},
        {"G1 X1.\nG2 X3. R1.\nG1 X5.\n", "G1 X1.\nG2 X3. R1.0005\nG1 X5.\n", 0.0001},
        {"G20 G1 X1.\nX2.\nG21 X3.\n", "G20 G1 X1.\nX2.\nG21 X3.\n"},
        {"G0 X0 Y0 Z10.\nX10. Y10.\nZ2.\nG1 Z-5.\nG0 Z10.\nX20.\n",
         "G0 X0 Y0 Z10.\nX10. Y10. Z9.999\nZ105.\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.source);
        SCOPED_TRACE(row.converted);
        expectSameFindings(row.source, row.converted, row.tolerance);
    }
}

// A pocket of lines and arcs in each direction, and beside it the same pocket with its words
// rounded to three decimals and now and then a fault: a word off by more than the tolerance, an
// arc turned the other way, a rapid for a feed, a block left out.
TEST(Lockstep, FindsWhatThePointByPointComparisonFindsOnGeneratedPrograms) {
    std::mt19937 random(20261212);
    std::uniform_real_distribution<double> step(-3.0, 3.0);
    std::uniform_int_distribution<int> kind(0, 9);
    for (int program = 0; program < 40; ++program) {
        std::string source = "G90 G17 G0 X0 Y0 Z1.\nG1 Z-1. F500\n";
        std::string converted = source;
        double x = 0.0;
        double y = 0.0;
        char line[128];
        for (int block = 0; block < 60; ++block) {
            const int what = kind(random);
            const double toX = x + step(random);
            const double toY = y + step(random);
            const bool fault = kind(random) == 0 && kind(random) < 5;
            const double slip = fault ? 0.002 + 0.01 * kind(random) : 0.0;
            if (what < 5) {
                std::snprintf(line, sizeof line, "G1 X%.4f Y%.4f\n", toX, toY);
                source += line;
                std::snprintf(line, sizeof line, "%s X%.3f Y%.3f\n",
                              fault && what == 0 ? "G0" : "G1", toX + slip, toY);
                converted += fault && what == 1 ? "" : line;
            } else {
                // An arc through the point halfway, its centre off the chord by a share of it.
                const double share = (kind(random) - 4.5) / 5.0;
                const double i = (toX - x) / 2.0 - share * (toY - y);
                const double j = (toY - y) / 2.0 + share * (toX - x);
                const bool clockwise = what < 8;
                std::snprintf(line, sizeof line, "G%d X%.4f Y%.4f I%.4f J%.4f\n", clockwise ? 2 : 3,
                              toX, toY, i, j);
                source += line;
                const bool turned = fault && what == 5;
                std::snprintf(line, sizeof line, "G%d X%.3f Y%.3f I%.3f J%.3f\n",
                              clockwise != turned ? 2 : 3, toX, toY + slip, i, j);
                converted += line;
                // The arc's end, as the control reaches it from the centre's radius.
            }
            x = toX;
            y = toY;
        }
        SCOPED_TRACE(program);
        expectSameFindings(source, converted);
        expectSameFindings(source, source);
    }
}

// Where two motions are taken as agreeing whole, every point of one lies within the tolerance of
// the other's chords, and the largest distance at the same share of their ways is no more than
// the bound given.
TEST(Lockstep, AgreesOnlyWhereEveryPointLiesWithinTheTolerance) {
    std::mt19937 random(4711);
    std::uniform_real_distribution<double> coordinate(-8.0, 8.0);
    std::uniform_real_distribution<double> nudge(-0.0008, 0.0008);
    const double tolerance = 0.001;
    const double deviation[2] = {chordDeviation(tolerance, 1.0), chordDeviation(tolerance, 1.0)};
    int agreed = 0;
    for (int pair = 0; pair < 600; ++pair) {
        Motion a;
        a.kind = pair % 2 == 0 ? MotionKind::ArcClockwise : MotionKind::ArcCounterClockwise;
        a.plane = static_cast<Plane>(pair % 3);
        a.start = {coordinate(random), coordinate(random), coordinate(random)};
        a.end = {coordinate(random), coordinate(random), coordinate(random)};
        a.centre = {coordinate(random), coordinate(random), a.start[axesOf(a.plane).across]};
        const PlaneAxes axes = axesOf(a.plane);
        a.centre[axes.across] = a.start[axes.across];
        if (pair % 5 == 0) a.end = a.start;  // a full circle
        Motion b = a;
        const double scale = pair % 7 == 0 ? 0.1 : 1.0;
        for (Vec3* point : {&b.start, &b.end, &b.centre}) {
            for (double& value : *point)
                value += nudge(random) * scale;
        }
        b.centre[axes.across] = b.start[axes.across];
        double largest = 0.0;
        if (!agreeInLockstep(a, b, deviation, tolerance, largest)) continue;
        ++agreed;
        // Closely sampled, the distance at the same share stays within the bound.
        const ArcChords fineA(a, 4000);
        const ArcChords fineB(b, 4000);
        double apart = 0.0;
        for (int piece = 0; piece <= 4000; ++piece)
            apart = std::max(apart, distance(fineA.point(piece), fineB.point(piece)));
        EXPECT_LE(apart, largest + 1e-12) << pair;
        // Each chord end of one lies within the tolerance of the other's chords.
        const Motion* motions[2] = {&a, &b};
        for (int side = 0; side < 2; ++side) {
            const Motion& from = *motions[side];
            const Motion& onto = *motions[1 - side];
            const int fromPieces = arcPieces(from, deviation[side]);
            const int ontoPieces = arcPieces(onto, deviation[1 - side]);
            const ArcChords points(from, fromPieces);
            const ArcChords chords(onto, ontoPieces);
            for (int piece = 0; piece <= fromPieces; ++piece) {
                const Vec3 p = points.point(piece);
                double nearest = 1e9;
                for (int chord = 0; chord < ontoPieces; ++chord) {
                    const Vec3 s = chords.point(chord);
                    const Vec3 e = chords.point(chord + 1);
                    const Vec3 along = {e[0] - s[0], e[1] - s[1], e[2] - s[2]};
                    const double square =
                        along[0] * along[0] + along[1] * along[1] + along[2] * along[2];
                    double t = 0.0;
                    if (square > 0.0) {
                        t = ((p[0] - s[0]) * along[0] + (p[1] - s[1]) * along[1] +
                             (p[2] - s[2]) * along[2]) /
                            square;
                        t = std::clamp(t, 0.0, 1.0);
                    }
                    nearest =
                        std::min(nearest, distance(p, {s[0] + t * along[0], s[1] + t * along[1],
                                                       s[2] + t * along[2]}));
                }
                EXPECT_LE(nearest, tolerance) << pair << " side " << side << " point " << piece;
            }
        }
    }
    EXPECT_GT(agreed, 60);  // the bound is tight enough to be of use
}

}  // namespace
