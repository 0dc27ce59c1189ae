#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "BlockRecord.h"
#include "gcode/valueText.h"

// The comment rule every reader of a block shares: a "(" opens a comment that runs to the first ")"
// after it, nested "(" included. Returns the index of that ")", or npos when the line has none.
//   "X1. (A (B) C)" open 4 -> 9 (the comment is "(A (B)")    "(OPEN" open 0 -> npos
inline std::size_t findCommentClose(std::string_view text, std::size_t open) {
    return text.find(')', open + 1);
}

// The end of a block's code: the first ";" that is not inside a parenthesised comment starts a
// comment that runs to the end of the line and is copied as it is.
//   "G0 Z5. ; clear" -> 7 ("G0 Z5. ")    "X5. (a;b) Y2.\n" -> the whole block    "(OPEN ;" -> all
std::size_t findCodeEnd(std::string_view block);

// Where `word` first stands outside parenthesised comments, or npos:
//   "N1 (SET G90) G90 X5." -> 13    "N10 (G90)" -> npos
std::size_t findOutsideComments(std::string_view code, std::string_view word);

// G90.1 and G91.1 (arc-centre modes): "G90" followed by "." and a decimal other than 0. They
// select no distance mode, so the G90 and G91 tests pass them over.
inline bool isArcCentreCode(std::string_view text, std::size_t letter) {
    return letter + 4 < text.size() && text[letter + 1] == '9' &&
           (text[letter + 2] == '0' || text[letter + 2] == '1') && text[letter + 3] == '.' &&
           text[letter + 4] >= '1' && text[letter + 4] <= '9';
}

// What the converter's block rules make of each character; one table serves the code scan and
// the one-pass conversion alike.
enum class CharKind : unsigned char {
    Plain,       // copied as it stands
    LetterG,     // "G": the two characters after it may name a code
    Coordinate,  // X, Y, Z, A, B, C, U, V, W: a word the position rules convert
    Arc,         // I, J, K, R: a word written in the word format
    LowerWord,   // the lower-case axis, arc and G letters: words outside comments only
    Open,        // "(": a comment
    Semicolon,   // ";": ends the code, outside a comment
    LineFeed,    // the last byte of a block
    Language,    // "#", "[", "=", an M or an O: a parameter, an expression or a code of the
                 // program's flow may stand here (readBlockLanguage)
};

inline constexpr std::array<CharKind, 256> kCharKinds = [] {
    std::array<CharKind, 256> kinds{};
    kinds['G'] = CharKind::LetterG;
    for (char c : {'X', 'Y', 'Z', 'A', 'B', 'C', 'U', 'V', 'W'})
        kinds[static_cast<unsigned char>(c)] = CharKind::Coordinate;
    kinds['I'] = kinds['J'] = kinds['K'] = kinds['R'] = CharKind::Arc;
    for (char c : {'x', 'y', 'z', 'a', 'b', 'c', 'u', 'v', 'w', 'i', 'j', 'k', 'r', 'g'})
        kinds[static_cast<unsigned char>(c)] = CharKind::LowerWord;
    for (char c : {'#', '[', '=', 'M', 'm', 'O', 'o'})
        kinds[static_cast<unsigned char>(c)] = CharKind::Language;
    kinds['('] = CharKind::Open;
    kinds[';'] = CharKind::Semicolon;
    kinds['\n'] = CharKind::LineFeed;
    return kinds;
}();

inline CharKind charKindOf(char c) {
    return kCharKinds[static_cast<unsigned char>(c)];
}

// findCodeEnd, the block's codes and the word spans in one pass over the block. `record.words` is
// refilled; its room is kept for the next block.
//   "N1 X1. (Y2.) Z3.;I4\n" -> end 16, words X at 3 and Z at 13, codes.coordinate
void scanBlock(std::string_view block, BlockRecord& record);
