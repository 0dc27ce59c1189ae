#pragma once

#include <string_view>
#include <vector>

#include "check/machine/machineTables.h"
#include "check/path/Motion.h"
#include "check/run/motionFeed.h"
#include "textio/textInput.h"

// A program run from text in memory; every motion it makes, down to the smallest.
inline std::vector<Motion> runText(ProgramRun& run, std::string_view text,
                                   bool decimalPoint = false, const Vec3& start = {},
                                   Control control = Control::Fanuc) {
    openMemoryInput(run.source, text);
    startProgramRun(run, ProgramRole::Source, decimalPoint, start, control);
    std::vector<Motion> motions;
    Motion motion;
    while (nextMotion(run, 0.0, motion))
        motions.push_back(motion);
    return motions;
}

// The machine point of a program point in G54 at power-on, millimetres.
inline Vec3 inG54(double x, double y, double z) {
    const Vec3 offset = initialWorkOffset(0);
    return {x + offset[0], y + offset[1], z + offset[2]};
}

MATCHER_P(NearPoint, expected, "") {
    return distance(arg, expected) < 1e-9;
}
