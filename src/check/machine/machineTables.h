#pragma once

#include "check/path/Vec3.h"

// The virtual machine's settings, in machine coordinates (millimetres). Every value is distinct
// and deliberately odd, so that no two of them cancel out and a path that depends on where the
// machine happens to be, rather than on what the program says, shows up as a difference.

constexpr int kWorkOffsets = 9;        // G54 .. G59, G59.1 .. G59.3
constexpr int kFanucWorkOffsets = 6;   // G54 .. G59 alone on a Fanuc-style control
constexpr int kExtendedOffsets = 300;  // G54.1 P1 .. P300

// The work offset of G54 (index 0) .. G59 (index 5), G59.1 .. G59.3 (6 .. 8) when the control is
// switched on.
Vec3 initialWorkOffset(int index);

// The work offset of G54.1 Pn, 1 <= n <= kExtendedOffsets.
Vec3 extendedWorkOffset(int n);

// The first reference point (G28) and the second (G30).
Vec3 referencePoint(int which);

// The length of the tool in register Hn; H0 is no length.
double toolLength(int n);
