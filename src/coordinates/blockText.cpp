/*
 * Finds where a block's code ends and searches for text outside "(" comments. It also notes which
 * G codes and axis letters a block holds. findCodes does not skip comments.
 */
#include "coordinates/blockText.h"

#include <cstring>

std::size_t findCodeEnd(std::string_view block) {
    // Without a ';' the whole block is code, so the comment walk is skipped.
    if (std::memchr(block.data(), ';', block.size()) == nullptr) return block.size();
    for (std::size_t i = 0; i < block.size(); ++i) {
        if (block[i] == ';') return i;
        if (block[i] == '(') {
            const std::size_t close = block.find(')', i + 1);
            if (close == std::string_view::npos) return block.size();  // the comment takes the rest
            // Jump to the ')' so a ';' inside a comment does not end the code: "X1 (A;B) ;c" gives
            // 9.
            i = close;
        }
    }
    return block.size();
}

std::size_t findOutsideComments(std::string_view code, std::string_view word) {
    for (std::size_t i = 0; i < code.size(); ++i) {
        if (code[i] == '(') {
            i = code.find(')', i + 1);
            // After an unclosed "(" nothing is searched and the result is npos.
            if (i == std::string_view::npos) break;
        } else if (code.substr(i, word.size()) == word) {
            return i;
        }
    }
    return std::string_view::npos;
}

namespace {

// The two characters after a "G" name one of the codes the conversion looks for.
void noteGCode(char tens, char units, BlockCodes& codes) {
    // Only the two characters right after the G are read: "G1 " matches nothing, "G54.1" counts as
    // G54.
    if (tens == '9') {
        codes.g90 |= units == '0';
        codes.g91 |= units == '1';
        codes.g92 |= units == '2';
    } else if (tens == '5') {
        codes.workOffset |= units >= '3' && units <= '9';
    } else if ((tens == '2' && units == '8') || (tens == '3' && units == '0')) {
        codes.returnOrData = true;
    } else if (tens == '1' && units == '0') {
        codes.returnOrData = true;
        codes.dataSetting = true;
    }
}

}  // namespace

BlockCodes findCodes(std::string_view code) {
    BlockCodes codes;
    const std::size_t size = code.size();
    for (std::size_t i = 0; i < size; ++i) {
        switch (code[i]) {
            case 'G':
                codes.letterG = true;
                // Both characters must lie inside the code, so a "G9" at the end notes nothing.
                if (i + 2 < size) noteGCode(code[i + 1], code[i + 2], codes);
                break;
            case 'X':
            case 'Y':
            case 'Z':
                // Only upper-case letters are matched here.
                codes.coordinate = true;
                break;
            case '(':
                codes.parenthesis = true;
                break;
            default:
                break;
        }
    }
    return codes;
}
