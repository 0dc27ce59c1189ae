#pragma once

#include "check/path/Motion.h"
#include "check/path/Vec3.h"

// The axes of a plane: the two in the plane, in the order that decides which way is clockwise,
// the axis across it, and the letters that give the centre's offsets along the first two.
struct PlaneAxes {
    int first;
    int second;
    int across;
    char firstCentre;
    char secondCentre;
};

//   G17: X, Y across Z, centre by I and J;  G18: Z, X across Y, by K and I;  G19: Y, Z across X,
//   by J and K.
PlaneAxes axesOf(Plane plane);

enum class RadiusFit { Exact, TooShort, Closed };

// The centre of the arc from `start` to `end` with radius `radius` (millimetres; negative for more
// than half a circle). Looking along the chord from start to end, a clockwise arc of at most half
// a circle has its centre on the right:
//   G17, (0,0) -> (10,0), R5.  : G2 centre (5,0);  R6.5 : G2 (5,-4.153), G3 (5,4.153)
// TooShort: the radius is less than half the chord, and the centre is the chord's midpoint.
// Closed: start and end coincide in the plane, and the centre is the start.
RadiusFit centreFromRadius(const Vec3& start, const Vec3& end, double radius, bool clockwise,
                           Plane plane, Vec3& centre);

// How far a motion takes the tool from where it starts, at the farthest: a straight move's length;
// for an arc, its chord, or its diameter once it sweeps half a circle or more, combined with its
// travel across the plane. An arc that ends where it starts is a full circle; one that ends a
// thousandth beside its start is a tiny arc.
double reachOf(const Motion& motion);

// The angle an arc sweeps, in (0, 2 pi]; 2 pi when it ends where it starts.
double sweepOf(const Motion& arc, const PlaneAxes& axes);

// What an arc's chords, length and pieces are worked out from, once for the arc: its axes, the
// radii of its start and end, the start's angle about the centre and the sweep (unsigned).
struct ArcFigures {
    PlaneAxes axes{};
    double startRadius = 0.0;
    double endRadius = 0.0;
    double startAngle = 0.0;
    double sweep = 0.0;
};

ArcFigures arcFiguresOf(const Motion& arc);

// An arc's length: its sweep times its mean radius, combined with its travel across the plane.
double arcLength(const Motion& arc, const ArcFigures& figures);

constexpr int kMaxArcPieces = 4096;

// Into how many chords the arc is cut so that none stands farther than `deviation` (millimetres)
// off it: at least one for every eighth of a turn, so that a full circle and a tiny arc never look
// alike, and at most kMaxArcPieces.
int arcPieces(const Motion& arc, double deviation);
int arcPieces(const ArcFigures& figures, double deviation);

// The points that end an arc's chords, with what they share worked out once for the arc: the
// sweep, the start's angle and both radii.
class ArcChords {
public:
    ArcChords(const Motion& arc, int pieces);
    ArcChords(const Motion& arc, const ArcFigures& figures, int pieces);
    // The point that ends chord `piece`: the arc's start for 0, its end for `pieces`.
    Vec3 point(int piece) const;

private:
    Motion arc_;
    PlaneAxes axes_;
    int pieces_;
    double sweep_ = 0.0;
    double startAngle_ = 0.0;
    double startRadius_ = 0.0;
    double endRadius_ = 0.0;
};

// The point that ends chord `piece` of `pieces`: the arc's start for 0, its end for `pieces`.
Vec3 pointOnArc(const Motion& arc, int piece, int pieces);
