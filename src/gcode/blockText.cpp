#include "gcode/blockText.h"

#include <algorithm>
#include <array>

std::size_t findOutsideComments(std::string_view code, std::string_view word) {
    for (std::size_t i = 0; i < code.size(); ++i) {
        if (code[i] == '(') {
            i = findCommentClose(code, i);
            if (i == std::string_view::npos) break;
        } else if (code.substr(i, word.size()) == word) {
            return i;
        }
    }
    return std::string_view::npos;
}

namespace {

// The characters the code scan stops at; every other one is passed over.
enum CharKind : unsigned char { kPlain, kLetterG, kCoordinate, kOpen, kSemicolon };

constexpr std::array<CharKind, 256> kCharKinds = [] {
    std::array<CharKind, 256> kinds{};
    kinds['G'] = kLetterG;
    kinds['X'] = kinds['Y'] = kinds['Z'] = kCoordinate;
    kinds['('] = kOpen;
    kinds[';'] = kSemicolon;
    return kinds;
}();

// Notes the codes of `text` and, with `atSemicolon`, stops at its first ";" outside a comment.
// A "G" looks at the two characters after it even when the ";" is one of them: no code has a
// ";" in it, so "G9;" names nothing either way.
template <bool atSemicolon>
BlockCode scanText(std::string_view text) {
    BlockCode scan{text.size(), {}};
    BlockCodes& codes = scan.codes;
    const std::size_t size = text.size();
    // The characters from the last comment's "(" up to this index (its ")", or the end of a comment
    // never closed) are inside it. A "(" inside a comment finds the same ")": "((a) ;" ends at ";".
    std::size_t commentEnd = 0;
    for (std::size_t i = 0; i < size; ++i) {
        switch (kCharKinds[static_cast<unsigned char>(text[i])]) {
            case kPlain:
                break;
            case kLetterG:
                codes.letterG = true;
                if (i + 2 < size) noteGCode(text[i + 1], text[i + 2], codes);
                break;
            case kCoordinate:
                codes.coordinate = true;
                break;
            case kOpen:
                codes.parenthesis = true;
                if (i >= commentEnd) commentEnd = std::min(findCommentClose(text, i), size);
                break;
            case kSemicolon:
                if (atSemicolon && i >= commentEnd) {
                    scan.end = i;
                    return scan;
                }
                break;
        }
    }
    return scan;
}

}  // namespace

std::size_t findCodeEnd(std::string_view block) {
    return scanText<true>(block).end;
}

BlockCodes findCodes(std::string_view code) {
    return scanText<false>(code).codes;
}

BlockCode scanCode(std::string_view block) {
    return scanText<true>(block);
}
