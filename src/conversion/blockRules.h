#pragma once

#include <cstddef>
#include <string_view>

#include "ConversionState.h"
#include "coordinates/wordRules.h"
#include "gcode/blockText.h"
#include "gcode/codeWords.h"

// The rules both ways of converting a block share: the one-pass conversion of the common motion
// block and the general path.

// What becomes of a block.
enum class BlockKind {
    Copied,      // written as it stands (with "G91\n" after it when it selects G90)
    WorkOffset,  // copied, and the mode and position brought up to it
    Motion,      // its words converted
};

// Copied or WorkOffset: a block whose code has none of "G90", "G91", "X", "Y", "Z"; one with G28,
// G30 or G10 (a reference return or data setting), or with G53 to G59; a dwell (G4); one that
// begins with "(" and has no word outside its comments. Of those, one with G53 to G59 and no G10
// is a WorkOffset block. Every other block is a motion block: "N90 (X ONLY HERE)" is one,
// "(X ONLY HERE)" is Copied, "(RAPID) G0 X1." is one, "G54 X0" a WorkOffset block.
inline BlockKind classifyBlock(std::string_view code, const BlockCodes& codes) {
    const bool onlyComments = !code.empty() && code[0] == '(' && !codes.lettersOutsideComments;
    const bool motion = (codes.g90 || codes.g91 || codes.coordinate) && !codes.returnOrData &&
                        !codes.workOffset && !codes.dwell && !onlyComments;
    if (motion) return BlockKind::Motion;
    if (codes.workOffset && !codes.dataSetting) return BlockKind::WorkOffset;
    return BlockKind::Copied;
}

// Sets the codes the words outside comments give, in either case ("g90 x1." selects G90 and names
// X; "X1. (G90)" selects nothing), and the dwell and comment tests of classifyBlock.
void addWordCodes(const CodeWords& words, BlockCodes& codes);

// The motion blocks the one-pass conversion takes: those without G90 or G91, whose mode words
// would have to be known before the first word is converted.
inline bool isPlainMotionBlock(std::string_view code, const BlockCodes& codes) {
    return !codes.g90 && !codes.g91 && classifyBlock(code, codes) == BlockKind::Motion;
}

// Room the end-of-block mark needs.
inline constexpr std::size_t kBlockEndMarkSize = 3;

// The end-of-block rule: a motion block that wrote no word and has no "G" gets "G91" before its
// line end, so that the line is not left empty of meaning. Puts the mark (or nothing) at `at` and
// returns the byte after it:
//   at x = 10: "N30 X10.\n" -> "N30 " then "G91"    "G0 X10.\n" -> "G0 ", nothing
inline char* putBlockEndMark(const BlockCodes& codes, const ConversionState& state, char* at) {
    if (state.wordWritten || codes.letterG) return at;
    at[0] = 'G';
    at[1] = '9';
    at[2] = '1';
    return at + kBlockEndMarkSize;
}

// The word at block[letter], which charKindOf finds to be a Coordinate or an Arc word, converted
// into `word` (room for kWordTextSize bytes).
inline ConvertedWord convertWordAt(std::string_view block, std::size_t letter,
                                   ConversionState& state, char* word) {
    if (axisIndexOf(wordLetter(block[letter])) >= 0) {
        return convertCoordinateWordAt(block, letter, state, word);
    }
    return convertArcWordAt(block, letter, state, word);
}
