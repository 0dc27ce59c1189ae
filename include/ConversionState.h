#pragma once

#include "DistanceMode.h"
#include "ModalState.h"
#include "Position.h"

// Whether each axis's position is the one the machine running the output really has.
struct AxisKnown {
    bool x = true;
    bool y = true;
    bool z = true;

    bool& axis(char letter) { return letter == 'X' ? x : letter == 'Y' ? y : z; }
    bool& axis(int index) { return index == 0 ? x : index == 1 ? y : z; }
    bool all() const { return x && y && z; }
};

// Where a canned cycle started and the R it holds: its holes end at the start height (G98) or at
// R (G99), an R in G91 being the distance from that height.
struct CycleHeights {
    double startZ = 0.0;         // the tracked Z when the cycle was selected
    double startMachineZ = 0.0;  // where the machine's Z stood then
    bool hasR = false;
    double r = 0.0;  // the R word in force, as written
};

// What the conversion knows between one block and the next. Per axis it keeps three things: the
// tracked position (`current`), the position the written numbers add up to (`machine`) and
// whether that position is known (`known`).
struct ConversionState {
    Position current{};  // where the absolute program has put the tool after the last block
    Position machine{};  // the start point plus every increment actually written: where the
                         // machine running the output stands, used to keep rounding from adding up
    AxisKnown known{};   // per axis: the tracked position is the machine's (a return to a
                         // reference point or a machine-coordinate move makes it unknown)
    DistanceMode distance = DistanceMode::Absolute;  // how the next block's X, Y, Z are meant
    DistanceMode output = DistanceMode::Absolute;    // the mode a control reading the output is
                                                     // in: the last G90 or G91 written
    ModalState modal{};        // the modal codes in force: motion, plane, arc centres, tool
                               // length, work system, cutter compensation, cycle retract
    CycleHeights cycle91{};    // the canned cycle selected in G91, when there is one
    bool decimalPoint = true;  // on: "10" is 0.010 and whole numbers are written "10."
    bool wordWritten = false;  // cleared per block, set by a written word, read at its line feed
    bool coordinateWritten = false;  // cleared per block, set by a written X, Y or Z word
};
