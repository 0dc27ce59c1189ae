#pragma once

#include "check/run/ProgramRun.h"

// Gets `run` ready to read its program from `run.source` on a control of the given model, with
// the tool at `start` (program coordinates, program units) once the program first needs a
// position, and the block delete switch off or on (`skipDeleted`: "/" blocks are not run).
void startProgramRun(ProgramRun& run, ProgramRole role, bool decimalPoint, const Vec3& start,
                     Control control = Control::Fanuc, bool skipDeleted = false);

// The program's next motion. A move that takes the tool no farther than `tolerance` (in the
// program's units) from where it starts is passed over; a full circle is not. False when the
// program has ended or its file failed (`readFailed`).
bool nextMotion(ProgramRun& run, double tolerance, Motion& motion);
