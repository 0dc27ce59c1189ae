#pragma once

#include <string_view>

#include "Block.h"
#include "BlockRecord.h"
#include "ConversionState.h"
#include "TextInput.h"
#include "TextOutput.h"
#include "gcode/codeWords.h"
#include "textio/textInput.h"

// A run of canned-cycle blocks: it starts at a block with G73, G74, G76 or G81 to G89 in absolute
// mode and ends before the first block with G80 or G0 to G3 (or at the end of the input). In G91 a
// control reads a cycle's R as the distance from the height the run started at and its Z as the
// distance from R, so the run is written in those terms:
//   at (0, 0, 10): "G98 G81 X1. Y1. Z-3. R2. F100." "X2." -> "G98 G81 X1. Y1. Z-5. R-8. F100."
//   "X1."
// X and Y are written even when they do not move ("X0."), so that no hole is lost, and a block
// that changes R but not Z gets the Z word that keeps its depth after its R. When an axis's
// position is not known at the run's start, or a block of the run has an L word (repeats), the
// run is copied as it stands between "G90" and "G91" lines instead.

// Whether `text` may start a run: a "G" or "g" whose number starts with 7 or 8 (after zeros).
// A cheap test before startsCycleRun.
bool mayStartCycleRun(std::string_view text);

// Whether the block starts a run, from `state` (its distance mode before the block).
bool startsCycleRun(std::string_view text, const ConversionState& state);

// Converts the run that starts with the block in `block`: reads its blocks up to the one that
// ends it, which is left in `block`, unconverted. True when such a block waits there; false when
// the input ended (`read` says how).
bool convertCycleRun(TextInput& in, TextOutput& out, Block& block, ConversionState& state,
                     BlockRecord& record, ReadResult& read);

// A canned-cycle block in G91 with an L word makes its holes L times, each its X and Y further
// on: the block is written as it stands, so the control does the same, and the tracked X and Y
// move on by the L - 1 holes after the first (back by the one hole that L0 does not make).
// `written` is how far the block's words moved the written position along X and Y.
void trackCycleRepeats(std::string_view code, const CodeWords& words, const double written[2],
                       ConversionState& state);
