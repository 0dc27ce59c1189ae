#include "conversion/motionBlock.h"

#include <algorithm>

#include "coordinates/wordRules.h"
#include "textio/textOutput.h"

namespace {

// "G90 X1. G90" -> "G91 X1. G90" and Absolute; otherwise a "G91" makes the block Incremental.
// The G90 the control reads is rewritten, not one in a comment before it:
//   "N1 (SET G90) G90 X5." -> "N1 (SET G90) G91 X5."    "N10 (G90)" -> "N10 (G91)"
void applyModeWords(Block& block, std::size_t codeEnd, const BlockCodes& codes,
                    ConversionState& state) {
    if (codes.g90) {
        const std::string_view code(block.data, codeEnd);
        std::size_t at = findOutsideComments(code, "G90");
        if (at == std::string_view::npos) at = code.find("G90");
        block.data[at + 2] = '1';
        state.distance = DistanceMode::Absolute;
    } else if (codes.g91) {
        state.distance = DistanceMode::Incremental;
    }
}

void writeEndOfBlock(const BlockCodes& codes, const ConversionState& state, TextOutput& out) {
    if (!state.wordWritten && !codes.letterG) writeBytes(out, "G91", 3);
}

// Longest block the one-pass conversion takes on; its output room is reserved up front.
constexpr std::size_t kCommonBlockLimit = 100;

// The codes that send a block elsewhere than the plain motion rewrite, or make it change mode.
bool needsGeneralPath(const BlockCodes& codes) {
    return !codes.coordinate || codes.g90 || codes.g91 || codes.returnOrData || codes.workOffset;
}

}  // namespace

bool convertBlockQuick(const Block& block, ConversionState& state, TextOutput& out) {
    const std::size_t size = block.size;
    if (size > kCommonBlockLimit) return false;
    // Every word writes at most kWordTextSize bytes and takes at least its letter; the line end
    // may write "G91\r\n".
    char* const start = reserveOutput(out, size * kWordTextSize + 5);
    char* o = start;
    const ConversionState before = state;
    BlockCodes codes;
    const std::string_view text = block.text();
    for (std::size_t i = 0; i < size; ++i) {
        const char c = text[i];
        switch (c) {
            case 'X':
            case 'Y':
            case 'Z': {
                codes.coordinate = true;
                const ConvertedWord word = convertCoordinateWordAt(text, i, state, o);
                o += word.length;
                i = word.last;
                break;
            }
            case 'I':
            case 'J':
            case 'K':
            case 'R': {
                const ConvertedWord word = convertArcWordAt(text, i, state, o);
                o += word.length;
                i = word.last;
                break;
            }
            case 'G':
                codes.letterG = true;
                if (i + 2 < size) noteGCode(text[i + 1], text[i + 2], codes);
                *o++ = c;
                break;
            case '(':
            case ';':
                state = before;
                return false;
            case '\n':  // the last byte of a block
                if (!state.wordWritten && !codes.letterG) o = std::copy_n("G91", 3, o);
                *o++ = '\r';
                *o++ = '\n';
                break;
            default:
                *o++ = c;
                break;
        }
    }
    if (needsGeneralPath(codes)) {
        state = before;
        return false;
    }
    commitOutput(out, static_cast<std::size_t>(o - start));
    return true;
}

void rewriteMotionBlock(Block& block, std::size_t codeEnd, const BlockCodes& codes,
                        ConversionState& state, TextOutput& out) {
    applyModeWords(block, codeEnd, codes, state);
    const std::string_view code(block.data, codeEnd);
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        switch (c) {
            case '\n':  // the last byte of a block; no ";" comment stands before it
                writeEndOfBlock(codes, state, out);
                writeBytes(out, "\r\n", 2);
                return;
            case '(': {  // copied up to its ")", or to the end of the line when it is not closed
                std::size_t close = findCommentClose(code, i);
                if (close == std::string_view::npos) close = code.size() - 1;
                writeText(out, code.substr(i, close - i + 1));
                i = close;
                break;
            }
            case 'X':
            case 'Y':
            case 'Z':
                i = convertCoordinateWord(code, i, state, out);
                break;
            case 'I':
            case 'J':
            case 'K':
            case 'R':
                i = convertArcWord(code, i, state, out);
                break;
            default:
                writeByte(out, c);
                break;
        }
    }
    if (codeEnd == block.size) return;  // a line without a line feed ends with no end-of-block rule
    if (block.hasLineFeed()) writeEndOfBlock(codes, state, out);
    writeText(out, block.text().substr(codeEnd));
}
