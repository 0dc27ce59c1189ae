#include "conversion/motionBlock.h"

#include <cstring>
#include <optional>

#include "conversion/blockRules.h"
#include "conversion/frameBlocks.h"
#include "conversion/tinyArcs.h"
#include "textio/textOutput.h"

namespace {

// "G90 X1. G90" -> "G91 X1. G90" and Absolute; otherwise a "G91" makes the block Incremental.
// The G90 the control reads is rewritten, never one in a comment, which is copied as it stands; a
// lower-case one keeps its case, and G90.1 (arc centres) is never one:
//   "N1 (SET G90) G90 X5." -> "N1 (SET G90) G91 X5."    "g90 x1." -> "g91 x1."
//   "G90.1 G90 X1." -> "G90.1 G91 X1."    "G090 X1." -> "G091 X1."
void applyModeWords(Block& block, std::size_t codeEnd, const BlockCodes& codes,
                    const CodeWords& words, ConversionState& state) {
    if (codes.g90) {
        const std::string_view code(block.data, codeEnd);
        block.data[gUnitsDigitAt(code, words.firstG90)] = '1';  // "G090" -> "G091"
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

// A line that is one comment and nothing else: "(RING 1.0)\n", "(OPEN". The general path copies it
// as it stands, whatever the comment holds ("(G54 SETUP)"). A last line that is a lone "(" is one
// character, which the copy drops: the general path sees to it.
bool isPlainCommentLine(std::string_view text) {
    if (text.size() <= 1 || text[0] != '(') return false;
    const std::size_t close = findCommentClose(text, 0);
    return close == std::string_view::npos || close + 1 == text.size() ||
           text.substr(close + 1) == "\n";
}

// The axes X, Y and Z (bits as AxisKnown's) on which the source's own position now differs from
// where the block found it (`before`): "Y20. Y15." from Y15. moves none.
unsigned sourceEndMoves(ConversionState& state, const double (&before)[3]) {
    unsigned moved = 0;
    for (int axis = 0; axis < 3; ++axis)
        moved |= unsigned{state.current.axis(axis) != before[axis]} << axis;
    return moved;
}

// Whether the axes of `moved` (bits as AxisKnown's) hold one of the plane's.
bool movesArcPlane(Plane plane, unsigned moved) {
    const PlaneLetters letters = planeLettersOf(plane);
    return (moved & (1u << axisIndexOf(letters.first) | 1u << axisIndexOf(letters.second))) != 0;
}

}  // namespace

std::size_t readQuickBlock(std::string_view text, bool decimalPoint, QuickBlock& block,
                           QuickWord* words, char* texts, std::uint32_t at) {
    block = QuickBlock{};
    const std::size_t size = text.size();
    if (size > kCommonBlockLimit) return 0;
    if (isPlainCommentLine(text)) {
        block.kind = QuickBlock::Kind::CommentLine;
        return 0;
    }
    BlockCodes codes;
    std::size_t count = 0;
    unsigned axes = 0;  // kept in a register: the block's fields may share memory with the words
    std::size_t codeEnd = size;
    std::uint32_t textEnd = at;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = text[i];
        switch (charKindOf(c)) {
            case CharKind::Coordinate: {
                codes.coordinate = true;
                const int axis = axisIndexOf(c);
                if (axis > 2) return 0;  // A, B, C, U, V, W take the general path
                axes |= 1u << axis;
                const WordValue value = readWordValue(text, i, decimalPoint);
                QuickWord& word = words[count++];
                word.value = value.value;
                word.letter = static_cast<std::uint8_t>(i);
                word.last = static_cast<std::uint8_t>(value.last);
                word.decimals = static_cast<std::uint8_t>(value.decimals);
                word.motion = MotionMode::None;
                i = value.last;
                break;
            }
            case CharKind::Arc: {
                const WordValue value = readWordValue(text, i, decimalPoint);
                const std::size_t length = formatArcWord(c, value, decimalPoint, texts + textEnd);
                QuickWord& word = words[count++];
                word.text = {textEnd, static_cast<std::uint32_t>(length)};
                word.letter = static_cast<std::uint8_t>(i);
                word.last = static_cast<std::uint8_t>(value.last);
                word.decimals = 0;
                word.motion = MotionMode::None;
                textEnd += static_cast<std::uint32_t>(length);
                i = value.last;
                break;
            }
            case CharKind::LetterG: {  // G0 to G3 (G00 to G03) only; the motion mode takes it
                codes.letterG = true;
                const std::optional<MotionMode> motion = plainMotionCode(text, i);
                if (!motion) return 0;
                const std::size_t last = i + (text[i + 2] >= '0' && text[i + 2] <= '9' ? 2 : 1);
                QuickWord& word = words[count++];
                word.value = 0.0;
                word.letter = static_cast<std::uint8_t>(i);
                word.last = static_cast<std::uint8_t>(last);
                word.decimals = 0;
                word.motion = *motion;
                i = last;
                break;
            }
            case CharKind::Semicolon:  // the comment after the code is copied as it stands
                codeEnd = i;
                i = size;
                break;
            case CharKind::LowerWord:
            case CharKind::Open:
            case CharKind::Language:
                return 0;
            case CharKind::LineFeed:
            case CharKind::Plain:
                break;
        }
    }
    if (!isPlainMotionBlock(text.substr(0, codeEnd), codes)) return 0;
    block.kind = QuickBlock::Kind::Motion;
    block.axes = static_cast<std::uint16_t>(axes);
    block.letterG = codes.letterG;
    block.codeEnd = static_cast<std::uint8_t>(codeEnd);
    block.wordCount = static_cast<std::uint8_t>(count);
    return textEnd - at;
}

bool writeQuickBlock(std::string_view text, const QuickBlock& block, const QuickWord* words,
                     const char* texts, ConversionState& state, TextOutput& out) {
    // A control not in G91, an axis to anchor again or a canned cycle: the general path's rules.
    if (block.kind == QuickBlock::Kind::Other || state.output != DistanceMode::Incremental ||
        !state.known.covers(block.axes) || state.modal.motion == MotionMode::Cycle ||
        state.flow.copying()) {
        return false;
    }
    if (block.kind == QuickBlock::Kind::CommentLine) {
        writeText(out, text);
        return true;
    }
    // Every word writes at most kWordTextSize bytes and takes at least its letter; the line end
    // may write the end-of-block mark and the line end.
    const std::size_t size = text.size();
    char* const start = reserveOutput(out, size * kWordTextSize + kBlockEndMarkSize + kLineEndSize);
    char* o = start;
    // What the words change, kept to be put back when the arc rule leaves the block to the
    // general path.
    // X, Y and Z as they stood, the only axes a block taken here names.
    const double currentBefore[3] = {state.current.x, state.current.y, state.current.z};
    const double machineBefore[3] = {state.machine.x, state.machine.y, state.machine.z};
    const std::uint8_t placeBefore[3] = {state.placeDecimals[0], state.placeDecimals[1],
                                         state.placeDecimals[2]};
    const MotionMode motion = state.modal.motion;
    const bool wordWritten = state.wordWritten;
    const bool coordinateWritten = state.coordinateWritten;
    // The axes (bits as AxisKnown's) whose word moved the machine: an arc whose plane words moved
    // it not at all, or whose source ends where it starts, is left to the arc rule.
    unsigned machineMoved = 0;
    std::size_t from = 0;  // the first character not yet written
    for (const QuickWord* word = words; word != words + block.wordCount; ++word) {
        const std::size_t at = word->letter;
        std::memcpy(o, text.data() + from, at - from);
        o += at - from;  // "N55 ", "F1200. " as they stand
        from = std::size_t{word->last} + 1;
        const char c = text[at];
        switch (charKindOf(c)) {
            case CharKind::Coordinate: {
                const int axis = axisIndexOf(c);
                const double machineWas = state.machine.axis(axis);
                o += convertCoordinateValue(c, word->read(), state, o);
                machineMoved |= unsigned{movesArcEnd(machineWas, state.machine.axis(axis))} << axis;
                break;
            }
            case CharKind::Arc:  // written as it was read
                std::memcpy(o, texts + word->text.at, word->text.length);
                o += word->text.length;
                if (word->text.length != 0) state.wordWritten = true;
                break;
            default:  // G0 to G3
                state.modal.motion = word->motion;
                std::memcpy(o, text.data() + at, from - at);
                o += from - at;
                break;
        }
    }
    // An arc whose plane words all leave the machine where it stands may be tiny, and one whose
    // source ends where it starts is a full circle: the general path's arc rule decides.
    if (isArcMotion(state.modal.motion) &&
        (!movesArcPlane(state.modal.plane, machineMoved) ||
         !movesArcPlane(state.modal.plane, sourceEndMoves(state, currentBefore)))) {
        for (int axis = 0; axis < 3; ++axis) {
            state.current.axis(axis) = currentBefore[axis];
            state.machine.axis(axis) = machineBefore[axis];
            state.placeDecimals[static_cast<std::size_t>(axis)] = placeBefore[axis];
        }
        state.modal.motion = motion;
        state.wordWritten = wordWritten;
        state.coordinateWritten = coordinateWritten;
        return false;
    }
    BlockCodes codes;
    codes.letterG = block.letterG;
    const std::size_t codeEnd = block.codeEnd;
    const bool lineFeed = text.back() == '\n';
    const std::size_t codeText = codeEnd - (lineFeed && codeEnd == size ? 1 : 0);
    std::memcpy(o, text.data() + from, codeText - from);
    o += codeText - from;  // what follows the last word
    // The end-of-block mark goes before a ";" comment, the line end after it.
    if (lineFeed) o = putBlockEndMark(codes, state, o);
    const std::size_t copied = size - codeText - (lineFeed ? 1 : 0);
    std::memcpy(o, text.data() + codeText, copied);
    o += copied;
    if (lineFeed) o = putLineEnd(o);
    commitOutput(out, static_cast<std::size_t>(o - start));
    return true;
}

bool convertBlockQuick(const Block& block, ConversionState& state, TextOutput& out) {
    if (block.size > kCommonBlockLimit || block.size == 0) return false;
    QuickBlock quick;
    QuickWord words[kCommonBlockLimit];
    char texts[kArcTextRoom];
    readQuickBlock(block.text(), state.decimalPoint, quick, words, texts, 0);
    return writeQuickBlock(block.text(), quick, words, texts, state, out);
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
