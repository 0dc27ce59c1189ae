#pragma once

#include <array>
#include <cstdio>
#include <optional>

#include "check/path/Motion.h"
#include "check/path/Vec3.h"
#include "check/path/arcGeometry.h"

// A path's trace, kept in a temporary file while the comparison runs so that a picture can be
// drawn of it afterwards: one record of four floats per point (x, y, z, and 1 when a rapid leads
// there, else 0), or a record whose last float is 2 followed by a TracedArc.

// The chords of an arc taken whole, kept in a path's trace as the arc itself. Chords 1 to
// pieces - 2 are drawn from it, so that the trace does not grow with the chords of the arcs that
// agree.
struct TracedArc {
    Motion motion;
    ArcFigures figures;
    int pieces = 0;
};

// Writes a point's record; false when it cannot be written.
bool writeTracedPoint(std::FILE* file, const Vec3& at, bool rapid);

// Writes an arc's records; false when they cannot be written.
bool writeTracedArc(std::FILE* file, const TracedArc& arc);

// A path's trace read back point by point, the chords of an arc kept whole drawn from the arc as
// the comparison would have drawn them.
class TraceReader {
public:
    TraceReader(std::FILE* file, long records) : file_(file), left_(records) { std::rewind(file); }

    // The next point; false at the end or when the trace cannot be read (failed() says which).
    bool next(Vec3& point, bool& rapid);
    bool failed() const { return failed_; }

private:
    std::FILE* file_;
    long left_;  // records not read yet
    bool failed_ = false;
    std::optional<ArcChords> arc_;
    int piece_ = 0;
    int pieces_ = 0;
};
