#pragma once

#include "check/MachineState.h"

// The machine as it is switched on, with the tool at `start` (program coordinates, program
// units) once the program first needs a position.
MachineState powerOn(const Vec3& start, Control control = Control::Fanuc);

// Millimetres per program unit.
inline double unitFactor(const MachineState& state) {
    return state.inch ? 25.4 : 1.0;
}

// The work offset in force, millimetres.
Vec3 activeWorkOffset(const MachineState& state);

// Where program position zero lies on each axis, with the tool length the machine has taken up.
Vec3 programOrigin(const MachineState& state);
