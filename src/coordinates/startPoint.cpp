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

// Where the first word of `letter` (either case) stands outside the comments, or npos.
std::size_t findFirstWord(std::string_view code, char letter) {
    for (std::size_t i = 0; i < code.size(); ++i) {
        if (code[i] == '(') {
            i = findCommentClose(code, i);
            if (i == std::string_view::npos) break;
        } else if (wordLetter(code[i]) == letter) {
            return i;
        }
    }
    return std::string_view::npos;
}

// Whether the header ends at this block: it names G90, G91 or G92, as a word or anywhere in its
// text. The header is copied as it stands, so a comment that ends it early changes no block's
// meaning; the mode block itself is then read by its words alone.
bool endsHeader(std::string_view code, const CodeWords& words) {
    return words.has(GCode::G90) || words.has(GCode::G91) || words.has(GCode::G92) ||
           code.find("G90") != std::string_view::npos ||
           code.find("G91") != std::string_view::npos || code.find("G92") != std::string_view::npos;
}

}  // namespace

HeaderEnd copyHeader(TextInput& in, TextOutput& out, Block& block, ModalState& modal) {
    for (;;) {
        const std::string_view code = codeOf(block);
        const CodeWords words = readCodeWords(code);
        if (endsHeader(code, words) && (block.data[0] != '(' || words.anyLetter)) {
            return HeaderEnd::ModeBlock;
        }
        const bool namesXyz = words.names(0) || words.names(1) || words.names(2);
        const bool workOffset = words.has(GCode::G53) || words.workSystem.has_value();
        if (namesXyz && code.find('(') == std::string_view::npos && !workOffset &&
            !words.has(GCode::G28) && !words.has(GCode::G30) && !words.has(GCode::G10)) {
            return HeaderEnd::PlacementWarning;
        }
        updateModalState(words, modal);
        if (block.size > 1) writeText(out, block.text());

        const ReadResult read = readBlock(in, block);
        if (read == ReadResult::Error) return HeaderEnd::ReadError;
        if (read == ReadResult::End) return HeaderEnd::NoModeBlock;
    }
}

StartFound takeModeBlockStart(const Block& block, TextOutput& out) {
    StartFound found;
    const std::string_view code = codeOf(block);
    const CodeWords words = readCodeWords(code);
    if (!words.has(GCode::G92)) {
        found.missing[0] = found.missing[1] = found.missing[2] = true;
        found.blockWaiting = true;
        return found;
    }
    for (int axis = 0; axis < 3; ++axis) {
        const std::size_t at = findFirstWord(code, kAxes[axis]);
        found.missing[axis] = at == std::string_view::npos;
        if (!found.missing[axis]) found.texts[axis] = std::string(scanValueText(code, at).text);
    }
    writeText(out, block.text());
    if (words.has(GCode::G90)) writeG91Line(block, out);  // else G90 would stay in force
    found.outputIncremental = words.has(GCode::G90) || words.has(GCode::G91);
    return found;
}
