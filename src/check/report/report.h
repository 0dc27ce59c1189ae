#pragma once

#include <cstdio>

#include "check/compare/Differences.h"
#include "check/run/ProgramRun.h"

// Prints the verdict line, then each listed run of places where the paths part (every one when
// the comparison spilled them), each by its first place and how far it goes, then the notes of
// both programs:
//   7 motions compared, 2 differ, max deviation 75.1300
//
//   motion 6 is 69.1300 apart
//       part.nc      line 7: Z5.
//                    rapid to machine X-211.4170 Y-127.8030 Z-78.2190
//       part_inc.nc  line 9: G1 Z-6.
//                    feed through machine X-211.4170 Y-127.8030 Z-9.0890
//       why: part.nc line 5: G28 returns to the reference point; the converter cannot know the
//            work position after it
//       apart over 2 motions, up to part.nc line 8 and part_inc.nc line 9; largest deviation
//       75.1300
// False when the spilled differences cannot be read back.
bool printReport(std::FILE* out, const Comparison& comparison, const ProgramRun& source,
                 const ProgramRun& converted);
