#include "conversion/motionBlock.h"

#include "conversion/blockRules.h"
#include "conversion/tinyArcs.h"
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

// Writes the end-of-block mark, and the line end after it with `lineEnd`.
void writeBlockEnd(const BlockCodes& codes, const ConversionState& state, bool lineEnd,
                   TextOutput& out) {
    char* const start = reserveOutput(out, kBlockEndMarkSize + kLineEndSize);
    char* at = putBlockEndMark(codes, state, start);
    if (lineEnd) at = putLineEnd(at);
    commitOutput(out, static_cast<std::size_t>(at - start));
}

// Whether the "G" at text[at] may be G2 or G3 (G02, G03): its number starts with 2 or 3, or with
// 0 and then 2 or 3. Also true for a few other codes (G20, G21, G28, G30).
bool mayNameArc(std::string_view text, std::size_t at) {
    std::size_t digit = at + 1;
    if (digit < text.size() && text[digit] == '0') ++digit;
    return digit < text.size() && (text[digit] == '2' || text[digit] == '3');
}

// Longest block the one-pass conversion takes on; its output room is reserved up front.
constexpr std::size_t kCommonBlockLimit = 100;

}  // namespace

bool convertBlockQuick(const Block& block, ConversionState& state, TextOutput& out) {
    const std::size_t size = block.size;
    if (size > kCommonBlockLimit || isArcMotion(state.modal.motion)) return false;
    // Every word writes at most kWordTextSize bytes and takes at least its letter; the line end
    // may write the end-of-block mark and the line end.
    char* const start = reserveOutput(out, size * kWordTextSize + kBlockEndMarkSize + kLineEndSize);
    char* o = start;
    const ConversionState before = state;
    BlockCodes codes;
    const std::string_view text = block.text();
    for (std::size_t i = 0; i < size; ++i) {
        const char c = text[i];
        switch (charKindOf(c)) {
            case CharKind::Coordinate:
                codes.coordinate = true;
                [[fallthrough]];
            case CharKind::Arc: {
                const ConvertedWord word = convertWordAt(text, i, state, o);
                o += word.length;
                i = word.last;
                break;
            }
            case CharKind::LetterG:
                codes.letterG = true;
                if (i + 2 < size) noteGCode(text[i + 1], text[i + 2], codes);
                if (mayNameArc(text, i)) {  // the arc rule is the general path's
                    state = before;
                    return false;
                }
                *o++ = c;
                break;
            case CharKind::Open:
            case CharKind::Semicolon:
                state = before;
                return false;
            case CharKind::LineFeed:  // the last byte of a block
                o = putLineEnd(putBlockEndMark(codes, state, o));
                break;
            case CharKind::Plain:
                *o++ = c;
                break;
        }
    }
    if (!isPlainMotionBlock(text, codes)) {
        state = before;
        return false;
    }
    commitOutput(out, static_cast<std::size_t>(o - start));
    return true;
}

void rewriteMotionBlock(Block& block, const BlockRecord& record, ConversionState& state,
                        TextOutput& out) {
    applyModeWords(block, record.end, record.codes, state);
    const std::string_view code(block.data, record.end);
    const TinyArcEnd arc = findTinyArcEnd(code, record, state);
    std::size_t from = 0;  // the first character not yet written
    for (const WordSpan& span : record.words) {
        writeText(out, code.substr(from, span.letter - from));  // comments and all as they stand
        if (arc.applies && isPlaneAxisWord(code, span.letter, state)) {
            from = convertTinyArcWord(code, span.letter, arc, state, out) + 1;
            continue;
        }
        const ConvertedWord word =
            convertWordAt(code, span.letter, state, reserveOutput(out, kWordTextSize));
        commitOutput(out, word.length);
        from = word.last + 1;
    }
    const std::string_view rest = code.substr(from);
    if (record.end < block.size) {  // a ";" comment follows the code; its line end is its own
        writeText(out, rest);
        if (block.hasLineFeed()) writeBlockEnd(record.codes, state, false, out);
        writeText(out, block.text().substr(record.end));
    } else if (block.hasLineFeed() && !record.openCommentAtEnd) {
        writeText(out, rest.substr(0, rest.size() - 1));
        writeBlockEnd(record.codes, state, true, out);
    } else {  // no line feed, or one inside a comment never closed: no end-of-block rule
        writeText(out, rest);
    }
}
