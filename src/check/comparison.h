#pragma once

#include "check/CheckOptions.h"
#include "check/Differences.h"
#include "check/ProgramRun.h"

// Compares the two programs motion by motion: kind, end point and, for arcs, the centre; a pair
// differs when the kinds differ or a point lies more than the tolerance away. A motion that one
// program makes and the other does not (a short move passed over in one of them, or an extra
// move after which both go on alike) is set against where the other's tool stands, and the
// motions after it stay paired. When one program has run out of motions, each further motion of
// the other differs from where its tool stays.
// With `keepAll`, every difference goes to a temporary file. False when a file could not be read
// or the temporary file not written.
bool compareRuns(ProgramRun& source, ProgramRun& converted, const CheckOptions& options,
                 Comparison& comparison);

// How far apart the two sides lie, in the first program's units: the larger of the end points'
// distance and, when both are arcs, the centres' distance. When only one side moves, how far its
// path takes it from the other's tool (for an arc, at most its start's distance and its reach).
double deviationOf(const MotionSide& first, const MotionSide& second);

// Whether the two sides count as one motion within `tolerance`.
bool sidesAgree(const MotionSide& first, const MotionSide& second, double tolerance);
