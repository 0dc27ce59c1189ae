#pragma once

#include <array>
#include <string_view>

#include "Block.h"
#include "ConversionState.h"
#include "TextOutput.h"
#include "gcode/codeWords.h"

// Blocks that change the frame the following coordinates are measured in, or move the machine to
// a place the program does not give in its own coordinates. They are copied in the distance mode
// their source ran in, and an axis whose position they make unknown is anchored again by the next
// absolute block that names it.

// The axes a frame block makes unknown, in the order of kAxisLetters; none when the block is no
// frame block.
using AxisSet = std::array<bool, kAxisCount>;
struct FrameLoss {
    bool frame = false;
    AxisSet lost{};
};

// Which frame codes the block has and what they lose, judged with the modal codes in force before
// the block (`before`) and the block's own distance mode:
//   "G53 Z0." -> Z    "G28" -> every axis    "G43 Z5. H1" in G90 -> none    "G43 H1" -> Z
//   "G55 X0" while G54 is in force -> every axis but X    "G40" after G41 in G17 -> X, Y
FrameLoss frameLossOf(std::string_view code, const CodeWords& words, const ModalState& before,
                      DistanceMode own);

// Writes a frame block and brings the state up to it. In its own mode Absolute with axis words but
// no G90 or G91 of its own it is put between "G90\n" and "G91\n"; with a G90 of its own "G91\n"
// follows it; otherwise it is copied as it stands. Its mode becomes the mode in force; the axes it
// names and does not lose take their values (Absolute) or move by them (Incremental):
//   Absolute: "G53 Z0.\n" -> "G90\n" "G53 Z0.\n" "G91\n", Z unknown
void writeFrameBlock(const Block& block, std::string_view code, const CodeWords& words,
                     const FrameLoss& loss, DistanceMode own, ConversionState& state,
                     TextOutput& out);

// An absolute motion block that names an axis whose position is unknown is written as it stands
// in G90 ("G90\n" before it unless it has a G90 of its own, "G91\n" after it), and the axes it
// names are known again at their values. True when it did so:
//   Z unknown: "Z5.\n" -> "G90\n" "Z5.\n" "G91\n"
// An axis lost by a parameter, a stretch copied as read, a call or a change of unit (not by a frame
// block) gets no G91 line after it: the control stays in G90 until the next increment needs G91,
// and no G90 line is written while it is in G90 already. Such a block is counted as kept.
bool reanchorBlock(const Block& block, std::string_view code, const CodeWords& words,
                   DistanceMode own, ConversionState& state, TextOutput& out);

// The distance mode a control is in after reading a written line: its last G90 or G91, or the mode
// it was in before.
void noteWrittenMode(const CodeWords& written, ConversionState& state);
