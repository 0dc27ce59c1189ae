#include "conversion/motionBlock.h"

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
        state.mode = MotionMode::Absolute;
    } else if (codes.g91) {
        state.mode = MotionMode::Incremental;
    }
}

void writeEndOfBlock(const BlockCodes& codes, const ConversionState& state, TextOutput& out) {
    if (!state.wordWritten && !codes.letterG) writeBytes(out, "G91", 3);
}

}  // namespace

void rewriteMotionBlock(Block& block, std::size_t codeEnd, const BlockCodes& codes,
                        ConversionState& state, TextOutput& out) {
    applyModeWords(block, codeEnd, codes, state);
    const std::string_view code(block.data, codeEnd);
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        switch (c) {
            case '\n':  // the last byte of a block; no ";" comment stands before it
                writeEndOfBlock(codes, state, out);
                writeText(out, "\n");
                return;
            case '(': {  // copied up to its ")", or to the end of the line when it is not closed
                std::size_t close = code.find(')', i + 1);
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
