#pragma once

// How the X, Y and Z numbers of a block are meant (G90 or G91).
enum class DistanceMode {
    Absolute,     // G90: the number is the target; the increment is target minus position
    Incremental,  // G91: the number is itself the increment
};
