#pragma once

#include <string>

#include "Block.h"
#include "TextInput.h"

enum class ReadResult { Block, End, Error };

// Opens `name` for reading. False when it cannot be opened or names a directory.
bool openTextInput(TextInput& in, const std::string& name);

// Delivers the next whole line. "G01 X1.\r\n" arrives as "G01 X1.\n"; a CR not followed by a line
// feed stays; a Ctrl-Z byte (26) ends the input for good. End: nothing is left. Error: the file
// could not be read (reported only after every byte read before the failure has been delivered).
ReadResult readBlock(TextInput& in, Block& block);

// Reads from a stream that is already open (a test's memory stream, say).
void attachTextInput(TextInput& in, std::FILE* file);

void closeTextInput(TextInput& in);
