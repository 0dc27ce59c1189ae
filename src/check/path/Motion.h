#pragma once

#include <cstdint>

#include "ModalState.h"
#include "check/path/Vec3.h"

enum class MotionKind : std::uint8_t { Rapid, Feed, ArcClockwise, ArcCounterClockwise };

// One change of machine position: a rapid or feed move, an arc, or one step of a canned cycle.
struct Motion {
    // Member by member, so that a new motion is not cleared whole first: a string store that large
    // holds up the reads of the motion that come right after it.
    Motion() {}

    MotionKind kind = MotionKind::Rapid;
    Plane plane = Plane::XY;  // arcs only: G17 (X, Y), G18 (Z, X) or G19 (Y, Z), each named with
                              // the axis pair that decides which way is clockwise
    Vec3 start{};             // machine coordinates, millimetres
    Vec3 end{};
    Extra extraStart{};   // the other axes (A, B, C in degrees, U, V, W in millimetres),
    Extra extraEnd{};     // which an arc moves evenly along its way
    bool others = false;  // the program has named one of the other axes: they count
    Vec3 centre{};        // arcs only: in the plane, with the start's value on the third axis
    CutterCompensation compensation = CutterCompensation::Off;  // in force during the motion
    int radiusRegister = 0;                                     // its D, while compensation is on
    // A G53 move given in G91, which a control ignores or refuses: modelled as in G90, so it runs
    // alike only with another given in G91.
    bool machineIncremental = false;
};

inline bool isArc(MotionKind kind) {
    return kind == MotionKind::ArcClockwise || kind == MotionKind::ArcCounterClockwise;
}
