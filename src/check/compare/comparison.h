#pragma once

#include <array>

#include "check/compare/Differences.h"
#include "check/path/Hazard.h"
#include "check/path/Motion.h"
#include "check/path/Vec3.h"

// How two paths are compared.
struct CompareSettings {
    double tolerance = 0.001;       // a distance in space, in the source's units
    double angleTolerance = 0.001;  // of the rotary axes A, B, C, in degrees
    bool all = false;           // keep every run of places where the paths part, not only the first
    bool lockstep = true;       // motions that agree closely are compared whole; false (for tests):
                                // every motion point by point
    bool skipFarChords = true;  // past the end of a path that has ended, an arc far from it has
                                // only its farthest chord filed; false (for tests): every chord
};

// One motion of a program's path as the program hands it to the comparison, with what the report
// may need of it once the program has read on.
struct PathMotion {
    bool present = false;  // false: the program makes no more motions
    Motion motion;
    long line = 0;      // the line of the block that made it (without one, the last line read)
    long index = 0;     // the motions the program made before it
    double unit = 1.0;  // millimetres per unit of the program at that moment
    Vec3 position{};    // where the tool stands after the motion, or stays when there is none
    bool incremental = false;  // the block that made it gave distances, not positions (G91)
    // The program's latest hazards when the motion was made, each set only where its flag is.
    bool hasHazard = false;
    Hazard hazard;
    bool hasRounding = false;
    Hazard rounding;
    std::array<char, kExcerptSize> text{};  // the start of the line, for the report
};

// A program's path, motion by motion: what the comparison reads, knowing nothing of how a program
// makes its motions.
class MotionSource {
public:
    virtual ~MotionSource() = default;
    // Sets every member of `motion` to the program's next motion (a hazard only where its flag
    // says there is one); `present` false when none is left.
    virtual void next(PathMotion& motion) = 0;
    // The program could not be read to its end.
    virtual bool failed() const = 0;
    // The motions handed out so far.
    virtual long motions() const = 0;
};

// Compares the two programs' paths as geometry, in order. Each path is a sequence of points: the
// ends of its straight moves and the points of its arcs, cut into chords that stand no more than
// a quarter of the tolerance off the arc. Each point of one path is set against the part of the
// other path that comes next in order, ahead of where the last point was placed (or a little
// behind it), never a later pass of a path that runs back over itself; and this both ways, so that
// a part only one path takes shows as well as a point only one path reaches. A point parts from
// the other path when it lies more than the tolerance (a distance in space, in the source's units)
// from it, or when one program rapids where the other feeds over more than the tolerance. Moves of
// any length count: many short moves add up to where they leave the tool.
// The search keeps to a bounded window of each path, so memory stays flat and the time linear.
// Places where the paths part that one hazard explains form one run, up to a place that another
// cause explains; places no hazard explains form one run while the paths stay apart. With
// `options.all` every run goes to a temporary file; with `comparison.trace`, every point of both
// paths. False when a file could not be read or a temporary file not written.
bool compareRuns(MotionSource& source, MotionSource& converted, const CompareSettings& options,
                 Comparison& comparison);
