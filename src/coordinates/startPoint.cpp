#include "coordinates/startPoint.h"

#include "coordinates/wordRules.h"
#include "frontend/console.h"
#include "gcode/valueText.h"
#include "textio/textInput.h"
#include "textio/textOutput.h"

namespace {

constexpr char kPlacementWarning[] =
    "Warning:in input file the location of G92/G90/G91 maybe wrong!\n";
constexpr char kNoStartPoint[] = "ERROR: no start point given\n";
constexpr const char* kStartPrompts[3] = {
    "\nINPUT START-X: ", "\nINPUT START-Y: ", "\nINPUT START-Z: "};
constexpr char kAxes[3] = {'X', 'Y', 'Z'};

std::string_view codeOf(const Block& block) {
    return std::string_view(block.data, findCodeEnd(block.text()));
}

// Writes "G91\n" after a copied block, on a line of its own.
void writeG91After(const Block& block, TextOutput& out) {
    if (!block.hasLineFeed()) writeText(out, "\n");
    writeText(out, "G91\n");
}

Status askAxis(RunState& run, int axis) {
    showText(run.console, kStartPrompts[axis]);
    std::optional<std::string> answer = readToken(run.console);
    if (!answer) {
        showText(run.console, kNoStartPoint);
        return Status::Failed;
    }
    run.startTexts[axis] = std::move(*answer);
    return Status::Ok;
}

}  // namespace

Status runPreamble(RunState& run) {
    for (;;) {
        const BlockCodes codes = findCodes(codeOf(run.block));
        if ((codes.g90 || codes.g91 || codes.g92) && run.block.data[0] != '(') return Status::Ok;
        if (codes.coordinate && !codes.parenthesis && !codes.returnOrData && !codes.workOffset) {
            showText(run.console, kPlacementWarning);
            return Status::Failed;
        }
        if (run.block.size > 1) writeText(run.output, run.block.text());
        if (codes.workOffset && codes.g90) writeG91After(run.block, run.output);

        const ReadResult read = readBlock(run.input, run.block);
        if (read == ReadResult::Error) {
            showText(run.console, "ERROR: can't read " + run.inputName + "\n");
            return Status::Failed;
        }
        if (read == ReadResult::End) return Status::Failed;  // no mode block: no message
    }
}

Status takeG92Start(RunState& run, const BlockCodes& codes) {
    run.state.mode = MotionMode::Absolute;
    const std::string_view code = codeOf(run.block);
    bool missing[3] = {};
    for (int axis = 0; axis < 3; ++axis) {
        const std::size_t at = code.find(kAxes[axis]);
        missing[axis] = at == std::string_view::npos;
        if (!missing[axis]) run.startTexts[axis] = std::string(scanValueText(code, at).text);
    }
    writeText(run.output, run.block.text());
    if (codes.g90) writeG91After(run.block, run.output);  // else G90 would stay in force
    for (int axis = 0; axis < 3; ++axis) {
        if (missing[axis]) {
            if (Status s = askAxis(run, axis); s != Status::Ok) return s;
        }
    }
    return Status::Ok;
}

Status askStartPoint(RunState& run) {
    run.state.mode = MotionMode::Pending;
    for (int axis = 0; axis < 3; ++axis) {
        if (Status s = askAxis(run, axis); s != Status::Ok) return s;
    }
    return Status::Ok;
}

Status readStartPoint(RunState& run) {
    if (Status s = runPreamble(run); s != Status::Ok) return s;
    const BlockCodes codes = findCodes(codeOf(run.block));
    const Status s = codes.g92 ? takeG92Start(run, codes) : askStartPoint(run);
    if (s != Status::Ok) return s;
    scaleStartPoint(run.startTexts, run.state);
    return Status::Ok;
}
