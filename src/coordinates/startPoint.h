#pragma once

#include <string>

#include "Block.h"
#include "ModalState.h"
#include "TextInput.h"
#include "TextOutput.h"

// How the header pass ended.
enum class HeaderEnd {
    ModeBlock,         // the mode block waits in the block, unwritten
    PlacementWarning,  // a header block carries coordinates: the run stops with the warning
    NoModeBlock,       // the input ended before a mode block: the run stops without a message
    ReadError,         // the input could not be read
};

// Copies the program's header up to the mode block: the first block with G90, G91 or G92 that
// does not begin with "(" (a G90, G91 or G92 in a comment counts here: the header is copied as it
// stands either way). Empty lines are dropped. A header block with an X, Y or Z word and none of
// "(", G28, G30, G10, G53..G59 ends the pass before it is written (a word of another axis is copied
// with the header):
//   "%\n" "(MAIN)\n" "G90 G0 X0\n" -> writes "%\n" "(MAIN)\n", ModeBlock with "G90 G0 X0\n" waiting
//   "%\n" "X10.\n" -> writes "%\n", PlacementWarning
// The header's G words bring `modal` up to date (a "G18" there sets the plane). Words outside
// comments count in either case, and a block that begins with a comment and has words after it is
// read by them: "(START) G90 G0 X0" is the mode block.
HeaderEnd copyHeader(TextInput& in, TextOutput& out, Block& block, ModalState& modal);

// What the mode block gives towards the start point.
struct StartFound {
    std::string texts[3];       // the X, Y and Z start texts the mode block's G92 gives
    bool missing[3] = {};       // the axes still to be asked for
    bool blockWaiting = false;  // the mode block is unwritten: the block loop converts it first
    bool outputIncremental = false;  // what was written leaves a control in G91
};

// A G92 mode block gives the texts of its first X, Y and Z outside comments and is written
// unchanged (followed by "G91\n" when it selects G90); an axis it lacks is missing. Any other mode
// block gives nothing (all three missing) and waits for the block loop:
//   "G92X-10.5Y.5Z100\n" -> "-10.5", ".5", "100", none missing, written
//   "G92 G90 X1.\n" -> "1.", Y and Z missing, written with "G91\n" after it
//   "G90 X1.\n" -> all missing, waiting
StartFound takeModeBlockStart(const Block& block, TextOutput& out);
