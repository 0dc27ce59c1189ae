#pragma once

#include "check/machine/machineModel.h"
#include "gcode/BlockWords.h"
#include "gcode/modalGroups.h"

// The block's G codes by modal group, and whether an M code ends the program.
struct ControlCodes : ModalGroups {
    bool end = false;           // M2, M30, M99
    bool returns = false;       // M99
    bool toolChange = false;    // M6
    bool suspendShift = false;  // G92.2 on LinuxCNC: the G92 shift cleared, its parameters kept
    bool restoreShift = false;  // G92.3 on LinuxCNC: the G92 shift taken from its parameters
    bool surfaceSpeed = false;  // G96
    std::int16_t feedMode = 0;  // G93, G94, G95 in tenths; 0 without
};

// Sorts the block's G and M codes into their groups. A second code of a group replaces the first,
// with a note; a code outside the model, a subprogram call or an axis the model lacks gives a note;
// a code the control stops at (LinuxCNC knows no G15 or G54.1, a Fanuc-style control no G59.1 or
// G92.2) gives a CodeRefused note.
ControlCodes sortCodes(const BlockWords& words, Control control, BlockEvents& events);

// Whether `control` runs a G code, in tenths, at all (LinuxCNC stops at any other); for a
// Fanuc-style control, whose codes vary from maker to maker, only the codes that are plainly not
// its own are refused.
bool controlKnowsGCode(Control control, int tenths);

// The same for an M code.
bool controlKnowsMCode(Control control, int tenths);

// Adds a note to the block's events, when there is room for it.
void addNote(BlockEvents& events, NoteKind kind, int code = 0);
