#pragma once

#include <cstdint>

// Where each option stood on the command line (0: not given; the last occurrence wins).
struct Options {
    std::int32_t autoNamePos = 0;        // "-o": derive the output name from the input name
    std::int32_t startPointPos = 0;      // "-s": the next argument is the start point x,y,z
    std::int32_t decimalPointPos = 0;    // "-d": numbers without a point count in thousandths
    std::int32_t noDecimalPointPos = 0;  // "-n": numbers are taken as written
    std::int32_t helpPos = 0;            // "-h": show the help screen and stop
    std::int32_t optionCount = 0;        // argument entries taken by options (2 for each "-s")
};
