#pragma once

#include <string>
#include <vector>

#include "check/machine/Control.h"
#include "check/path/Vec3.h"

// What the command line asks of a check.
struct CheckOptions {
    std::string names[2];   // the source program, then its conversion
    std::string copies[2];  // where each is read instead, when it can be read only once (a pipe)
    bool decimalPoint =
        false;     // -d: numbers without a point count in thousandths; -n (default): as written
    Vec3 start{};  // -s x,y,z: where the tool stands when both programs start
    double tolerance = 0.001;  // --tolerance T: a distance in space, in the programs' own units
    double angleTolerance = 0.001;    // --angle-tolerance T: of the rotary axes, in degrees
    bool all = false;                 // --all: list every run of places where the paths part
    std::string svg;                  // --svg FILE: draw both paths there; empty: no picture
    bool controls[2] = {true, true};  // --control fanuc|linuxcnc: the control models to run, by
                                      // Control; both by default
    bool lockstep = true;       // motions that agree closely are compared whole; false (for tests):
                                // every motion point by point
    bool skipFarChords = true;  // false (for tests): every chord of an arc past the other path's
                                // end is placed
    std::vector<std::string> paths;  // --path DIR: folders a called program's file is looked for
                                     // in, after the folder of the program that calls it
    long maxBlocks = 50'000'000;     // --max-blocks N: blocks a program may run, loops and calls
                                     // counted, before it is followed no further
    bool help = false;               // -h, --help
    bool version = false;            // --version
};
