#pragma once

#include "Block.h"
#include "ConversionState.h"
#include "TextInput.h"
#include "TextOutput.h"
#include "gcode/blockText.h"
#include "textio/textInput.h"

// Converts one block and writes what it becomes: the one-pass conversion when it takes the block,
// else the general path. `record` is room for the block's scan, kept from block to block.
void convertBlock(Block& block, ConversionState& state, TextOutput& out, BlockRecord& record);
void convertBlock(Block& block, ConversionState& state, TextOutput& out);

// The general path, which takes every block: scans the block into `record`, classifies it and
// takes the path of its kind. convertBlock must write and leave what this does.
void convertBlockExact(Block& block, ConversionState& state, TextOutput& out, BlockRecord& record);
void convertBlockExact(Block& block, ConversionState& state, TextOutput& out);

// Converts block after block until the input is exhausted. With `blockWaiting`, the block already
// in `block` (read ahead while the start point was found) is converted first, also when it is the
// input's last line. Stops early when the output can no longer be written. Returns End, or Error
// when the input could not be read.
ReadResult convertBlocks(TextInput& in, TextOutput& out, Block& block, ConversionState& state,
                         bool blockWaiting);

// Copies every block from where `in` stands to its end as it reads, empty lines left out, counting
// them as kept for a program that jumps back (FlowState::mustCopyWhole). Returns End, or Error when
// the input could not be read.
ReadResult copyWholeProgram(TextInput& in, TextOutput& out, Block& block, ConversionState& state);
