#pragma once

#include <cstdio>
#include <string>

#include "check/Differences.h"
#include "check/Motion.h"
#include "check/ProgramRun.h"
#include "check/arcGeometry.h"

// The chords of an arc taken whole, kept in a path's trace as the arc itself: a record of four
// floats whose last is 2, then this. Chords 1 to pieces - 2 are drawn from it, so that the trace
// does not grow with the chords of the arcs that agree.
struct TracedArc {
    Motion motion;
    ArcFigures figures;
    int pieces = 0;
};

// Writes such a record; false when it cannot be written.
bool writeTracedArc(std::FILE* file, const TracedArc& arc);

// Draws both paths into an SVG file `name`: the top view (X right, Y up) and the side view (X
// right, Z up), each scaled to fit, in machine coordinates. The source is drawn in blue, the
// conversion in orange, rapids dashed; each listed run of places where the paths part is marked
// at its first place on both paths and numbered as in the report. Reads the points the comparison
// traced. False when the picture cannot be written or the points read back.
bool writePathPicture(const std::string& name, const Comparison& comparison,
                      const ProgramRun& source, const ProgramRun& converted);

// The same picture, written to `out`, which stays open. False when it could not be written or the
// points read back.
bool drawPathPicture(std::FILE* out, const Comparison& comparison, const ProgramRun& source,
                     const ProgramRun& converted);
