#include "conversion/motionBlock.h"

#include <cstring>
#include <optional>

#include "conversion/blockRules.h"
#include "conversion/frameBlocks.h"
#include "conversion/tinyArcs.h"
#include "textio/textOutput.h"

namespace {

// "G90 X1. G90" -> "G91 X1. G90" and Absolute; otherwise a "G91" makes the block Incremental.
// The G90 the control reads is rewritten, not one in a comment before it; a lower-case one keeps
// its case, and G90.1 (arc centres) is never one:
//   "N1 (SET G90) G90 X5." -> "N1 (SET G91) G90 X5."    "N10 (G90)" -> "N10 (G91)"
//   "g90 x1." -> "g91 x1."    "G90.1 G90 X1." -> "G90.1 G91 X1."    "G090 X1." -> "G091 X1."
void applyModeWords(Block& block, std::size_t codeEnd, const BlockCodes& codes,
                    const CodeWords& words, ConversionState& state) {
    if (codes.g90) {
        const std::string_view code(block.data, codeEnd);
        std::size_t units = words.firstG90 == CodeWords::kNone
                                ? CodeWords::kNone
                                : gUnitsDigitAt(code, words.firstG90);  // "G090" -> "G091"
        for (std::size_t from = 0; units == CodeWords::kNone;) {
            const std::size_t at = code.find("G90", from);
            if (at == std::string_view::npos) return;  // not reached: codes.g90 found one
            from = at + 1;
            if (!isArcCentreCode(code, at)) units = at + 2;
        }
        block.data[units] = '1';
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

// The motion a "G" at text[at] names when it is G0 to G3, also written G00 to G03, and the next
// character ends its number; none for every other code.
std::optional<MotionMode> plainMotionCode(std::string_view text, std::size_t at) {
    std::size_t digit = at + 1;
    if (digit + 1 < text.size() && text[digit] == '0' && text[digit + 1] >= '0' &&
        text[digit + 1] <= '3') {
        ++digit;
    }
    if (digit + 1 >= text.size() || text[digit] < '0' || text[digit] > '3') return std::nullopt;
    const char next = text[digit + 1];
    if ((next >= '0' && next <= '9') || next == '.') return std::nullopt;
    static constexpr MotionMode kMotions[] = {MotionMode::Rapid, MotionMode::Linear,
                                              MotionMode::ArcClockwise, MotionMode::ArcCounter};
    return kMotions[text[digit] - '0'];
}

// Longest block the one-pass conversion takes on; its output room is reserved up front.
constexpr std::size_t kCommonBlockLimit = 100;

// A line that is one comment and nothing else: "(RING 1.0)\n", "(OPEN". classifyBlock copies it
// as it stands unless a code in the comment, found by plain search as the block rules find codes
// ("(G54 SETUP)"), makes it a work offset block. A last line that is a lone "(" is one character,
// which the copy drops: the general path sees to it.
bool isPlainCommentLine(std::string_view text) {
    if (text.size() <= 1 || text[0] != '(') return false;
    const std::size_t close = findCommentClose(text, 0);
    if (close != std::string_view::npos && close + 1 != text.size() &&
        text.substr(close + 1) != "\n") {
        return false;
    }
    return classifyBlock(text, findCodes(text)) == BlockKind::Copied;
}

}  // namespace

bool convertBlockQuick(const Block& block, ConversionState& state, TextOutput& out) {
    const std::size_t size = block.size;
    if (size > kCommonBlockLimit) return false;
    // A control not in G91, an axis to anchor again or a canned cycle: the general path's rules.
    if (state.output != DistanceMode::Incremental || !state.known.all() ||
        state.modal.motion == MotionMode::Cycle) {
        return false;
    }
    if (isPlainCommentLine(block.text())) {
        writeText(out, block.text());
        return true;
    }
    // Every word writes at most kWordTextSize bytes and takes at least its letter; the line end
    // may write the end-of-block mark and the line end.
    char* const start = reserveOutput(out, size * kWordTextSize + kBlockEndMarkSize + kLineEndSize);
    char* o = start;
    const ConversionState before = state;
    BlockCodes codes;
    bool arcEndMoved = false;  // a plane axis word moved the machine: the arc rule is ruled out
    const std::string_view text = block.text();
    std::size_t codeEnd = size;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = text[i];
        switch (charKindOf(c)) {
            case CharKind::Coordinate: {
                codes.coordinate = true;
                const double machineBefore = state.machine.axis(c);
                const ConvertedWord word = convertCoordinateWordAt(text, i, state, o);
                arcEndMoved = arcEndMoved || (movesArcEnd(machineBefore, state.machine.axis(c)) &&
                                              isPlaneAxisWord(text, i, state));
                o += word.length;
                i = word.last;
                break;
            }
            case CharKind::Arc: {
                const ConvertedWord word = convertArcWordAt(text, i, state, o);
                o += word.length;
                i = word.last;
                break;
            }
            case CharKind::LetterG: {  // G0 to G3 (G00 to G03) only; the motion mode takes it
                codes.letterG = true;
                const std::optional<MotionMode> motion = plainMotionCode(text, i);
                if (!motion) {
                    state = before;
                    return false;
                }
                state.modal.motion = *motion;
                for (const std::size_t end = i + (text[i + 2] >= '0' && text[i + 2] <= '9' ? 3 : 2);
                     i < end; ++i) {
                    *o++ = text[i];
                }
                --i;
                break;
            }
            case CharKind::Semicolon:  // the comment after the code is copied as it stands
                codeEnd = i;
                i = size;
                break;
            case CharKind::LowerWord:
            case CharKind::Open:
                state = before;
                return false;
            case CharKind::LineFeed:  // the last byte of a block
                o = putLineEnd(putBlockEndMark(codes, state, o));
                break;
            case CharKind::Plain:  // a run of them ("N55 ", "F1200. ") is copied in one go
                do {
                    *o++ = text[i];
                } while (++i < size && charKindOf(text[i]) == CharKind::Plain);
                --i;
                break;
        }
    }
    // An arc whose plane words all leave the machine where it stands may be tiny: the general
    // path's arc rule decides.
    if (!isPlainMotionBlock(text.substr(0, codeEnd), codes) ||
        (isArcMotion(state.modal.motion) && !arcEndMoved)) {
        state = before;
        return false;
    }
    if (codeEnd < size) {  // the end-of-block mark goes before the comment, the line end after it
        const bool lineFeed = block.hasLineFeed();
        if (lineFeed) o = putBlockEndMark(codes, state, o);
        const std::size_t copied = size - codeEnd - (lineFeed ? 1 : 0);
        std::memcpy(o, text.data() + codeEnd, copied);
        o += copied;
        if (lineFeed) o = putLineEnd(o);
    }
    commitOutput(out, static_cast<std::size_t>(o - start));
    return true;
}

namespace {

// The character loop and the end-of-block rule of a motion block whose mode words are done.
void writeMotionWords(const Block& block, const BlockRecord& record, ConversionState& state,
                      TextOutput& out) {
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

// Whether the block, converted from `state`, writes an X, Y or Z word: converted once into a
// scratch output from a copy of the state, so that the answer is the conversion's own.
bool writesCoordinateWord(const Block& block, const BlockRecord& record,
                          const ConversionState& state) {
    ConversionState trial = state;
    trial.coordinateWritten = false;
    TextOutput scratch;
    attachTextOutput(scratch, nullptr);
    writeMotionWords(block, record, trial, scratch);
    return trial.coordinateWritten;
}

}  // namespace

void rewriteMotionBlock(Block& block, const BlockRecord& record, const CodeWords& words,
                        ConversionState& state, TextOutput& out) {
    applyModeWords(block, record.end, record.codes, words, state);
    const std::string_view code(block.data, record.end);
    // A control that is not in G91 would take the increments for positions: G91 comes first,
    // unless the block as written selects it itself ("G90" was just rewritten as "G91").
    const bool selectsG91 = [&] {
        return (record.codes.g90 || record.codes.g91) && readCodeWords(code).distance == GCode::G91;
    }();
    if (state.output != DistanceMode::Incremental && !selectsG91 &&
        writesCoordinateWord(block, record, state)) {
        writeText(out, "G91\n");
        state.output = DistanceMode::Incremental;
    }
    writeMotionWords(block, record, state, out);
    if (record.codes.g90 || record.codes.g91) noteWrittenMode(readCodeWords(code), state);
}
