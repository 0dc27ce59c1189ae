#pragma once

#include "Console.h"

// The help screen, exactly as the tool has always shown it.
extern const char kHelpText[];

void printHelp(Console& console);

// "kovren 3.1": the program's name and version on one line.
void printVersion(Console& console);
