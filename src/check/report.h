#pragma once

#include <cstdio>

#include "check/Comparison.h"
#include "check/ProgramRun.h"

// Prints the verdict line, then each listed difference (every one when the comparison spilled
// them), then the notes of both programs:
//   57 motions compared, 1 differ, max deviation 105.0000
//
//   motion 5 is 105.0000 apart
//     part.nc      line 6: Z5.
//                  rapid to machine X-221.4170 Y-137.8030 Z-78.2190
//     part_inc.nc  line 7: Z6.
//                  rapid to machine X-221.4170 Y-137.8030 Z2.9110
//     why: part.nc line 4: G28 returns to the reference point; the converter cannot know the
//          work position after it
// False when the spilled differences cannot be read back.
bool printReport(std::FILE* out, const Comparison& comparison, const ProgramRun& source,
                 const ProgramRun& converted);
