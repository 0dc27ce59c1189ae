/*
 * Works out arc geometry within a chosen plane. axesOf maps a plane to its two in-plane axis
 * indices, the third axis across it, and its centre-word letters. arcFiguresOf measures radii,
 * start angle and sweep once, so arcLength, arcPieces and ArcChords can share them. arcPieces
 * picks a chord count that stays within a deviation, and ArcChords hands out the points of those
 * chords.
 */
#include "check/path/arcGeometry.h"

#include <algorithm>
#include <cmath>

PlaneAxes axesOf(Plane plane) {
    switch (plane) {
        case Plane::ZX:
            // G18 measures from Z toward X, so clockwise is judged in that order and Y is the axis
            // across.
            return {2, 0, 1, 'K', 'I'};
        case Plane::YZ:
            return {1, 2, 0, 'J', 'K'};
        case Plane::XY:
            break;
    }
    return {0, 1, 2, 'I', 'J'};
}

// The centre sits on the chord's perpendicular bisector, at a height of sqrt(R² - (chord/2)²).
// With start (0,0), end (10,0), R 13 and clockwise, the height is 12 and the centre lands at
// (5,-12). A negative R flips the side and gives the arc longer than half a turn.
RadiusFit centreFromRadius(const Vec3& start, const Vec3& end, double radius, bool clockwise,
                           Plane plane, Vec3& centre) {
    const PlaneAxes axes = axesOf(plane);
    const double along = end[axes.first] - start[axes.first];
    const double up = end[axes.second] - start[axes.second];
    const double chord = std::sqrt(along * along + up * up);
    centre = start;
    // A start and end that coincide give no chord to stand on, so the centre is left at the start.
    if (chord == 0.0) return RadiusFit::Closed;
    const double half = chord / 2.0;
    const double square = radius * radius - half * half;
    // R rounded to a few decimals on an exact half circle falls short by a hair; only a radius
    // short by more than the doubles' own error counts as too short.
    const bool tooShort = std::fabs(radius) < half * (1.0 - 1e-9);
    // A radius short of half the chord gets height 0, which puts the centre at the chord's
    // midpoint.
    const double height = square > 0.0 ? std::sqrt(square) : 0.0;
    double side = clockwise ? 1.0 : -1.0;
    if (radius < 0.0) side = -side;
    centre[axes.first] = start[axes.first] + along / 2.0 + side * height * up / chord;
    centre[axes.second] = start[axes.second] + up / 2.0 - side * height * along / chord;
    return tooShort ? RadiusFit::TooShort : RadiusFit::Exact;
}

namespace {

constexpr double kPi = 3.14159265358979323846;

}  // namespace

// Returns a sweep in (0, 2π]. Clockwise from angle π/2 to 0 sweeps π/2; counterclockwise between
// the same two angles sweeps 3π/2.
double sweepOf(const Motion& arc, const PlaneAxes& axes) {
    const double startAngle = std::atan2(arc.start[axes.second] - arc.centre[axes.second],
                                         arc.start[axes.first] - arc.centre[axes.first]);
    const double endAngle = std::atan2(arc.end[axes.second] - arc.centre[axes.second],
                                       arc.end[axes.first] - arc.centre[axes.first]);
    const double along = arc.end[axes.first] - arc.start[axes.first];
    const double up = arc.end[axes.second] - arc.start[axes.second];
    // An end point within kPointNoise of the start means a full circle.
    if (std::sqrt(along * along + up * up) <= kPointNoise) return 2.0 * kPi;
    double sweep =
        arc.kind == MotionKind::ArcClockwise ? startAngle - endAngle : endAngle - startAngle;
    while (sweep <= 0.0)
        sweep += 2.0 * kPi;
    while (sweep > 2.0 * kPi)
        sweep -= 2.0 * kPi;
    return sweep;
}

// Gives how far the motion gets from its start. An arc under half a turn reaches its chord, while
// a longer one reaches its diameter; either is combined with its travel across the plane.
double reachOf(const Motion& motion) {
    if (!isArc(motion.kind)) return distance(motion.start, motion.end);
    const PlaneAxes axes = axesOf(motion.plane);
    const double along = motion.end[axes.first] - motion.start[axes.first];
    const double up = motion.end[axes.second] - motion.start[axes.second];
    const double across = motion.end[axes.across] - motion.start[axes.across];
    double inPlane = std::sqrt(along * along + up * up);
    if (sweepOf(motion, axes) >= kPi) {
        const double radiusAlong = motion.start[axes.first] - motion.centre[axes.first];
        const double radiusUp = motion.start[axes.second] - motion.centre[axes.second];
        inPlane = 2.0 * std::sqrt(radiusAlong * radiusAlong + radiusUp * radiusUp);
    }
    return std::sqrt(inPlane * inPlane + across * across);
}

ArcFigures arcFiguresOf(const Motion& arc) {
    ArcFigures figures;
    const PlaneAxes axes = axesOf(arc.plane);
    figures.axes = axes;
    const double startAlong = arc.start[axes.first] - arc.centre[axes.first];
    const double startUp = arc.start[axes.second] - arc.centre[axes.second];
    const double endAlong = arc.end[axes.first] - arc.centre[axes.first];
    const double endUp = arc.end[axes.second] - arc.centre[axes.second];
    figures.startRadius = std::sqrt(startAlong * startAlong + startUp * startUp);
    figures.endRadius = std::sqrt(endAlong * endAlong + endUp * endUp);
    figures.startAngle = std::atan2(startUp, startAlong);
    figures.sweep = sweepOf(arc, axes);
    return figures;
}

// Uses the mean of the two radii, so a spiral is measured roughly. A quarter circle of radius 10
// that drops 5 across the plane comes to sqrt(15.708² + 5²) ≈ 16.49.
double arcLength(const Motion& arc, const ArcFigures& figures) {
    const double radius = (figures.startRadius + figures.endRadius) / 2.0;
    const double inPlane = figures.sweep * radius;
    const double across = arc.end[figures.axes.across] - arc.start[figures.axes.across];
    return std::sqrt(inPlane * inPlane + across * across);
}

int arcPieces(const Motion& arc, double deviation) {
    return arcPieces(arcFiguresOf(arc), deviation);
}

int arcPieces(const ArcFigures& figures, double deviation) {
    const double radius = figures.startRadius;
    // A chord of angle a stands r (1 - cos(a / 2)) off its arc.
    double step = kPi / 8.0;
    // Steps are capped at π/8, which alone holds when the radius is within the deviation. Radius
    // 10 and deviation 0.01 give a step of about 0.0894, so a full turn needs 71 pieces.
    if (radius > deviation) step = std::min(step, 2.0 * std::acos(1.0 - deviation / radius));
    const double pieces = std::ceil(figures.sweep / step);
    // At least one piece is returned, and never more than kMaxArcPieces.
    return static_cast<int>(std::clamp(pieces, 1.0, static_cast<double>(kMaxArcPieces)));
}

ArcChords::ArcChords(const Motion& arc, int pieces) : ArcChords(arc, arcFiguresOf(arc), pieces) {}

ArcChords::ArcChords(const Motion& arc, const ArcFigures& figures, int pieces)
    : arc_(arc),
      axes_(figures.axes),
      pieces_(pieces),
      sweep_(figures.sweep),
      startAngle_(figures.startAngle),
      startRadius_(figures.startRadius),
      endRadius_(figures.endRadius) {}

// Piece 0 and the last piece return the stored start and end exactly, so neighbouring motions join
// without rounding drift.
Vec3 ArcChords::point(int piece) const {
    if (piece >= pieces_) return arc_.end;
    if (piece <= 0) return arc_.start;
    const double fraction = static_cast<double>(piece) / pieces_;
    // A control whose end point lies off the start's circle runs a spiral: the radius changes
    // evenly with the angle.
    const double radius = startRadius_ + (endRadius_ - startRadius_) * fraction;
    const double turn = sweep_ * fraction;
    // Clockwise motion lowers the angle, measured from the first in-plane axis toward the second.
    const double angle = startAngle_ + (arc_.kind == MotionKind::ArcClockwise ? -turn : turn);
    Vec3 point = arc_.centre;
    point[axes_.first] += radius * std::cos(angle);
    point[axes_.second] += radius * std::sin(angle);
    // The axis across the plane moves evenly with the fraction, which makes a helix.
    point[axes_.across] =
        arc_.start[axes_.across] + (arc_.end[axes_.across] - arc_.start[axes_.across]) * fraction;
    return point;
}

// Measures the arc again on each call, so ArcChords suits a run of points on one arc.
Vec3 pointOnArc(const Motion& arc, int piece, int pieces) {
    return ArcChords(arc, pieces).point(piece);
}
