#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "Options.h"

// Finds "-o", "-s", "-d", "-n" and "-h" among the arguments by exact, case-sensitive comparison
// (the value after "-s" is compared too). The last occurrence of each wins; optionCount adds 2 for
// every "-s" and 1 for each other option. "--help" counts as "-h".
Options scanOptions(int argc, const char* const* argv);

// True when an argument is exactly "--version".
bool asksForVersion(int argc, const char* const* argv);

// The arguments that are taken to be file names: every argument that is no option counts.
int nameCount(int argc, const Options& options);

// "0,0,100." -> "0", "0", "100.": X before the first comma, Y up to the second, Z the rest
// ("1,2,3,4" -> Z "3,4"). Empty when the value has fewer than two commas.
std::optional<std::array<std::string, 3>> splitStartOption(std::string_view value);
