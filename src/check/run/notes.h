#pragma once

#include <string>

#include "check/machine/Note.h"

// Counts `event` for the block at `line`: a new kind and code takes a new entry.
void addNote(NoteTable& table, const NoteEvent& event, long line);

// Whether the block that gave the note may move the tool in a way the virtual control does not
// follow: a code outside the model, a parameter or expression, a subprogram or macro call, a
// block passed over, an axis the model lacks. Such a block leaves the comparison undecided.
bool mayMoveUnmodelled(const NoteEvent& event);

// What makes LinuxCNC stop, by StopReason: "G4 without P".
std::string stopText(int reason);

// What a note says, without its line: "G64 is not modelled".
std::string noteText(const NoteEvent& event);

// "G54.1", "G1", "M98": a G or M code held in tenths as a programmer writes it.
std::string codeText(char letter, int tenths);
