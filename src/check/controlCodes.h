#pragma once

#include "check/BlockWords.h"
#include "check/machineModel.h"

// The block's G and M codes sorted by what they do; -1 where the block has none. G codes are in
// tenths (G54.1 -> 541).
struct ControlCodes {
    int motion = -1;                  // G0 .. G3, G73, G81 .. G89
    int plane = -1;                   // G17 .. G19
    int units = -1;                   // G20, G21
    int length = -1;                  // G43, G44, G49
    int workOffset = -1;              // G54 .. G59, G54.1
    int distance = -1;                // G90, G91
    int retract = -1;                 // G98, G99
    int axisUser = -1;                // G10, G28, G30, G52, G92: a code that takes the axis words
    bool cancelCycle = false;         // G80, which a safe-start block gives beside G0
    bool machineCoordinates = false;  // G53
    bool clearShift = false;          // G92.1
    bool dwell = false;               // G4
    bool end = false;                 // M2, M30, M99
};

// Sorts the block's G and M codes into their groups. A second code of a group replaces the first,
// with a note; a code outside the model, a subprogram call or an axis the model lacks gives a note.
ControlCodes sortCodes(const BlockWords& words, BlockEvents& events);

// G73, G81 .. G89, in tenths.
bool isCycleCode(int code);

// Adds a note to the block's events, when there is room for it.
void addNote(BlockEvents& events, NoteKind kind, int code = 0);
