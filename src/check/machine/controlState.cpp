/*
 * Builds the control's coordinate state at power-on and derives positions from it without changing
 * it. programOrigin adds the active work offset, the G52 and G92 shifts (turned by the active
 * rotation) and the taken-up tool length. activeWorkOffset and activeRotation pick their values by
 * the workOffset index, and toolPosition reports the start point until `placed` is set.
 */
#include "check/machine/controlState.h"

#include <cmath>

MachineState powerOn(const Vec3& start, Control control) {
    MachineState state;
    state.start = start;
    state.control = control;
    // On LinuxCNC the machine starts with no motion mode, so axis words before a G0 or G1 have
    // nothing to move them.
    if (control == Control::LinuxCnc) state.motion = state.motionBeforeCycle = MoveMode::None;
    for (int i = 0; i < kWorkOffsets; ++i)
        state.workOffsets[i] = initialWorkOffset(i);
    for (int n = 1; n <= kExtendedOffsets; ++n)
        state.extendedOffsets[n - 1] = extendedWorkOffset(n);
    return state;
}

Vec3 toolPosition(const MachineState& state) {
    if (state.placed) return state.machine;
    Vec3 at;
    for (int axis = 0; axis < 3; ++axis)
        at[axis] = state.workOffsets[0][axis] + state.start[axis] * unitFactor(state);
    return at;
}

Vec3 activeWorkOffset(const MachineState& state) {
    if (state.workOffset < kWorkOffsets) return state.workOffsets[state.workOffset];
    // Indices from kWorkOffsets up address extendedOffsets, starting at its first entry.
    return state.extendedOffsets[state.workOffset - kWorkOffsets];
}

double activeRotation(const MachineState& state) {
    return state.workOffset < kWorkOffsets ? state.rotations[state.workOffset] : 0.0;
}

Vec3 turnedAboutZ(const Vec3& v, double degrees) {
    if (degrees == 0.0) return v;
    // acos(-1) is pi, so 90 degrees becomes pi / 2 radians.
    const double angle = degrees * std::acos(-1.0) / 180.0;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return {v[0] * c - v[1] * s, v[0] * s + v[1] * c, v[2]};
}

Vec3 programOrigin(const MachineState& state) {
    const Vec3 offset = activeWorkOffset(state);
    Vec3 origin;
    const double turn = activeRotation(state);
    if (turn == 0.0) {
        for (int axis = 0; axis < 3; ++axis)
            origin[axis] = offset[axis] + state.localShift[axis] + state.g92Shift[axis];
    } else {
        Vec3 shift;
        for (int axis = 0; axis < 3; ++axis)
            shift[axis] = state.localShift[axis] + state.g92Shift[axis];
        shift = turnedAboutZ(shift, turn);
        for (int axis = 0; axis < 3; ++axis)
            origin[axis] = offset[axis] + shift[axis];
    }
    // Added after the turn, since turning about Z never moves Z.
    origin[2] += state.appliedLength;
    return origin;
}

int activeRadiusRegister(const MachineState& state) {
    if (state.compensation == CutterCompensation::Off) return 0;
    if (state.radiusGiven) return state.radiusRegister;
    // Without a D word, LinuxCNC takes the number of the tool in the spindle, and a Fanuc-style
    // control takes 0.
    return state.control == Control::LinuxCnc ? state.spindleTool : 0;
}
