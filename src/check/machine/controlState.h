#pragma once

#include "check/machine/MachineState.h"

// The machine as it is switched on, with the tool at `start` (program coordinates, program
// units) once the program first needs a position.
MachineState powerOn(const Vec3& start, Control control = Control::Fanuc);

// Where the tool stands, machine coordinates: before the program first needs a position, at the
// start point in the frame the control starts in (G54 as it is now, no shift, no tool length).
Vec3 toolPosition(const MachineState& state);

// Millimetres per program unit.
inline double unitFactor(const MachineState& state) {
    return state.inch ? 25.4 : 1.0;
}

// The work offset in force, millimetres.
Vec3 activeWorkOffset(const MachineState& state);

// The rotation of the work system in force, in degrees about Z (G10 L2 R on LinuxCNC); 0 for
// the G54.1 offsets.
double activeRotation(const MachineState& state);

// `v` turned by `degrees` about Z: X and Y turn, Z stays.
//   (10, 0, 5) by 90 -> (0, 10, 5)
Vec3 turnedAboutZ(const Vec3& v, double degrees);

// Where program position zero lies on each axis, with the tool length the machine has taken up.
// With a rotation, the G52 and G92 shifts turn with the program's X and Y: a machine position is
// this origin plus the program position turned by activeRotation().
Vec3 programOrigin(const MachineState& state);

// The register of the cutter radius the tool is offset by: 0 for none, in G40 or when the
// register is 0 (D0 on a Fanuc-style control, tool 0 on LinuxCNC: no radius). Without a D word a
// Fanuc-style control takes D0 and LinuxCNC the tool in the spindle.
//   T1 M6, G41:  Fanuc 0 (no offset)    LinuxCNC 1
int activeRadiusRegister(const MachineState& state);
