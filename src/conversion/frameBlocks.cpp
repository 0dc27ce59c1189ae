#include "conversion/frameBlocks.h"

#include "conversion/programFlow.h"
#include "coordinates/modeLines.h"
#include "gcode/codeWords.h"
#include "gcode/valueText.h"
#include "textio/textOutput.h"

namespace {

// The plane's two axes: G17 X and Y, G18 Z and X, G19 Y and Z.
AxisSet planeAxes(Plane plane) {
    const PlaneLetters letters = planeLettersOf(plane);
    AxisSet axes{};
    for (const char letter : {letters.first, letters.second})
        axes[static_cast<std::size_t>(axisIndexOf(letter))] = true;
    return axes;
}

// The number of a G10's L word: "L2" is 2, whatever the decimal-point mode.
double lNumber(std::string_view code, const CodeWords& words) {
    if (words.lWord == CodeWords::kNone) return -1.0;
    return parseDecimal(scanValueText(code, words.lWord).text);
}

// Sets the axes the block names from their words: to their values in Absolute (lost axes left
// alone), by them in Incremental, in the tracked and the machine position alike.
void takeNamedAxes(std::string_view code, const CodeWords& words, const AxisSet& lost,
                   DistanceMode own, ConversionState& state) {
    for (int a = 0; a < kAxisCount; ++a) {
        if (!words.names(a)) continue;
        // An increment moves a lost axis all the same; a lost axis's position word is no place
        // in the program's coordinates.
        if (own == DistanceMode::Absolute && lost[static_cast<std::size_t>(a)]) continue;
        const WordValue word =
            readWordValue(code, words.axes[static_cast<std::size_t>(a)], state.decimalPoint);
        const double v = word.value;
        std::uint8_t& place = state.placeDecimals[static_cast<std::size_t>(a)];
        if (own == DistanceMode::Incremental) {
            state.current.axis(a) += v;
            state.machine.axis(a) += v;
            if (word.decimals > place) place = static_cast<std::uint8_t>(word.decimals);
        } else {
            state.current.axis(a) = v;
            state.machine.axis(a) = v;
            state.known.set(a, true);
            place = static_cast<std::uint8_t>(word.decimals);
        }
    }
}

}  // namespace

FrameLoss frameLossOf(std::string_view code, const CodeWords& words, const ModalState& before,
                      DistanceMode own) {
    FrameLoss loss;
    auto lose = [&loss](const AxisSet& axes) {
        loss.frame = true;
        for (std::size_t a = 0; a < axes.size(); ++a)
            loss.lost[a] = loss.lost[a] || axes[a];
    };
    AxisSet named{};
    AxisSet unnamed{};
    AxisSet all{};
    for (std::size_t a = 0; a < named.size(); ++a) {
        named[a] = words.names(static_cast<int>(a));
        unnamed[a] = !named[a];
        all[a] = true;
    }
    const AxisSet none{};
    const AxisSet namedOrAll = words.namesAnyAxis() ? named : all;
    const bool incremental = own == DistanceMode::Incremental;

    if (words.has(GCode::G28) || words.has(GCode::G30)) lose(namedOrAll);
    if (words.has(GCode::G53)) lose(named);
    if (words.has(GCode::G52)) lose(all);
    if (words.has(GCode::G10)) {
        const double l = lNumber(code, words);
        if (l == 2.0 || l == 20.0) lose(all);
    }
    if (words.has(GCode::G92_1) || words.has(GCode::G92_2) || words.has(GCode::G92_3)) {
        lose(namedOrAll);
    }
    if (words.has(GCode::G92)) lose(incremental ? named : none);
    if (words.has(GCode::G43) || words.has(GCode::G44) || words.has(GCode::G49)) {
        AxisSet z{};
        z[2] = !named[2] || incremental;
        lose(z);
    }
    if (words.has(GCode::G40) && before.compensation != CutterCompensation::Off) {
        AxisSet plane = planeAxes(before.plane);
        for (std::size_t a = 0; a < plane.size(); ++a)
            plane[a] = plane[a] && !named[a];
        lose(plane);
    }
    // G54.1 chooses its system by P: every one counts as a change.
    if (words.workSystem &&
        (*words.workSystem != before.workSystem || *words.workSystem == GCode::G54_1)) {
        lose(incremental ? all : unnamed);
    }
    return loss;
}

void writeFrameBlock(const Block& block, std::string_view code, const CodeWords& words,
                     const FrameLoss& loss, DistanceMode own, ConversionState& state,
                     TextOutput& out) {
    const bool ownG90 = own == DistanceMode::Absolute && words.has(GCode::G90);
    if (own == DistanceMode::Absolute && !words.distance && words.namesAnyAxis()) {
        if (!controlInG90(state)) writeText(out, "G90\n");
        writeText(out, block.text());
        writeG91Line(block, out);
        state.output = DistanceMode::Incremental;
    } else if (ownG90) {
        writeText(out, block.text());
        writeG91Line(block, out);
        state.output = DistanceMode::Incremental;
    } else {
        writeText(out, block.text());
        noteWrittenMode(words, state);
    }
    state.distance = own;
    // A machine-coordinate move in G90 takes both programs to the same place, and increments
    // after it start from there: no rounding from before it is carried over. After any other
    // frame block the tool stands where the written numbers put it, rounding and all.
    const bool sentToMachinePlace = words.has(GCode::G53) && own == DistanceMode::Absolute;
    for (int a = 0; a < kAxisCount; ++a) {
        if (!loss.lost[static_cast<std::size_t>(a)]) continue;
        state.known.set(a, false);
        state.flow.lostBy[static_cast<std::size_t>(a)] = KeptReason::None;
        if (sentToMachinePlace) state.machine.axis(a) = state.current.axis(a);
    }
    takeNamedAxes(code, words, loss.lost, own, state);
}

bool reanchorBlock(const Block& block, std::string_view code, const CodeWords& words,
                   DistanceMode own, ConversionState& state, TextOutput& out) {
    if (own != DistanceMode::Absolute) return false;
    bool unknown = false;
    KeptReason reason = KeptReason::None;  // why a named axis was lost, if not by a frame block
    for (int a = 0; a < kAxisCount; ++a) {
        if (!words.names(a) || state.known.axis(a)) continue;
        unknown = true;
        const KeptReason lostBy = state.flow.lostBy[static_cast<std::size_t>(a)];
        if (reason == KeptReason::None) reason = lostBy;
    }
    if (!unknown) return false;
    if (reason == KeptReason::None) {
        if (!words.has(GCode::G90) && !controlInG90(state)) writeText(out, "G90\n");
        writeText(out, block.text());
        writeG91Line(block, out);
        state.output = DistanceMode::Incremental;
    } else {
        // Lost by a parameter, a stretch, a call or a change of unit: the mode lines stay as few
        // as the blocks need, G91 coming before the next increment.
        countKept(reason, state);
        if (!words.has(GCode::G90)) selectOutputMode(DistanceMode::Absolute, state, out);
        writeText(out, block.text());
        state.output = DistanceMode::Absolute;
        state.flow.wroteAbsolute = true;
    }
    state.distance = DistanceMode::Absolute;
    takeNamedAxes(code, words, {}, own, state);
    for (int a = 0; a < kAxisCount; ++a) {
        if (words.names(a)) state.flow.lostBy[static_cast<std::size_t>(a)] = KeptReason::None;
    }
    return true;
}

void noteWrittenMode(const CodeWords& written, ConversionState& state) {
    if (written.distance) {
        state.output =
            *written.distance == GCode::G91 ? DistanceMode::Incremental : DistanceMode::Absolute;
    }
}
