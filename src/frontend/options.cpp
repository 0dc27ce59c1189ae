/*
 * scanOptions keeps the last index of each option and the number of argument slots the options
 * take. nameCount subtracts that number to leave the count of file names.
 */
#include "frontend/options.h"

#include <string_view>

Options scanOptions(int argc, const char* const* argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "-o") {
            options.autoNamePos = i;
            options.optionCount += 1;
        }
        if (argument == "-s") {
            options.startPointPos = i;
            // Two slots: "-s" itself and its x,y,z value, which would otherwise count as a file
            // name.
            options.optionCount += 2;
        }
        if (argument == "-d") {
            options.decimalPointPos = i;
            options.optionCount += 1;
        }
        if (argument == "-n") {
            options.noDecimalPointPos = i;
            options.optionCount += 1;
        }
        if (argument == "-h" || argument == "--help") {
            options.helpPos = i;
            options.optionCount += 1;
        }
    }
    return options;
}

bool asksForVersion(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--version") return true;
    }
    return false;
}

int nameCount(int argc, const Options& options) {
    // For "kovren a.nc -s 0,0,100 -d", argc is 5 and optionCount is 3, so 5 - 1 - 3 = 1 name.
    return argc - 1 - options.optionCount;
}
