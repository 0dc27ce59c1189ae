#pragma once

#include <deque>
#include <utility>
#include <vector>

// A block that begins with "/" and moves the tool by its axis words: with the block delete switch
// on, a control skips it.
struct DeletableMove {
    long line = 0;
    bool increment = false;  // its axis words are distances (G91), not positions (G90)
};

constexpr int kListedBlockDeletes = 20;

// The "/" moves of both programs, paired in order: where the source's is a position and the
// conversion's an increment, skipping them leaves the conversion's later positions shifted by
// the increment, while the source's stay.
struct BlockDeleteLedger {
    bool seen = false;                          // either program has a "/" block with words
    std::deque<DeletableMove> waiting[2];       // 0: the source, 1: the conversion; not yet paired
    long hazards = 0;                           // pairs found
    std::vector<std::pair<long, long>> listed;  // the lines of the first kListedBlockDeletes
};
