#include "check/report/pathPicture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "check/checkDriver.h"

namespace {

// The size of the picture of two paths that each run round one circle `passes` times, 360 points
// to a pass.
long pictureOfPasses(int passes) {
    CheckRun run;
    run.comparison.trace = &run.trace;
    for (int side = 0; side < 2; ++side) {
        std::FILE* points = std::tmpfile();
        run.trace.points[side] = points;
        for (int pass = 0; pass < passes; ++pass) {
            for (int degree = 0; degree < 360; ++degree) {
                const double angle = degree * 3.14159265358979323846 / 180.0;
                const std::array<float, 4> record = {static_cast<float>(50.0 * std::cos(angle)),
                                                     static_cast<float>(50.0 * std::sin(angle)),
                                                     static_cast<float>(-0.001 * pass), 0.0f};
                std::fwrite(record.data(), sizeof record, 1, points);
            }
        }
        run.trace.count[side] = 360L * passes;
    }
    std::FILE* picture = std::tmpfile();
    EXPECT_TRUE(drawPathPicture(picture, run.comparison, run.source.name, run.converted.name));
    const long size = std::ftell(picture);
    std::fclose(picture);
    closeCheckRun(run);
    return size;
}

// A path that runs over itself again and again (a contour cut at every depth) shows nothing new
// after its first passes: the picture stops growing with them.
TEST(PathPicture, APathOverItselfDoesNotGrowItWithEveryPass) {
    const long once = pictureOfPasses(800);
    const long twice = pictureOfPasses(1600);
    EXPECT_LT(twice - once, once / 20) << once << " bytes for 800 passes, " << twice << " for 1600";
}

// The picture of two programs compared with the motions that agree closely taken whole, or point
// by point throughout.
std::string pictureOf(const std::string& source, const std::string& converted, bool lockstep) {
    CheckRun run;
    run.options.lockstep = lockstep;
    run.comparison.trace = &run.trace;
    EXPECT_TRUE(compareTexts(source, converted, run));
    char* buffer = nullptr;
    std::size_t length = 0;
    std::FILE* picture = open_memstream(&buffer, &length);
    EXPECT_TRUE(drawPathPicture(picture, run.comparison, run.source.name, run.converted.name));
    std::fclose(picture);
    std::string text(buffer, length);
    std::free(buffer);
    closeCheckRun(run);
    return text;
}

// An arc taken whole is still drawn chord by chord: the picture is the one that placing every
// point draws, whether the arcs agree or part.
TEST(PathPicture, MotionsTakenWholeAreDrawnAsPointByPoint) {
    std::string source = "G90 G17 G0 X0 Y0 Z1.\nG1 Z-1. F100.\n";
    std::string agreeing = "G91 G17 G0 X0 Y0 Z1.\nG1 Z-2. F100.\n";
    std::string parting = agreeing;
    for (int i = 0; i < 4; ++i) {
        const std::string x = std::to_string(10 * (i + 1));
        source.append(i % 2 == 0 ? "G2 X" : "G3 X").append(x).append(". Y0 I5. J0\nG1 Y0\n");
        agreeing.append(i % 2 == 0 ? "G2 X10." : "G3 X10.").append(" I5. J0\nG1 Y0\n");
        parting.append(i % 2 == 0 ? "G2 X10." : "G3 X10.").append(i == 2 ? " I5.1" : " I5.");
        parting.append(" J0\nG1 Y0\n");
    }
    for (const std::string& converted : {agreeing, parting}) {
        const std::string whole = pictureOf(source, converted, true);
        EXPECT_GT(whole.size(), 10000u);  // the chords of eight arcs
        EXPECT_EQ(whole, pictureOf(source, converted, false));
    }
}

}  // namespace
