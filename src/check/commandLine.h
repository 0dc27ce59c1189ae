#pragma once

#include <string>

#include "check/CheckOptions.h"

// Reads the command line: two program names and the options -d, -n, -s x,y,z, --tolerance T,
// --all, --svg FILE, -h (--help) and --version, in any order ("--" ends the options). -d wins
// over -n, as in the converter, and the -s values follow the converter's unit rule. False, with
// `error` set, when the line cannot be used.
bool scanCheckOptions(int argc, const char* const* argv, CheckOptions& options, std::string& error);
