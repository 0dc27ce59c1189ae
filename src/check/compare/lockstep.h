#pragma once

#include "check/path/Motion.h"
#include "check/path/arcGeometry.h"

// How far an arc's chords may stand off it: a quarter of the tolerance (millimetres), never finer
// than the doubles hold. `tolerance` is in the program's units, `unit` millimetres per unit.
double chordDeviation(double tolerance, double unit);

// Whether two motions are run alike (the same kind, the same cutter compensation and D, arcs in
// the same plane) and lie so close that every point the comparison would cut either into lies
// within `tolerance` (millimetres) of the other's chords. `deviation` gives each motion's chord
// deviation (millimetres). When true, `largest` is the largest distance between the two motions'
// points taken at the same share of their way: exact for straight moves, an upper bound for arcs.
// False says nothing: the motions are to be compared point by point.
bool agreeInLockstep(const Motion& a, const Motion& b, const double deviation[2], double tolerance,
                     double& largest);

// The same, with the arcs' figures and pieces (as arcPieces gives them for `deviation`) worked out
// already; for straight moves they are not looked at.
bool agreeInLockstep(const Motion& a, const Motion& b, const ArcFigures (&figures)[2],
                     const int (&pieces)[2], double tolerance, double& largest);
