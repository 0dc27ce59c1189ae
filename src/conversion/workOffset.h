#pragma once

#include <cstddef>

#include "Block.h"
#include "ConversionState.h"
#include "TextOutput.h"
#include "gcode/blockText.h"

// Copies a block that selects a coordinate system (G53 to G59) and brings the motion mode and the
// position up to the block. The block is written unchanged; "G91\n" follows it when it selects
// G90, so that the increments after it are read as increments:
//   Absolute at (10, 20, 5): "G54 G90 X0 Y0\n" -> "G54 G90 X0 Y0\n" "G91\n", position (0, 0, 5)
// A block that carries coordinates but neither G90 nor G91 in absolute mode is wrapped in G90 and
// G91, since the machine is in G91 by now and would take its coordinates as increments:
//   Absolute: "G00 G54 X-1. Y-1.\n" -> "G90\n" "G00 G54 X-1. Y-1.\n" "G91\n"
// `codeEnd` is where the block's code ends (a ";" comment after it is copied, never read).
void trackWorkOffsetBlock(const Block& block, std::size_t codeEnd, const BlockCodes& codes,
                          ConversionState& state, TextOutput& out);

// Every axis word outside the comments, with or without a number, sets its axis (Absolute) or
// moves it (Incremental), in both the program's and the machine's position:
//   Absolute: "G54 (X AXIS ZERO)" -> nothing    "G56 X100 Y50." (decimal point) -> x = 0.1, y = 50
void trackWorkOffsetPosition(std::string_view code, ConversionState& state);
