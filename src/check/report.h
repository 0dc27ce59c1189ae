#pragma once

#include <cstdio>

#include "check/Differences.h"
#include "check/ProgramRun.h"

// Prints the verdict line, then each listed difference (every one when the comparison spilled
// them), then the notes of both programs:
//   7 motions compared, 2 differ, max deviation 75.1300
//
//   motion 6 is 69.1300 apart
//       part.nc      line 7: Z5.
//                    rapid to machine X-211.4170 Y-127.8030 Z-78.2190
//       part_inc.nc  line 9: G1 Z-6.
//                    feed to machine X-211.4170 Y-127.8030 Z-9.0890
//       why: part.nc line 5: G28 returns to the reference point; the converter cannot know the
//            work position after it
// False when the spilled differences cannot be read back.
bool printReport(std::FILE* out, const Comparison& comparison, const ProgramRun& source,
                 const ProgramRun& converted);
