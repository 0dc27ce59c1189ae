#pragma once

#include "RunState.h"
#include "Status.h"

// One whole run, phase by phase: options, help screen, input file, output file, first block,
// decimal-point mode, start point, block loop. Each phase returns early on failure, after printing
// its message; the files stay open for closeFiles.
Status runKovren(int argc, const char* const* argv, RunState& run);

// The phases after the files are open: first block, decimal-point mode, start point (from the
// start texts when "-s" was given, else from the program or the console) and the block loop.
Status convertFiles(RunState& run);

// Without "-s": copies the header, takes the start texts the mode block gives and asks the console
// for the others, then scales them into the start point. `blockWaiting` tells whether the mode
// block is left unwritten for the block loop. Stops the run (Failed) with the placement warning
// when a header block carries coordinates, with no message when no mode block comes, and with
// "ERROR: no start point given\n" when standard input ends before a start text is typed.
Status readStartPoint(RunState& run, bool& blockWaiting);

// Reads the first block into run.block. An empty input fails without a message.
Status readFirstBlock(RunState& run);

// "-d" (which wins over "-n"), "-n", or the question: any answer with a 'y' or 'Y' means numbers
// without a point count in thousandths.
void askDecimalPoint(RunState& run);

// Closes both files. A failed write or close of the output prints "ERROR: can't write NAME\n" and
// turns a successful run into CloseFailed; an earlier failure keeps its own status.
Status closeFiles(RunState& run, Status status);
