#pragma once

// How the X, Y and Z numbers of the next block are meant.
enum class MotionMode {
    Absolute,     // the number is the target; the increment is target minus position
    Incremental,  // the number is itself the increment
    Pending,      // a block has been read ahead and waits, unwritten, for the block loop
};
