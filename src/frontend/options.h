#pragma once

#include "Options.h"

// Finds "-o", "-s", "-d", "-n" and "-h" among the arguments by exact, case-sensitive comparison
// (the value after "-s" is compared too). The last occurrence of each wins; optionCount adds 2 for
// every "-s" and 1 for each other option. "--help" counts as "-h".
Options scanOptions(int argc, const char* const* argv);

// True when an argument is exactly "--version".
bool asksForVersion(int argc, const char* const* argv);

// The arguments that are taken to be file names: every argument that is no option counts.
int nameCount(int argc, const Options& options);
