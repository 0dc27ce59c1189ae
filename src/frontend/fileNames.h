#pragma once

#include <string>

#include "RunState.h"
#include "Status.h"

// The input name (argument 1, or asked for) and its file opened for reading.
// Fails with "\nCan't open NAME\n".
Status openInputFile(int argc, const char* const* argv, RunState& run);

// The output name (argument 2, asked for, or derived with "-o") and its file created or emptied.
// A name equal to the input name, or naming the same file by another path or link, fails with
// "ERROR: input output files are same\n" before any file is touched.
Status openOutputFile(int argc, const char* const* argv, RunState& run);

// "\nINPUT-FILE NAME: " and one answer; the end of standard input gives an empty name.
std::string askInputName(Console& console);

// "\nOUTPUT-FILE NAME :" and one answer; the end of standard input gives an empty name.
std::string askOutputName(Console& console);

// "_inc" before the last "." of the whole name, or at its end when there is none:
//   "test.nc" -> "test_inc.nc"   "part" -> "part_inc"   "work.d/part" -> "work_inc.d/part"
std::string deriveOutputName(const std::string& inputName);
