#include "conversion/blockLoop.h"

#include "conversion/motionBlock.h"
#include "conversion/workOffset.h"
#include "coordinates/modeLines.h"
#include "textio/textOutput.h"

BlockKind classifyBlock(std::string_view code, const BlockCodes& codes) {
    if (!codes.g90 && !codes.g91 && !codes.coordinate) return BlockKind::Verbatim;
    if (codes.returnOrData || codes.workOffset) return BlockKind::Verbatim;
    if (!code.empty() && code[0] == '(') return BlockKind::Verbatim;
    return BlockKind::Motion;
}

void convertBlock(Block& block, ConversionState& state, TextOutput& out) {
    if (!convertBlockQuick(block, state, out)) convertBlockExact(block, state, out);
}

void convertBlockExact(Block& block, ConversionState& state, TextOutput& out) {
    const auto [codeEnd, codes] = scanCode(block.text());
    if (classifyBlock(std::string_view(block.data, codeEnd), codes) == BlockKind::Motion) {
        rewriteMotionBlock(block, codeEnd, codes, state, out);
    } else if (codes.workOffset && !codes.dataSetting) {
        trackWorkOffsetBlock(block, codeEnd, codes, state, out);
    } else if (block.size > 1) {  // an empty line (only its line feed) is dropped
        writeText(out, block.text());
        // "G90 G28 X0 Y0" is copied as it stands, and its G90 would leave the machine reading
        // every increment after it as a position: G91 follows it on a line of its own.
        if (codes.g90 && findOutsideComments(std::string_view(block.data, codeEnd), "G90") !=
                             std::string_view::npos) {
            writeG91Line(block, out);
        }
    }
}

ReadResult convertBlocks(TextInput& in, TextOutput& out, Block& block, ConversionState& state,
                         bool blockWaiting) {
    while (!out.failed) {
        state.wordWritten = false;
        if (blockWaiting) {
            blockWaiting = false;
        } else {
            const ReadResult read = readBlock(in, block);
            if (read != ReadResult::Block) return read;
        }
        convertBlock(block, state, out);
    }
    return ReadResult::End;
}
