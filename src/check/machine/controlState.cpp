#include "check/machine/controlState.h"

#include <cmath>

#include "check/machine/machineTables.h"

MachineState powerOn(const Vec3& start, Control control) {
    MachineState state;
    state.start = start;
    state.control = control;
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
    return state.extendedOffsets[state.workOffset - kWorkOffsets];
}

double activeRotation(const MachineState& state) {
    return state.workOffset < kWorkOffsets ? state.rotations[state.workOffset] : 0.0;
}

Vec3 turnedAboutZ(const Vec3& v, double degrees) {
    if (degrees == 0.0) return v;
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
    origin[2] += state.appliedLength;
    return origin;
}

int activeRadiusRegister(const MachineState& state) {
    if (state.compensation == CutterCompensation::Off) return 0;
    if (state.radiusGiven) return state.radiusRegister;
    return state.control == Control::LinuxCnc ? state.spindleTool : 0;
}

namespace {

constexpr int kFirstOffsetParameter = 5221;
constexpr int kOffsetParameters = 20;  // to a work system

// Where the tool stands in program coordinates, as a G90 word would take it there.
Vec3 programPositionOf(const MachineState& state) {
    const Vec3 origin = programOrigin(state);
    Vec3 fromOrigin;
    for (int axis = 0; axis < 3; ++axis)
        fromOrigin[axis] = toolPosition(state)[axis] - origin[axis];
    return turnedAboutZ(fromOrigin, -activeRotation(state));
}

}  // namespace

bool systemParameter(const MachineState& state, int number, double& value) {
    const double unit = unitFactor(state);
    value = 0.0;
    if (number >= 5161 && number <= 5169) {
        if (number <= 5163) value = referencePoint(0)[number - 5161] / unit;
        return true;
    }
    if (number >= 5181 && number <= 5189) {
        if (number <= 5183) value = referencePoint(1)[number - 5181] / unit;
        return true;
    }
    if (number == 5210) {
        value = state.g92Stored == Vec3{} ? 0.0 : 1.0;
        return true;
    }
    if (number >= 5211 && number <= 5219) {
        if (number <= 5213) value = state.g92Stored[number - 5211] / unit;
        return true;
    }
    if (number == 5220) {
        value = state.workOffset < kWorkOffsets ? state.workOffset + 1 : 1;
        return true;
    }
    const int last = kFirstOffsetParameter + kOffsetParameters * kWorkOffsets - 1;
    if (number >= kFirstOffsetParameter && number <= last) {
        const int system = (number - kFirstOffsetParameter) / kOffsetParameters;
        const int item = (number - kFirstOffsetParameter) % kOffsetParameters;
        if (item < 3) value = state.workOffsets[system][item] / unit;
        if (item == 9) value = state.rotations[system];
        return true;
    }
    if (number == 5400) {
        value = state.spindleTool;
        return true;
    }
    if (number >= 5401 && number <= 5409) {
        if (number == 5403) value = state.activeLength / unit;
        return true;
    }
    if (number >= 5420 && number <= 5428) {
        if (number <= 5422) value = programPositionOf(state)[number - 5420] / unit;
        return true;
    }
    return false;
}

bool setSystemParameter(MachineState& state, int number, double value) {
    const double unit = unitFactor(state);
    if (number >= 5211 && number <= 5213) {
        state.g92Stored[number - 5211] = value * unit;
        return true;
    }
    const int last = kFirstOffsetParameter + kOffsetParameters * kWorkOffsets - 1;
    if (number < kFirstOffsetParameter || number > last) return false;
    const int system = (number - kFirstOffsetParameter) / kOffsetParameters;
    const int item = (number - kFirstOffsetParameter) % kOffsetParameters;
    // LinuxCNC takes a work system's parameters up when the system is next chosen: the one in
    // force keeps its offset until then, which the virtual machine does not follow.
    if (system == state.workOffset) return false;
    if (item < 3) {
        state.workOffsets[system][item] = value * unit;
        return true;
    }
    if (item == 9) {
        state.rotations[system] = value;
        return true;
    }
    return false;
}
