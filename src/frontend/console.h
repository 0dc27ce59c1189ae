#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Console.h"

// Writes a prompt or message and makes it visible before anything is read.
void showText(Console& console, std::string_view text);

// One answer: white space (line ends of earlier answers included) is skipped, and the answer runs
// to the next white space, which stays unread with the rest of the line for the next question. So
// "in.nc out.nc" typed at one prompt answers two. Empty when standard input has ended first.
std::optional<std::string> readToken(Console& console);
