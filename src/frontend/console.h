#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Console.h"

// Fills standard input, output and error with the null device when the tool was started with any
// of them closed. Otherwise the input or output file would be opened on that free descriptor: the
// answers would be read out of the input program, or the prompts written into the output program.
// Call before any file is opened; the null streams stay open for the whole run.
void holdStandardStreams();

// Writes a prompt or message and makes it visible before anything is read.
void showText(Console& console, std::string_view text);

// One answer: white space (line ends of earlier answers included) is skipped, and the answer runs
// to the next white space, which stays unread with the rest of the line for the next question. So
// "in.nc out.nc" typed at one prompt answers two. Empty when standard input has ended first.
std::optional<std::string> readToken(Console& console);
