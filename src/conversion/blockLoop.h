#pragma once

#include <string_view>

#include "Block.h"
#include "ConversionState.h"
#include "TextInput.h"
#include "TextOutput.h"
#include "gcode/blockText.h"
#include "textio/textInput.h"

enum class BlockKind { Verbatim, Motion };

// Verbatim: a block whose code has none of "G90", "G91", "X", "Y", "Z"; one with G28, G30 or G10
// (a reference return or data setting), or with G53 to G59; one that begins with "(". Every other
// block is a motion block: "N90 (X ONLY HERE)" is one, "(X ONLY HERE)" is not.
BlockKind classifyBlock(std::string_view code, const BlockCodes& codes);

// Converts one block and writes what it becomes.
void convertBlock(Block& block, ConversionState& state, TextOutput& out);

// convertBlock without the one-pass shortcut for the common motion block: classifies the block
// and takes the path of its kind.
void convertBlockExact(Block& block, ConversionState& state, TextOutput& out);

// Converts block after block until the input is exhausted. With `blockWaiting`, the block already
// in `block` (read ahead while the start point was found) is converted first, also when it is the
// input's last line. Stops early when the output can no longer be written. Returns End, or Error
// when the input could not be read.
ReadResult convertBlocks(TextInput& in, TextOutput& out, Block& block, ConversionState& state,
                         bool blockWaiting);
