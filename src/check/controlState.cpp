/*
 * Builds the state a machine has at power-on and derives from it where program zero lies and which
 * radius register is in force. workOffset is one index across two arrays: indexes below
 * kWorkOffsets select the standard systems, and higher ones select G54.1 Pn.
 */
#include "check/controlState.h"

MachineState powerOn(const Vec3& start, Control control) {
    MachineState state;
    state.start = start;
    state.control = control;
    for (int i = 0; i < kWorkOffsets; ++i)
        state.workOffsets[i] = initialWorkOffset(i);
    for (int n = 1; n <= kExtendedOffsets; ++n)
        state.extendedOffsets[n - 1] = extendedWorkOffset(n);
    return state;
}

Vec3 activeWorkOffset(const MachineState& state) {
    if (state.workOffset < kWorkOffsets) return state.workOffsets[state.workOffset];
    // Index kWorkOffsets selects extended offset P1, held at position 0.
    return state.extendedOffsets[state.workOffset - kWorkOffsets];
}

Vec3 programOrigin(const MachineState& state) {
    const Vec3 offset = activeWorkOffset(state);
    Vec3 origin;
    for (int axis = 0; axis < 3; ++axis)
        origin[axis] = offset[axis] + state.localShift[axis] + state.g92Shift[axis];
    // Only Z carries the tool length, and it is the length already taken up, not the one selected.
    origin[2] += state.appliedLength;
    return origin;
}

int activeRadiusRegister(const MachineState& state) {
    if (state.compensation == CutterCompensation::Off) return 0;
    if (state.radiusGiven) return state.radiusRegister;
    // With compensation on and no D word read, LinuxCNC takes the tool in the spindle and Fanuc
    // takes register 0.
    return state.control == Control::LinuxCnc ? state.spindleTool : 0;
}
