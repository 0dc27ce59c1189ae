/*
 * Copies a block that selects a coordinate system and keeps the tracked positions in step with it.
 * trackWorkOffsetBlock writes the block, puts a G90 line before it and a G91 line after it where
 * needed, and sets the distance mode. It then hands the block's code to trackWorkOffsetPosition,
 * which reads the axis words.
 */
#include "conversion/workOffset.h"

#include "conversion/programFlow.h"
#include "coordinates/modeLines.h"
#include "gcode/codeWords.h"
#include "gcode/valueText.h"
#include "textio/textOutput.h"

void trackWorkOffsetBlock(const Block& block, std::size_t codeEnd, const BlockCodes& codes,
                          ConversionState& state, TextOutput& out) {
    // Wrap only an absolute-mode block that has X, Y or Z but no G90 or G91 of its own.
    const bool wrapInG90 =
        state.distance == DistanceMode::Absolute && codes.coordinate && !codes.g90 && !codes.g91;
    if (wrapInG90 && !controlInG90(state)) writeText(out, "G90\n");
    writeText(out, block.text());
    if (codes.g90 || wrapInG90) {
        writeG91Line(block, out);
        state.output = DistanceMode::Incremental;
    } else if (codes.g91) {
        state.output = DistanceMode::Incremental;
    }
    // The mode is set before the position walk, which reads state.distance to set or add. In "G91
    // X1." the 1 is added. If a block has both G90 and G91, G91 wins.
    if (codes.g90) state.distance = DistanceMode::Absolute;
    if (codes.g91) state.distance = DistanceMode::Incremental;
    trackWorkOffsetPosition(std::string_view(block.data, codeEnd), state);
}

void trackWorkOffsetPosition(std::string_view code, ConversionState& state) {
    for (std::size_t i = 0; i < code.size(); ++i) {
        if (code[i] == '(') {  // a comment's text is never a word
            i = findCommentClose(code, i);
            // An unclosed comment runs to the end, so nothing after it is read.
            if (i == std::string_view::npos) return;
            continue;
        }
        const char c = wordLetter(code[i]);
        if (axisIndexOf(c) < 0) continue;
        const ValueText value = scanValueText(code, i);
        const double v = applyUnitRule(value.text, state.decimalPoint);
        if (state.distance == DistanceMode::Incremental) {
            state.current.axis(c) += v;
            state.machine.axis(c) += v;
        } else {
            state.current.axis(c) = v;
            state.machine.axis(c) = v;
        }
        // Jump to the value's last character so its digits are not read as words.
        i = value.last;
    }
}
