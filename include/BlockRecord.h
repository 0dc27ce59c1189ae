#pragma once

#include <cstddef>
#include <vector>

// What a block's code contains. The codes are read from the words outside comments, as a control
// reads them (addWordCodes): "N10 (G90)" selects nothing, "g90" is G90. Only the "G" and "(" tests
// look at the whole text.
struct BlockCodes {
    bool g90 = false;
    bool g91 = false;
    bool g92 = false;
    bool returnOrData = false;  // G28 or G30 (reference returns) or G10 (sets data, moves nothing)
    bool dataSetting = false;   // G10 alone
    bool workOffset = false;    // G53, or a code that chooses a work system
    bool coordinate = false;    // an axis word outside comments
    bool letterG = false;       // an upper-case G anywhere
    bool parenthesis = false;   // a "(" anywhere
    bool dwell = false;         // G4: its X or P is a time
    bool lettersOutsideComments = false;  // a word stands outside the comments
};

// Where a word the conversion rewrites stands in its block.
struct WordSpan {
    std::size_t letter;  // index of its letter (X, Y, Z, I, J, K or R)
    std::size_t last;    // index of its last character (scanValueText); `letter` when it has no
                         // value text
};

// One block as the converter's rules read it.
struct BlockRecord {
    std::size_t end = 0;            // findCodeEnd: where the code stops (a ";" comment follows)
    BlockCodes codes;               // findCodes of the code
    std::vector<WordSpan> words;    // the X, Y, Z, I, J, K and R words outside comments, in order
    bool openCommentAtEnd = false;  // a comment of the code is never closed: it runs to the end
                                    // of the code, a line feed there included
};
