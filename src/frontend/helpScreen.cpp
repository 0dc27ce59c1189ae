/*
 * Builds the help screen and the version line at compile time by joining KOVREN_VERSION with the
 * string literals around it, and prints either one through showText on the given console. The
 * static_assert counts the terminating null, so a size of 4 means a version of exactly three
 * characters. Any other length stops the build rather than letting the banner's fixed frame go out
 * of line.
 */
#include "frontend/helpScreen.h"

#include "Version.h"
#include "frontend/console.h"

// The frame around the name is drawn for a version of three characters, such as "3.1".
static_assert(sizeof(KOVREN_VERSION) == 4, "the help screen's frame needs a new width");

// clang-format off
const char kHelpText[] =
    "=====================\n"
    "=    KOVREN v" KOVREN_VERSION "    =\n"
    "=====================\n\n"
    " usage:  kovren [input-file] [output-file]\n"
    "                [-o] [-d] [-n]\n"
    "                [-s x,y,z]\n"
    "                [-h]\n"
    "\n"
    "\n"
    "    input-file  :    ABS file name\n"
    "    output-file :    INC file name\n"
    "\n"
    "    -o :  Automatic makeing output-file name mode.\n"
    "            ex)  if input-file is \"test.nc\" ,\n"
    "                 output-file is \"test_inc.nc\".\n"
    "\n"
    "    -s :  Start point.\n"
    "          This paramater format is x,y,z\n"
    "          Default is interactive input.\n"
    "            ex) -s 0,0,100.\n"
    "\n"
    "    -d :  ABS file with decimal-point mode.\n"
    "    -n :  ABS file without decimal-point mode.\n"
    "\n"
    "          Default is interactive input mode.\n"
    "\n"
    "    -h :  Display help.\n"
    "\n"
    "    Blocks the conversion cannot follow are written as read,\n"
    "    one line a reason on standard error (status stays 0):\n"
    "      kovren: 14 blocks kept absolute: parameters in axis words, first at line 3\n"
    "    The reasons: first positions of axes beyond X, Y and Z;\n"
    "    parameters in axis words; parameters beside axis words;\n"
    "    positions after a change of unit; loops; branches and jumps;\n"
    "    subprogram bodies; subprogram calls; blocks after a call or\n"
    "    stretch that may change the distance mode; a program that\n"
    "    jumps back to blocks already passed, copied whole.\n"
    "\n\n";
// clang-format on

void printHelp(Console& console) {
    // The whole screen goes out in one call, whatever the arguments were.
    showText(console, kHelpText);
}

void printVersion(Console& console) {
    // With a version of "3.1", the literals join to "kovren 3.1" followed by a newline.
    showText(console, "kovren " KOVREN_VERSION "\n");
}
