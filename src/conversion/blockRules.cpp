/*
 * Sets a block's BlockCodes from its read words: the flags classifyBlock and putBlockEndMark use
 * to choose the block's path and whether it gets an end mark.
 */
#include "conversion/blockRules.h"

void addWordCodes(const CodeWords& words, BlockCodes& codes) {
    codes.g90 = words.has(GCode::G90);
    codes.g91 = words.has(GCode::G91);
    codes.g92 = words.has(GCode::G92);
    codes.coordinate = words.namesAnyAxis();
    codes.dataSetting = words.has(GCode::G10);
    codes.returnOrData = codes.dataSetting || words.has(GCode::G28) || words.has(GCode::G30);
    codes.workOffset = words.has(GCode::G53) || words.workSystem.has_value();
    // Only ever set here, never cleared: a letterG already true in `codes` stays true.
    codes.letterG = codes.letterG || words.letterG;
    codes.dwell = words.has(GCode::G4);
    codes.lettersOutsideComments = words.anyLetter;
}
