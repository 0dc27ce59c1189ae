#pragma once

#include "RunState.h"
#include "Status.h"
#include "gcode/blockText.h"

// Without a start point on the command line: copies the program's header up to the mode block
// (the first block with G90, G91 or G92 that does not begin with "("), then takes the start point
// from the mode block's G92 words or asks for it, and scales it into the current position.
// Ends the run (Failed) with the placement warning when a header block carries coordinates, with
// no message when no mode block comes, and with "ERROR: no start point given\n" when standard
// input ends before a start value is typed.
Status readStartPoint(RunState& run);

// Copies header blocks (empty lines dropped, "G91\n" after one with G53..G59 and G90) until the
// mode block, which is left in run.block unwritten.
Status runPreamble(RunState& run);

// The start texts from the first X, Y and Z of a G92 mode block; the block is written unchanged
// (and followed by "G91\n" when it selects G90), motion mode Absolute. An axis that the block
// lacks is asked for. "G92X-10.5Y.5Z100" -> "-10.5", ".5", "100".
Status takeG92Start(RunState& run, const BlockCodes& codes);

// The three start prompts; the mode block waits in run.block, motion mode Pending.
Status askStartPoint(RunState& run);
