#pragma once

#include "Block.h"
#include "TextOutput.h"

// Writes "G91\n" on a line of its own after a block that was copied as it stands, so that a G90
// the block selected does not leave the machine reading the increments after it as positions. A
// block without a line feed (the input's last line) gets one first: the G91 never joins its words.
//   "G90 G28 X0\n" -> "G91\n"    "G54 G90" (last line) -> "\n" "G91\n"
// While nothing follows it, the G91 line can be taken back (takeBackLine): a block copied in G90
// right after it then needs no G90 line of its own.
void writeG91Line(const Block& block, TextOutput& out);
