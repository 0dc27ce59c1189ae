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

// Notes what `text` holds outside its comments (a coordinate word; a "G" and a "(" anywhere) and,
// with `atSemicolon`, stops at its first ";" outside a comment; with a record for the words, notes
// the spans of the words outside comments as well. Text inside a comment never makes a code.
template <bool atSemicolon>
std::size_t scanText(std::string_view text, BlockCodes& codes, BlockRecord* record) {
    const std::size_t size = text.size();
    // The characters from the last comment's "(" up to this index (its ")", or the end of a comment
    // never closed) are inside it. A "(" inside a comment finds the same ")": "((a) ;" ends at ";".
    std::size_t commentEnd = 0;
    bool commented = false;
    for (std::size_t i = 0; i < size; ++i) {
        const CharKind kind = charKindOf(text[i]);
        switch (kind) {
            case CharKind::Plain:
            case CharKind::LineFeed:
            case CharKind::Language:
                break;
            case CharKind::LetterG:
                codes.letterG = true;
                break;
            case CharKind::LowerWord:
                // A lower-case word counts outside comments only (readCodeWords reads its codes).
                if (record != nullptr && (!commented || i > commentEnd) && text[i] != 'g') {
                    const std::size_t last = scanValueText(text, i).last;
                    record->words.push_back({i, last});
                    i = last;
                }
                break;
            case CharKind::Coordinate:
            case CharKind::Arc:
                if (commented && i <= commentEnd) break;
                codes.coordinate = codes.coordinate || kind == CharKind::Coordinate;
                // The value text holds digits, signs, points and blanks only: nothing the scan
                // looks for, so it is passed over whole.
                if (record != nullptr) {
                    const std::size_t last = scanValueText(text, i).last;
                    record->words.push_back({i, last});
                    i = last;
                }
                break;
            case CharKind::Open:
                codes.parenthesis = true;
                if (!commented || i > commentEnd) {
                    commentEnd = std::min(findCommentClose(text, i), size);
                    commented = true;
                }
                break;
            case CharKind::Semicolon:
                if (atSemicolon && (!commented || i > commentEnd)) return i;
                break;
        }
    }
    if (record != nullptr) record->openCommentAtEnd = commented && commentEnd == size;
    return size;
}

}  // namespace

std::size_t findCodeEnd(std::string_view block) {
    BlockCodes codes;
    return scanText<true>(block, codes, nullptr);
}

void scanBlock(std::string_view block, BlockRecord& record) {
    record.codes = BlockCodes{};
    record.words.clear();
    record.openCommentAtEnd = false;
    record.end = scanText<true>(block, record.codes, &record);
}
