#include "coordinates/startPoint.h"

#include "coordinates/modeLines.h"
#include "gcode/blockText.h"
#include "gcode/codeWords.h"
#include "gcode/valueText.h"
#include "textio/textInput.h"
#include "textio/textOutput.h"

namespace {

constexpr char kAxes[3] = {'X', 'Y', 'Z'};

std::string_view codeOf(const Block& block) {
    return std::string_view(block.data, findCodeEnd(block.text()));
}

}  // namespace

HeaderEnd copyHeader(TextInput& in, TextOutput& out, Block& block, ModalState& modal) {
    for (;;) {
        const std::string_view code = codeOf(block);
        const BlockCodes codes = findCodes(code);
        const CodeWords words = readCodeWords(code);
        const bool modeWord = codes.g90 || codes.g91 || codes.g92 || words.has(GCode::G90) ||
                              words.has(GCode::G91) || words.has(GCode::G92);
        if (modeWord && (block.data[0] != '(' || words.anyLetter)) return HeaderEnd::ModeBlock;
        if ((codes.coordinate || words.namesAnyAxis()) && !codes.parenthesis &&
            !codes.returnOrData && !codes.workOffset && !words.has(GCode::G28) &&
            !words.has(GCode::G30) && !words.has(GCode::G10) && !words.has(GCode::G53) &&
            !words.workSystem) {
            return HeaderEnd::PlacementWarning;
        }
        updateModalState(words, modal);
        if (block.size > 1) writeText(out, block.text());
        if (codes.workOffset && codes.g90) writeG91Line(block, out);

        const ReadResult read = readBlock(in, block);
        if (read == ReadResult::Error) return HeaderEnd::ReadError;
        if (read == ReadResult::End) return HeaderEnd::NoModeBlock;
    }
}

StartFound takeModeBlockStart(const Block& block, TextOutput& out) {
    StartFound found;
    const std::string_view code = codeOf(block);
    const BlockCodes codes = findCodes(code);
    const CodeWords words = readCodeWords(code);
    if (!codes.g92 && !words.has(GCode::G92)) {
        found.missing[0] = found.missing[1] = found.missing[2] = true;
        found.blockWaiting = true;
        return found;
    }
    for (int axis = 0; axis < 3; ++axis) {
        std::size_t at = code.find(kAxes[axis]);
        if (at == std::string_view::npos) at = words.axes[static_cast<std::size_t>(axis)];
        found.missing[axis] = at == std::string_view::npos;
        if (!found.missing[axis]) found.texts[axis] = std::string(scanValueText(code, at).text);
    }
    writeText(out, block.text());
    if (codes.g90) writeG91Line(block, out);  // else G90 would stay in force
    found.outputIncremental = codes.g90 || words.has(GCode::G91);
    return found;
}
