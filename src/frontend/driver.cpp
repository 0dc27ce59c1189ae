/*
 * Drives one run of the converter through fixed phases over a shared RunState, which holds the
 * console, both files, the current block and the conversion state. Options, help and version come
 * first, then the "-s" value, the input file and the output file. convertFiles reads the first
 * block, sets decimal-point mode, takes the start point and runs the block loop. When the flow
 * state reports a jump back, both files are rewound and the program is copied whole. Each phase
 * returns a Status, and anything other than Ok stops the later phases.
 */
#include "frontend/driver.h"

#include <cstdio>
#include <iterator>

#include "conversion/blockLoop.h"
#include "coordinates/startPoint.h"
#include "coordinates/wordRules.h"
#include "frontend/console.h"
#include "frontend/fileNames.h"
#include "frontend/helpScreen.h"
#include "frontend/options.h"
#include "gcode/startOption.h"
#include "textio/textInput.h"
#include "textio/textOutput.h"

namespace {

constexpr char kDecimalPointQuestion[] = "\nIs your input ABS_FILE with the decimal-point? (Y/N): ";
constexpr char kBadStartOption[] = "ERROR: -s needs a value of the form x,y,z\n";
constexpr char kPlacementWarning[] =
    "Warning:in input file the location of G92/G90/G91 maybe wrong!\n";
constexpr char kNoStartPoint[] = "ERROR: no start point given\n";
constexpr char kCannotCopyWhole[] =
    " jumps back to blocks already converted, and cannot be read again to be copied whole\n";
constexpr const char* kStartPrompts[3] = {
    "\nINPUT START-X: ", "\nINPUT START-Y: ", "\nINPUT START-Z: "};

// What each reason for keeping blocks as read is called in the note on standard error.
constexpr const char* kKeptReasons[] = {
    "",
    "first positions of axes beyond X, Y and Z",
    "parameters in axis words",
    "parameters beside axis words",
    "positions after a change of unit",
    "loops",
    "branches and jumps",
    "subprogram bodies",
    "subprogram calls",
    "blocks after a call or stretch that may change the distance mode",
    "a program that jumps back to blocks already passed, copied whole",
};
// Keeps the names in step with KeptReason; entry 0 is empty because reason 0 is never reported.
static_assert(std::size(kKeptReasons) == static_cast<std::size_t>(KeptReason::Count));

// One line on standard error for each reason that kept blocks as read:
//   "kovren: 14 blocks kept absolute: parameters in axis words, first at line 3"
void noteKeptBlocks(RunState& run) {
    const FlowState& flow = run.state.flow;
    for (std::size_t reason = 1; reason < flow.kept.size(); ++reason) {
        const KeptCount& count = flow.kept[reason];
        if (count.blocks == 0) continue;
        // 1 block prints "block", and 14 print "blocks".
        std::fprintf(run.console.err, "kovren: %ld block%s kept absolute: %s, first at line %ld\n",
                     count.blocks, count.blocks == 1 ? "" : "s", kKeptReasons[reason],
                     count.firstLine);
    }
    // Flushed so the note shows even if the process stops soon after.
    std::fflush(run.console.err);
}

Status readFailed(RunState& run) {
    showText(run.console, "ERROR: can't read " + run.inputName + "\n");
    return Status::Failed;
}

// The -s value split into the three start texts; a missing value or one with fewer than two
// commas fails before any file is touched.
Status takeStartOption(int argc, const char* const* argv, RunState& run) {
    const int at = run.options.startPointPos;
    std::optional<std::array<std::string, 3>> texts;
    // A "-s" given as the last argument has no value and fails here, like a malformed one.
    if (at + 1 < argc) texts = splitStartOption(argv[at + 1]);
    if (!texts) {
        showText(run.console, kBadStartOption);
        return Status::Failed;
    }
    for (int axis = 0; axis < 3; ++axis)
        run.startTexts[axis] = std::move((*texts)[axis]);
    return Status::Ok;
}

// Asks for one start text; standard input that ends first stops the run.
Status askStartAxis(RunState& run, int axis) {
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

Status readStartPoint(RunState& run, bool& blockWaiting) {
    // copyHeader also brings run.state.modal up to date from the header's G words.
    switch (copyHeader(run.input, run.output, run.block, run.state.modal)) {
        case HeaderEnd::ModeBlock:
            break;
        case HeaderEnd::PlacementWarning:
            showText(run.console, kPlacementWarning);
            // The header lines already copied stay in the output, which closeFiles still closes.
            return Status::Failed;
        case HeaderEnd::NoModeBlock:
            return Status::Failed;
        case HeaderEnd::ReadError:
            return readFailed(run);
    }
    StartFound found = takeModeBlockStart(run.block, run.output);
    blockWaiting = found.blockWaiting;
    // Later blocks must know the control is left in G91 by the written mode block.
    if (found.outputIncremental) run.state.output = DistanceMode::Incremental;
    for (int axis = 0; axis < 3; ++axis) {
        if (!found.missing[axis]) {
            run.startTexts[axis] = std::move(found.texts[axis]);
        } else if (Status s = askStartAxis(run, axis); s != Status::Ok) {
            return s;
        }
    }
    // Scaled only once all three texts are known, with the decimal-point mode set earlier.
    scaleStartPoint(run.startTexts, run.state);
    return Status::Ok;
}

Status readFirstBlock(RunState& run) {
    const ReadResult read = readBlock(run.input, run.block);
    if (read == ReadResult::Error) return readFailed(run);
    // An input with no block stops without a message.
    if (read == ReadResult::End) return Status::Failed;
    return Status::Ok;
}

void askDecimalPoint(RunState& run) {
    // "-d" is checked first, so it wins when both options are given.
    if (run.options.decimalPointPos != 0) {
        run.state.decimalPoint = true;
    } else if (run.options.noDecimalPointPos != 0) {
        run.state.decimalPoint = false;
    } else {
        showText(run.console, kDecimalPointQuestion);
        // The end of standard input gives an empty answer, which means decimal-point mode is off;
        // "yes", "Y" or even "ny" turn it on.
        const std::string answer = readToken(run.console).value_or(std::string());
        run.state.decimalPoint = answer.find_first_of("yY") != std::string::npos;
    }
}

Status runKovren(int argc, const char* const* argv, RunState& run) {
    run.options = scanOptions(argc, argv);
    // Help and version return Done before any file is opened.
    if (run.options.helpPos != 0) {
        printHelp(run.console);
        return Status::Done;
    }
    if (asksForVersion(argc, argv)) {
        printVersion(run.console);
        return Status::Done;
    }
    // Taken before the files are opened, so a bad value touches no file.
    if (run.options.startPointPos != 0) {
        if (Status s = takeStartOption(argc, argv, run); s != Status::Ok) return s;
    }
    if (Status s = openInputFile(argc, argv, run); s != Status::Ok) return s;
    if (Status s = openOutputFile(argc, argv, run); s != Status::Ok) return s;
    // A failure leaves the files open; closeFiles closes them afterwards.
    return convertFiles(run);
}

Status convertFiles(RunState& run) {
    // Read before the decimal-point question, so an empty input stops without asking it.
    if (Status s = readFirstBlock(run); s != Status::Ok) return s;
    askDecimalPoint(run);
    // With "-s" the first block stays unwritten and the block loop converts it first;
    // readStartPoint may clear this once it writes the mode block.
    bool blockWaiting = true;  // the block read last is not yet written
    if (run.options.startPointPos != 0) {
        // With "-s" there is no header pass: the first block, header or not, goes to the block
        // loop.
        scaleStartPoint(run.startTexts, run.state);
    } else if (Status s = readStartPoint(run, blockWaiting); s != Status::Ok) {
        return s;
    }
    if (convertBlocks(run.input, run.output, run.block, run.state, blockWaiting) ==
        ReadResult::Error) {
        return readFailed(run);
    }
    if (run.state.flow.mustCopyWhole()) {
        // A jump back would run blocks again that were written as increments: the program is
        // written anew, as it reads.
        if (!rewindTextInput(run.input) || !rewindTextOutput(run.output)) {
            showText(run.console, "ERROR: " + run.inputName + kCannotCopyWhole);
            return Status::Failed;
        }
        // The whole program is written again from the start of both files, replacing the converted
        // text.
        if (copyWholeProgram(run.input, run.output, run.block, run.state) == ReadResult::Error) {
            return readFailed(run);
        }
    }
    // Kept blocks are reported whether or not the program was copied whole.
    noteKeptBlocks(run);
    return Status::Ok;
}

Status closeFiles(RunState& run, Status status) {
    closeTextInput(run.input);
    // The output was never opened, so there is nothing to close or report.
    if (run.output.file == nullptr) return status;
    if (!closeTextOutput(run.output)) {
        showText(run.console, "ERROR: can't write " + run.outputName + "\n");
        // Only an otherwise successful run becomes CloseFailed, so an earlier failure's status is
        // the one returned.
        if (status == Status::Ok) return Status::CloseFailed;
    }
    return status;
}
