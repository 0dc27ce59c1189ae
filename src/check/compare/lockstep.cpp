#include "check/compare/lockstep.h"

#include <algorithm>
#include <cmath>

#include "check/path/arcGeometry.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// An arc as the comparison cuts it: at the share f of its way (0 to 1) it stands at
//   centre + radius(f) (cos angle(f), sin angle(f))  in its plane, and  start + (end - start) f
// across it, with radius and angle changing evenly from the start's to the end's.
struct ArcShape {
    PlaneAxes axes;
    double startRadius;
    double endRadius;
    double startAngle;
    double sweep;  // signed: negative clockwise
};

ArcShape shapeOf(const Motion& arc, const ArcFigures& figures) {
    ArcShape shape;
    shape.axes = figures.axes;
    shape.startRadius = figures.startRadius;
    shape.endRadius = figures.endRadius;
    shape.startAngle = figures.startAngle;
    shape.sweep = arc.kind == MotionKind::ArcClockwise ? -figures.sweep : figures.sweep;
    return shape;
}

// How far the chords of an arc cut into `pieces` stand off the arc at most. On one chord the arc
// is q(t) = r(t) e^(i phi(t)) about the centre, t from 0 to 1, with r changing by d = (end radius -
// start radius) / pieces and phi by a = sweep / pieces; its travel across the plane is straight.
// q'' = (2 i d a - r a^2) e^(i phi), so |q''| <= 2 |d| |a| + r a^2, and a curve stands off the
// straight line between its ends by at most max |q''| / 8.
double chordSag(const ArcShape& shape, int pieces) {
    const double angle = std::fabs(shape.sweep) / pieces;
    const double radiusStep = std::fabs(shape.endRadius - shape.startRadius) / pieces;
    const double radius = std::max(shape.startRadius, shape.endRadius);
    return (2.0 * radiusStep * angle + radius * angle * angle) / 8.0;
}

// The angle from `b` to `a`, in [-pi, pi].
double angleBetween(double a, double b) {
    double difference = std::remainder(a - b, 2.0 * kPi);
    return std::fabs(difference) > kPi ? kPi : difference;
}

// How many even steps the distance between two arcs is sampled in.
constexpr int kSamples = 4;

// An upper bound on the distance between the points of two arcs of one plane at the same share
// f of their ways. About its centre an arc stands at g(f) = r(f) e^(i angle(f)) in its plane, with
// r(f) = r0 + R f and angle(f) = angle0 + S f (R the change of radius, S the signed sweep), so
//   g'' = w e^(i angle),  w = 2 i R S - r S^2.
// Across the plane both move evenly, so the difference D(f) of the two points has the second
// derivative gA'' - gB'' = (wA - wB) e^(i angleA) + wB (e^(i angleA) - e^(i angleB)), at most
//   M = |wA - wB| + |wB| |angleA - angleB|,
// with |wA - wB| <= 2 |RA SA - RB SB| + |rA SA^2 - rB SB^2|; rA - rB and angleA - angleB change
// evenly, so each is largest at an end, and |wB| <= 2 |RB SB| + max(rB) SB^2. Between two samples
// h apart, D stands off the straight line between its values there by at most M h^2 / 8, so
//   |D(f)| <= the largest sampled |D| + M / (8 kSamples^2).
double arcsApart(const Motion& a, const Motion& b, const ArcFigures (&figures)[2],
                 const ArcShape& shapeA, const ArcShape& shapeB) {
    const double changeA = shapeA.endRadius - shapeA.startRadius;
    const double changeB = shapeB.endRadius - shapeB.startRadius;
    const double squareA = shapeA.sweep * shapeA.sweep;
    const double squareB = shapeB.sweep * shapeB.sweep;
    const double startTurn = angleBetween(shapeA.startAngle, shapeB.startAngle);
    const double endTurn = startTurn + (shapeA.sweep - shapeB.sweep);
    const double turn = std::max(std::fabs(startTurn), std::fabs(endTurn));
    const double bend =
        std::max(std::fabs(shapeA.startRadius * squareA - shapeB.startRadius * squareB),
                 std::fabs(shapeA.endRadius * squareA - shapeB.endRadius * squareB));
    const double spiral = 2.0 * std::fabs(changeA * shapeA.sweep - changeB * shapeB.sweep);
    const double bendB = 2.0 * std::fabs(changeB * shapeB.sweep) +
                         std::max(shapeB.startRadius, shapeB.endRadius) * squareB;
    const double curvature = spiral + bend + bendB * turn;
    const ArcChords chordsA(a, figures[0], kSamples);
    const ArcChords chordsB(b, figures[1], kSamples);
    double sampled = 0.0;
    for (int piece = 0; piece <= kSamples; ++piece)
        sampled = std::max(sampled, distance(chordsA.point(piece), chordsB.point(piece)));
    return sampled + curvature / (8.0 * kSamples * kSamples);
}

bool runAlike(const Motion& a, const Motion& b) {
    if (a.kind != b.kind || a.compensation != b.compensation) return false;
    if (a.radiusRegister != b.radiusRegister) return false;
    if (a.machineIncremental != b.machineIncremental) return false;
    return !isArc(a.kind) || a.plane == b.plane;
}

}  // namespace

double chordDeviation(double tolerance, double unit) {
    return std::max(tolerance * unit / 4.0, 1e-5);
}

// Why agreeing here means the point-by-point comparison agrees too. It cuts each motion into
// points that lie on the motion itself (the ends of a straight move; the chord ends of an arc)
// and places each point of one on the chords of the other. Let `largest` bound the distance
// between the two motions' points at the same share of their ways, and sag the farthest a chord
// of either stands off its arc (0 for a straight move). A point of A at share f lies within
// `largest` of B's point at f, which lies within sag of B's chords: its place is within
// largest + sag, and the same holds the other way. When both arcs are cut into as many chords,
// B's point at the share of A's point is itself a chord end, and sag drops out. For two straight
// moves the distance at share f changes linearly along both, so its largest value is at an end and
// `largest` is exact.
bool agreeInLockstep(const Motion& a, const Motion& b, const double deviation[2], double tolerance,
                     double& largest) {
    ArcFigures figures[2];
    int pieces[2] = {1, 1};
    if (isArc(a.kind) && isArc(b.kind)) {
        figures[0] = arcFiguresOf(a);
        figures[1] = arcFiguresOf(b);
        pieces[0] = arcPieces(figures[0], deviation[0]);
        pieces[1] = arcPieces(figures[1], deviation[1]);
    }
    return agreeInLockstep(a, b, figures, pieces, tolerance, largest);
}

bool agreeInLockstep(const Motion& a, const Motion& b, const ArcFigures (&figures)[2],
                     const int (&pieces)[2], double tolerance, double& largest) {
    if (!runAlike(a, b)) return false;
    if (!isArc(a.kind)) {
        largest = std::max(distance(a.start, b.start), distance(a.end, b.end));
        return largest <= tolerance;
    }
    const ArcShape shapeA = shapeOf(a, figures[0]);
    const ArcShape shapeB = shapeOf(b, figures[1]);
    largest = arcsApart(a, b, figures, shapeA, shapeB);
    // Cut into as many chords, each point of one lies at the same share as a point of the other.
    const int piecesA = pieces[0];
    const int piecesB = pieces[1];
    const double sag =
        piecesA == piecesB ? 0.0 : std::max(chordSag(shapeA, piecesA), chordSag(shapeB, piecesB));
    return std::isfinite(largest) && largest + sag <= tolerance;
}
