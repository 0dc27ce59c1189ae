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

// LinuxCNC's system parameter `number` as the machine holds it, in program units: 5161 .. 5169
// and 5181 .. 5189 the reference points, 5210 .. 5219 the G92 shift, 5220 the work system in force
// (1 .. 9), 5221 .. 5390 the work offsets (20 to a system: X, Y, Z, A .. W, R), 5400 the tool in
// the spindle and 5401 .. 5409 its offsets, 5420 .. 5428 where the tool stands in program
// coordinates. False for any other number.
bool systemParameter(const MachineState& state, int number, double& value);

// Sets the X, Y, Z or R of a work system not in force (5221 .. 5390), which it takes when it is
// next chosen, or the G92 shift's X, Y, Z (5211 .. 5213) as G92.3 takes them up. False for a
// parameter the virtual machine does not let a program set.
bool setSystemParameter(MachineState& state, int number, double value);
