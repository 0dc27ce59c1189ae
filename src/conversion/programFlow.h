#pragma once

#include "Block.h"
#include "ConversionState.h"
#include "TextOutput.h"
#include "gcode/blockLanguage.h"
#include "gcode/codeWords.h"

// The conversion of the blocks whose meaning depends on more than their literal words. A stretch
// that can run more than once, out of order or not at all cannot be converted block by block, and
// a word whose number is not written out has no increment; such blocks are written as they are
// read, in the distance mode the source runs them in, and the axes whose position is then not
// known are anchored again by their next absolute word. Where the distance mode after a stretch or
// a call cannot be known, the rest of the program is copied as read: the output is then its source
// from there on, never a different path.
//
//   "#1=20."           -> "#1=20."                    copied; no axis
//   "G0 X#1 Y10." (G90) -> "G90" "G0 X#1 Y10."         X lost, Y at 10; G91 before the next
//   increment "o1 while [#1 lt 3]" ... "o1 endwhile" -> copied with the source's mode restored,
//   every axis lost "o100 sub" ... "o100 endsub"           -> copied; the body runs only where it
//   is called "o100 call [1]", "M98 P2000 L3"        -> copied in the source's mode, every axis
//   lost; the rest
//                                             of the program copied when the body is not yet read
//                                             or may change the distance mode
//   "G20" after G21    -> copied, every axis lost

// Takes the block when the program's flow or its parameters decide how it is written, or when it
// lies in a stretch copied as read, and writes it; false for a literal block, which the
// conversion's rules take (a change of unit has then made the axes unknown).
bool followProgramFlow(const Block& block, ConversionState& state, TextOutput& out);

// Makes a control reading the output run in `mode` before a block copied as read: a G91 line just
// written is taken back, else a mode line is written when the control is in the other mode.
void selectOutputMode(DistanceMode mode, ConversionState& state, TextOutput& out);

// Whether the control reading the output is in G90 by a line written for it (not by the mode it
// starts in): a block to be copied in G90 then needs no G90 line of its own.
inline bool controlInG90(const ConversionState& state) {
    return state.output == DistanceMode::Absolute && state.flow.wroteAbsolute;
}

// Notes a block written as read for `reason`.
void countKept(KeptReason reason, ConversionState& state);

// Makes every axis unknown, for `reason`.
void loseAllAxes(KeptReason reason, ConversionState& state);

// Copies a block as read from here to the end of the program, in the source's distance mode.
void copyTheRest(const Block& block, KeptReason reason, ConversionState& state, TextOutput& out);

// The reason a block that is not literal is kept for, when it starts a copied run of canned
// cycles.
KeptReason reasonOf(const BlockLanguage& language);
