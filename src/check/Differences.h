#pragma once

#include <array>
#include <cstdio>
#include <vector>

#include "check/Hazard.h"
#include "check/Motion.h"
#include "check/Vec3.h"

constexpr int kExcerptSize = 64;
constexpr int kListedDifferences = 20;

// One program's side of a differing motion.
struct MotionSide {
    bool present = false;  // false: the program has no motion here
    bool ended = false;    // ... because it has none left
    long line = 0;  // the line of the block that made the motion; without one, the line of the
                    // program's next motion, or its last line
    std::array<char, kExcerptSize> text{};  // the start of that line
    Motion motion;
    Vec3 position{};    // where the tool stands after the motion (or stays, when there is none)
    double unit = 1.0;  // millimetres per unit of the program at that moment
};

struct Difference {
    long number = 0;  // the motion's number, from 1
    MotionSide sides[2];
    double deviation = 0.0;  // in the first program's units
    bool hasHazard = false;
    int hazardSide = 0;  // 0: the source, 1: the conversion
    Hazard hazard;
};

// The outcome of comparing two programs motion by motion.
struct Comparison {
    long compared = 0;
    long differing = 0;
    double maxDeviation = 0.0;
    std::vector<Difference> listed;  // the first kListedDifferences
    std::FILE* spill = nullptr;      // with --all, every difference, in order
};
