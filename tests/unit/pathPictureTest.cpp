#include "check/pathPicture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>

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
    EXPECT_TRUE(drawPathPicture(picture, run.comparison, run.source, run.converted));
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

}  // namespace
