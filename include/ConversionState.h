#pragma once

#include "MotionMode.h"
#include "Position.h"

// What the conversion knows between one block and the next.
struct ConversionState {
    Position current{};  // where the absolute program has put the tool after the last block
    Position machine{};  // the start point plus every increment actually written: where the
                         // machine running the output stands, used to keep rounding from adding up
    MotionMode mode = MotionMode::Absolute;  // how the next block's X, Y, Z are meant
    bool decimalPoint = true;  // on: "10" is 0.010 and whole numbers are written "10."
    bool wordWritten = false;  // cleared per block, set by a written word, read at its line feed
};
