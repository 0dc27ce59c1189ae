#pragma once

#include <array>
#include <cstdio>
#include <vector>

#include "check/path/Hazard.h"
#include "check/path/Motion.h"
#include "check/path/Vec3.h"

constexpr int kExcerptSize = 64;
constexpr int kListedDifferences = 20;

// One program's side of a place where the two paths part.
struct MotionSide {
    bool present = false;                   // false: the program makes no motion at all
    bool ended = false;                     // the place lies beyond the program's last motion
    long line = 0;                          // the line of the block that made the motion
    std::array<char, kExcerptSize> text{};  // the start of that line
    Motion motion;
    Vec3 position{};           // the place on this program's path
    double unit = 1.0;         // millimetres per unit of the program at that moment
    bool incremental = false;  // the block that made the motion gave distances (G91)
};

// A run of places where the paths part that one cause explains: its first place in full, then
// how far the run goes.
struct Difference {
    long number = 0;  // the source's motion at the first place, from 1
    MotionSide sides[2];
    double deviation = 0.0;    // at the first place, in the first program's units
    bool kindDiffers = false;  // ... one program rapids where the other feeds, or compensates the
                               // cutter on another side or with another D
    bool hasHazard = false;
    int hazardSide = 0;  // 0: the source, 1: the conversion
    Hazard hazard;
    long motions = 0;           // the source's motions the run covers
    long lastMotion = 0;        // the last of them
    long lastLine[2] = {0, 0};  // the last line of each program in the run
    double largest = 0.0;       // the run's largest deviation, in the first program's units
    Vec3 largestAt[2] = {};     // where it lies on each path
};

// Draws the two paths, when the check is asked for a picture: the comparison hands every point
// of each path to it once it is done with the point.
struct PathTrace {
    std::FILE* points[2] = {nullptr, nullptr};  // x, y, z and whether a rapid leads there, as
                                                // floats; or the chords of an arc (TracedArc)
    long count[2] = {0, 0};                     // the records of each
    bool failed = false;
};

// The outcome of comparing two programs' paths.
struct Comparison {
    long compared = 0;   // the motions of the program that makes more of them
    long differing = 0;  // the source's motions in places where the paths part
    long runs = 0;       // how many runs of such places there are
    double maxDeviation = 0.0;
    long mostHeld = 0;               // the most points of one path held at once
    std::vector<Difference> listed;  // the first kListedDifferences runs
    std::FILE* spill = nullptr;      // with --all, every run, in order
    PathTrace* trace = nullptr;      // with --svg
};
