#pragma once

#include "check/machine/machineModel.h"
#include "gcode/BlockWords.h"
#include "gcode/modalGroups.h"

// The block's G codes by modal group, and whether an M code ends the program.
struct ControlCodes : ModalGroups {
    bool end = false;         // M2, M30, M99
    bool returns = false;     // M99
    bool toolChange = false;  // M6
};

// Sorts the block's G and M codes into their groups. A second code of a group replaces the first,
// with a note; a code outside the model, a subprogram call or an axis the model lacks gives a note.
ControlCodes sortCodes(const BlockWords& words, BlockEvents& events);

// Adds a note to the block's events, when there is room for it.
void addNote(BlockEvents& events, NoteKind kind, int code = 0);
