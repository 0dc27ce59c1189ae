#pragma once

#include "check/run/ProgramRun.h"

// Gets `run` ready to read its program from `run.source` on a control of the given model, with
// the tool at `start` (program coordinates, program units) once the program first needs a
// position, and the block delete switch off or on (`skipDeleted`: "/" blocks are not run).
// `decimalPoint` (-d): the program counts X, Y, Z, I, J, K, R and Q numbers without a decimal point
// in thousandths, as a Fanuc-style control set so reads them; LinuxCNC reads every number as
// written, and so does not run such a program as meant (`run.refusal`).
void startProgramRun(ProgramRun& run, ProgramRole role, bool decimalPoint, const Vec3& start,
                     Control control = Control::Fanuc, bool skipDeleted = false);

// The program's next motion. A move that takes the tool no farther than `tolerance` (in the
// program's units) from where it starts is passed over; a full circle is not. False when the
// program has ended or its file failed (`readFailed`).
bool nextMotion(ProgramRun& run, double tolerance, Motion& motion);
