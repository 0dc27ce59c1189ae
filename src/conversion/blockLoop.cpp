#include "conversion/blockLoop.h"

#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/blockRules.h"
#include "conversion/cannedCycles.h"
#include "conversion/frameBlocks.h"
#include "conversion/motionBlock.h"
#include "conversion/programFlow.h"
#include "conversion/workOffset.h"
#include "coordinates/modeLines.h"
#include "gcode/codeWords.h"
#include "textio/textOutput.h"

namespace {

void copyCycleHoleAsRead(const Block& block, std::string_view code, const CodeWords& words,
                         ConversionState& state, TextOutput& out) {
    if (!words.has(GCode::G90)) selectOutputMode(DistanceMode::Absolute, state, out);
    writeText(out, block.text());
    state.output = state.distance = DistanceMode::Absolute;
    state.flow.wroteAbsolute = true;
    for (int a = 0; a < kAxisCount; ++a) {
        if (!words.names(a)) continue;
        if (a == 2) {
            state.known.set(a, false);
            state.flow.lostBy[2] = KeptReason::None;
            continue;
        }
        const WordValue value =
            readWordValue(code, words.axes[static_cast<std::size_t>(a)], state.decimalPoint);
        state.current.axis(a) = state.machine.axis(a) = value.value;
        state.placeDecimals[static_cast<std::size_t>(a)] =
            static_cast<std::uint8_t>(value.decimals);
        state.known.set(a, true);
    }
}

}  // namespace

void convertBlock(Block& block, ConversionState& state, TextOutput& out, BlockRecord& record) {
    if (!convertBlockQuick(block, state, out)) convertBlockExact(block, state, out, record);
}

void convertBlock(Block& block, ConversionState& state, TextOutput& out) {
    BlockRecord record;
    convertBlock(block, state, out, record);
}

void convertBlockExact(Block& block, ConversionState& state, TextOutput& out, BlockRecord& record) {
    if (followProgramFlow(block, state, out)) return;
    scanBlock(block.text(), record);
    const std::string_view code(block.data, record.end);
    const CodeWords words = readCodeWords(code);
    const ModalState before = state.modal;
    updateModalState(words, state.modal);
    const DistanceMode own = ownDistanceMode(words, state.distance);

    const FrameLoss loss = frameLossOf(code, words, before, own);
    if (loss.frame) {
        writeFrameBlock(block, code, words, loss, own, state, out);
        return;
    }
    addWordCodes(words, record.codes);
    switch (classifyBlock(code, record.codes)) {
        case BlockKind::Motion:
            if (own == DistanceMode::Absolute && before.motion == MotionMode::Cycle &&
                state.modal.motion == MotionMode::Cycle && words.namesAnyAxis()) {
                // A hole in G90 of a cycle selected in G91: its R and Z are levels, which the
                // conversion of a G91 cycle would write as distances. Copied as it stands in
                // G90, G91 coming before the next increment; the hole leaves Z where the
                // control's cycle state says.
                copyCycleHoleAsRead(block, code, words, state, out);
                return;
            }
            if (reanchorBlock(block, code, words, own, state, out)) return;
            if (own == DistanceMode::Incremental && state.modal.motion == MotionMode::Cycle) {
                // A block that repeats (L) runs its increments L times: a rounding carried from
                // earlier blocks is never folded into them.
                state.holdCarry = words.lWord != CodeWords::kNone;
                const Position current = state.current;
                const Position machine = state.machine;
                // The block is rewritten in place: its words are read from a copy afterwards.
                const std::string source(code);
                rewriteMotionBlock(block, record, words, state, out);
                const double written[2] = {state.machine.x - machine.x,
                                           state.machine.y - machine.y};
                trackIncrementalCycleBlock(source, record, words, written,
                                           before.motion != MotionMode::Cycle, current, machine,
                                           state);
                state.holdCarry = false;
                return;
            }
            rewriteMotionBlock(block, record, words, state, out);
            return;
        case BlockKind::WorkOffset:
            trackWorkOffsetBlock(block, record.end, record.codes, state, out);
            return;
        case BlockKind::Copied:
            if (block.size <= 1) return;  // an empty line (only its line feed) is dropped
            writeText(out, block.text());
            state.distance = own;
            // "G90 G10 L1 P1 Z5." is copied as it stands, and its G90 would leave the machine
            // reading every increment after it as a position: G91 follows it on a line of its own.
            if (words.has(GCode::G90)) {
                writeG91Line(block, out);
                state.output = DistanceMode::Incremental;
            } else {
                noteWrittenMode(words, state);
            }
            return;
    }
}

void convertBlockExact(Block& block, ConversionState& state, TextOutput& out) {
    BlockRecord record;
    convertBlockExact(block, state, out, record);
}

namespace {

// The words of a chunk's common blocks, read on the read-ahead thread (readQuickBlock): one
// QuickBlock per whole line of the chunk, their words one after another in `words`.
struct QuickBlockNotes : ChunkNotes {
    std::vector<QuickBlock> blocks;
    std::vector<QuickWord> words;
    std::vector<char> texts;  // the written texts of the I, J, K and R words
};

// Room the lists of a chunk's words and texts grow by when they must: they keep it from chunk to
// chunk, so a larger step would only hold more memory.
constexpr std::size_t kWordsStep = 4096;
constexpr std::size_t kTextsStep = 4 * kArcTextRoom;

class QuickBlockReader : public ChunkWork {
public:
    explicit QuickBlockReader(bool decimalPoint) : decimalPoint_(decimalPoint) {}

    void prepare(const char* chunk, const std::vector<LineSpan>& lines,
                 std::unique_ptr<ChunkNotes>& notes) const override {
        if (!notes) notes = std::make_unique<QuickBlockNotes>();
        auto& quick = static_cast<QuickBlockNotes&>(*notes);
        quick.blocks.resize(lines.size());
        // The words and texts are read straight into the lists, which only grow.
        std::size_t used = 0;
        std::size_t textsUsed = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (quick.words.size() < used + kCommonBlockLimit) {
                quick.words.resize(used + kCommonBlockLimit + kWordsStep);
            }
            if (quick.texts.size() < textsUsed + kArcTextRoom) {
                quick.texts.resize(textsUsed + kArcTextRoom + kTextsStep);
            }
            const std::string_view text(chunk + lines[i].begin, lines[i].size);
            QuickBlock& block = quick.blocks[i];
            textsUsed += readQuickBlock(text, decimalPoint_, block, quick.words.data() + used,
                                        quick.texts.data(), static_cast<std::uint32_t>(textsUsed));
            block.firstWord = static_cast<std::uint32_t>(used);
            used += block.wordCount;
        }
    }

private:
    bool decimalPoint_;
};

// The one-pass conversion of a block just read, from its words read ahead when they were.
bool convertReadBlockQuick(const TextInput& in, const Block& block, ConversionState& state,
                           TextOutput& out) {
    std::size_t line = 0;
    const ChunkNotes* notes = notesOfLastBlock(in, line);
    if (notes == nullptr) return convertBlockQuick(block, state, out);
    const auto& quick = static_cast<const QuickBlockNotes&>(*notes);
    const QuickBlock& read = quick.blocks[line];
    return writeQuickBlock(block.text(), read, quick.words.data() + read.firstWord,
                           quick.texts.data(), state, out);
}

}  // namespace

// A failed write ends the loop. The output may be written on a thread of its own, so the loop can
// learn of a failure only some blocks later; before a read error or a shortage of memory is
// reported, the writes are waited for: when one of them failed, the loop ends quietly, as it
// would have at the failure.
ReadResult convertBlocks(TextInput& in, TextOutput& out, Block& block, ConversionState& state,
                         bool blockWaiting) {
    BlockRecord record;  // its word list keeps its room from block to block
    // The words of the common blocks are read on the read-ahead thread from the next chunk on.
    setChunkWork(in, std::make_shared<const QuickBlockReader>(state.decimalPoint));
    try {
        while (!out.failed) {
            state.wordWritten = false;
            state.coordinateWritten = false;
            if (blockWaiting) {
                blockWaiting = false;
                state.flow.line = static_cast<long>(in.blocksRead);
                if (convertBlockQuick(block, state, out)) continue;
            } else {
                const ReadResult read = readBlock(in, block);
                if (read == ReadResult::Error && outputFailed(out)) return ReadResult::End;
                if (read != ReadResult::Block) return read;
                state.flow.line = static_cast<long>(in.blocksRead);
                if (convertReadBlockQuick(in, block, state, out)) continue;
            }
            // A block the one-pass conversion takes has no code but G0 to G3: it starts no run
            // of canned cycles, so the search for one waits until that conversion declines.
            if (!state.flow.copying() && mayStartCycleRun(block.text()) &&
                startsCycleRun(block.text(), state)) {
                ReadResult read = ReadResult::Block;
                if (!convertCycleRun(in, out, block, state, record, read)) {
                    return read == ReadResult::Error && outputFailed(out) ? ReadResult::End : read;
                }
                state.wordWritten = false;
                state.flow.line = static_cast<long>(in.blocksRead);
                convertBlock(block, state, out, record);
            } else {
                convertBlockExact(block, state, out, record);
            }
        }
    } catch (const std::bad_alloc&) {
        if (outputFailed(out)) return ReadResult::End;
        throw;
    }
    return ReadResult::End;
}

ReadResult copyWholeProgram(TextInput& in, TextOutput& out, Block& block, ConversionState& state) {
    state.flow = FlowState{};
    state.flow.rest = true;
    state.flow.restReason = KeptReason::JumpsBack;
    for (;;) {
        const ReadResult read = readBlock(in, block);
        if (read == ReadResult::Error && outputFailed(out)) return ReadResult::End;
        if (read != ReadResult::Block || out.failed) return out.failed ? ReadResult::End : read;
        state.flow.line = static_cast<long>(in.blocksRead);
        followProgramFlow(block, state, out);
    }
}
