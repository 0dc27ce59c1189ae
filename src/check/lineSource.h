#pragma once

#include <string>
#include <string_view>

#include "Block.h"
#include "check/LineSource.h"
#include "textio/textInput.h"

// Opens the program file `name`. False when it cannot be opened or is a directory.
bool openLineSource(LineSource& source, const std::string& name);

// Reads the program from `text`, which must outlive the source.
void openMemorySource(LineSource& source, std::string_view text);

// The next line, exactly as readBlock of the text layer delivers it: CR LF becomes a line feed,
// a lone CR stays, a Ctrl-Z byte ends the input, zero bytes are ordinary, any length.
ReadResult readLine(LineSource& source, Block& block);

void closeLineSource(LineSource& source);
