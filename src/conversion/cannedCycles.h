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
// position is not known at the run's start, or a block of the run has an L word (repeats), G91 or
// a word of an axis other than X, Y and Z, the run is copied as it stands between "G90" and "G91"
// lines instead.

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

// A canned-cycle block in G91, copied by the block loop as it stands: the control makes its holes
// L times (once without L, none with L0), each its X and Y further on, and ends each at the start
// height of the cycle (G98) or at its R (G99), R being a distance from that height. The tracked X
// and Y move on by the holes after the first (back by the one L0 does not make), and a known Z
// goes where the last hole leaves it. `record` holds the block's word spans, `written` how far
// its words moved the written position along X and Y. `entered`: the block selects the cycle, so
// the start height is Z before it.
void trackIncrementalCycleBlock(std::string_view code, const BlockRecord& record,
                                const CodeWords& words, const double written[2], bool entered,
                                const Position& before, const Position& machineBefore,
                                ConversionState& state);
