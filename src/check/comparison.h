#pragma once

#include "check/CheckOptions.h"
#include "check/Differences.h"
#include "check/ProgramRun.h"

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
bool compareRuns(ProgramRun& source, ProgramRun& converted, const CheckOptions& options,
                 Comparison& comparison);
