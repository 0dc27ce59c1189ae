#pragma once

#include <string>

#include "Block.h"
#include "Console.h"
#include "ConversionState.h"
#include "Options.h"
#include "TextInput.h"
#include "TextOutput.h"

// Everything one run owns, from the option scan to the closing of the files.
struct RunState {
    Options options{};
    Console console{};
    std::string inputName;      // argument 1 or the typed name
    std::string outputName;     // argument 2, the typed name, or the name derived by "-o"
    TextInput input{};          // the absolute program
    TextOutput output{};        // the incremental program being written
    Block block{};              // the block just read
    std::string startTexts[3];  // the X, Y and Z start texts, until they are scaled
    ConversionState state{};
};
