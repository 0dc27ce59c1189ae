#include "conversion/cannedCycles.h"

#include <algorithm>
#include <string>
#include <vector>

#include "conversion/programFlow.h"
#include "coordinates/formatFixed.h"
#include "coordinates/wordRules.h"
#include "gcode/blockLanguage.h"
#include "gcode/blockText.h"
#include "gcode/codeWords.h"
#include "gcode/valueText.h"
#include "textio/textOutput.h"

namespace {

std::string_view codeOf(std::string_view text) {
    return text.substr(0, findCodeEnd(text));
}

bool endsRun(const CodeWords& words) {
    return words.motion && !isCannedCycle(*words.motion);
}

// Why a block of a run keeps the whole run and the rest of the program as read: a parameter, an
// expression, a code of the program's flow or a change of unit, which the conversion of a run
// cannot follow. None for a literal block.
KeptReason unfollowedIn(std::string_view code, CodeWords& words) {
    BlockLanguage language;
    std::string scratch;
    readBlockLanguage(code, language, scratch);
    if (!scratch.empty()) words = readCodeWords(scratch);
    if (language.literal() && !language.units) return KeptReason::None;
    return reasonOf(language);
}

// The word for `n`, written also when n is zero ("Z0.", "X0.0000"), with the source's decimals
// beyond three.
void writeLevelWord(TextOutput& out, char letter, double n, int fine, ConversionState& state) {
    char* text = reserveOutput(out, kWordTextSize);
    double written = 0.0;
    std::size_t length = formatWordValue(text, letter, n, true, state.decimalPoint, fine, written);
    if (length == 0) {  // zero: "X0." ("X0" without decimal points), "X0.0000"
        text[0] = letter;
        length = 1 + formatFixed(0.0, fine, text + 1);
        if (fine == 0 && state.decimalPoint) text[length++] = '.';
    }
    commitOutput(out, length);
    state.wordWritten = true;
}

// The R and Z of the run in force, as the source gives them (levels in the work system).
// The heights are those at the run's start.
struct CycleLevels : CycleHeights {
    int rFine = 0;
    bool hasZ = false;
    double z = 0.0;
    int zFine = 0;
};

// Whether a hole leaves Z at R rather than at the start height: always in G99; in G98 when R lies
// above the start height.
bool retractsToR(RetractMode retract, double r, double startZ) {
    return retract == RetractMode::RPlane || r > startZ;
}

double rWrittenFor(const CycleLevels& levels) {
    return levels.hasR ? levels.r - levels.startMachineZ : 0.0;
}

// One block of a run converted: G90 becomes G91, X and Y increments (zero ones written), R and Z
// as distances, I, J, K as arc words; then Z stands where the hole leaves it.
void convertCycleBlock(std::string& text, CycleLevels& levels, ConversionState& state,
                       BlockRecord& record, TextOutput& out) {
    scanBlock(text, record);
    const std::string_view code(text.data(), record.end);
    const CodeWords words = readCodeWords(code);
    updateModalState(words, state.modal);
    if (words.firstG90 != CodeWords::kNone) text[gUnitsDigitAt(code, words.firstG90)] = '1';
    state.distance = DistanceMode::Absolute;

    // The block's own R and Z first: Z is written from the R in force after the block.
    bool blockHasR = false;
    bool blockHasZ = false;
    const double rBefore = levels.r;
    for (const WordSpan& span : record.words) {
        const char letter = wordLetter(code[span.letter]);
        if (letter != 'R' && letter != 'Z') continue;
        const WordValue value = readWordValue(code, span.letter, state.decimalPoint);
        if (letter == 'R') {
            levels.hasR = blockHasR = true;
            levels.r = value.value;
            levels.rFine = fineDecimals(value.decimals);
        } else {
            levels.hasZ = blockHasZ = true;
            levels.z = value.value;
            levels.zFine = fineDecimals(value.decimals);
        }
    }
    // The number the R text written for the run stands for: the R plane the control holds, also in
    // the blocks that write no R of their own.
    const double rWritten = rWrittenFor(levels);
    double rWrittenValue = 0.0;
    if (levels.hasR) {
        char probe[kWordTextSize];
        formatWordValue(probe, 'R', rWritten, true, state.decimalPoint, levels.rFine,
                        rWrittenValue);
    }

    std::size_t from = 0;
    bool hole = false;
    for (const WordSpan& span : record.words) {
        writeText(out, code.substr(from, span.letter - from));
        const char letter = wordLetter(code[span.letter]);
        std::size_t last = span.last;
        if (letter == 'X' || letter == 'Y') {
            hole = true;
            char* word = reserveOutput(out, kWordTextSize);
            const ConvertedWord converted = convertCoordinateWordAt(code, span.letter, state, word);
            commitOutput(out, converted.length);
            if (converted.length == 0) writeLevelWord(out, code[span.letter], 0.0, 0, state);
            last = converted.last;
        } else if (letter == 'R') {
            writeLevelWord(out, code[span.letter], rWritten, levels.rFine, state);
            if (!blockHasZ && levels.hasZ && levels.r != rBefore) {
                writeText(out, " ");
                writeLevelWord(out, code[span.letter] == 'r' ? 'z' : 'Z',
                               levels.z - (levels.startMachineZ + rWrittenValue), levels.zFine,
                               state);
            }
        } else if (letter == 'Z') {
            hole = true;
            writeLevelWord(out, code[span.letter],
                           levels.z - (levels.startMachineZ + rWrittenValue), levels.zFine, state);
        } else {
            char* word = reserveOutput(out, kWordTextSize);
            const ConvertedWord converted = convertArcWordAt(code, span.letter, state, word);
            commitOutput(out, converted.length);
            last = converted.last;
        }
        from = last + 1;
    }
    writeText(out, std::string_view(text).substr(from));

    if (!hole) return;
    // The hole leaves Z at R (G99), or at the higher of the start height and R (G98).
    const double r = levels.hasR ? levels.r : levels.startZ;
    const bool toR = retractsToR(state.modal.retract, r, levels.startZ);
    state.current.z = toR ? r : levels.startZ;
    state.machine.z = toR ? levels.startMachineZ + rWrittenValue : levels.startMachineZ;
}

// The holes a block of a run makes at each X and Y: its L (repeats), 1 without one, none with L0.
// L counts holes: it is never read in thousandths.
long repeatsOf(std::string_view code, const CodeWords& words) {
    if (words.lWord == CodeWords::kNone) return 1;
    const double value = readWordValue(code, words.lWord, false).value;
    if (!(value >= 0.0)) return 1;
    return value > 9999.0 ? 9999 : static_cast<long>(value + 0.5);
}

// A run copied as it stands, its positions taken as a control takes them: in G90 a block's X and
// Y are where the holes stand; in G91 each of its L holes moves on by them ("G91 X5. L3" ends 15
// further on). The R in force, its own or an earlier block's, is a level in G90 and a distance
// from the start height in G91. Z after each hole as above.
void trackCopiedBlock(std::string_view text, CycleLevels& levels, ConversionState& state,
                      BlockRecord& record) {
    scanBlock(text, record);
    const std::string_view code = text.substr(0, record.end);
    const CodeWords words = readCodeWords(code);
    updateModalState(words, state.modal);
    state.distance = ownDistanceMode(words, state.distance);
    const bool incremental = state.distance == DistanceMode::Incremental;
    const long repeats = repeatsOf(code, words);
    bool hole = false;
    for (const WordSpan& span : record.words) {
        const char letter = wordLetter(code[span.letter]);
        const int axis = axisIndexOf(letter);
        if (axis > 2) {  // another axis turns or moves once or with every hole: not followed
            state.known.set(axis, !incremental && repeats == 1);
            state.current.axis(axis) = state.machine.axis(axis) =
                readWordValue(code, span.letter, state.decimalPoint).value;
            continue;
        }
        if (letter != 'X' && letter != 'Y' && letter != 'Z' && letter != 'R') continue;
        const double value = readWordValue(code, span.letter, state.decimalPoint).value;
        if (letter == 'R') {
            levels.hasR = true;
            levels.r = value;
        } else if (letter == 'Z') {
            hole = true;
        } else if (incremental) {
            hole = true;
            const double move = value * static_cast<double>(repeats);
            state.current.axis(letter) += move;
            state.machine.axis(letter) += move;
        } else {
            hole = true;
            state.current.axis(letter) = state.machine.axis(letter) = value;
            state.known.set(letter, true);
        }
    }
    if (!hole || repeats == 0) return;
    const double r = !levels.hasR  ? levels.startZ
                     : incremental ? levels.startZ + levels.r
                                   : levels.r;
    // Without a known start height only G99 tells where the hole ends.
    const bool toR = state.known.axis(2) ? retractsToR(state.modal.retract, r, levels.startZ)
                                         : state.modal.retract == RetractMode::RPlane;
    if (toR) {
        state.current.z = state.machine.z = r;
        state.known.set(2, true);
    } else if (state.known.axis(2)) {
        state.current.z = state.machine.z = levels.startZ;
    }
}

}  // namespace

bool mayStartCycleRun(std::string_view text) {
    // Most blocks hold no G word or one or two: each letter is found with one library search.
    for (const char letter : {'G', 'g'}) {
        for (std::size_t i = text.find(letter); i != std::string_view::npos && i + 1 < text.size();
             i = text.find(letter, i + 1)) {
            std::size_t digit = i + 1;
            while (digit < text.size() && text[digit] == '0')
                ++digit;
            if (digit < text.size() && (text[digit] == '7' || text[digit] == '8')) return true;
        }
    }
    return false;
}

bool startsCycleRun(std::string_view text, const ConversionState& state) {
    const CodeWords words = readCodeWords(codeOf(text));
    return words.motion && isCannedCycle(*words.motion) &&
           ownDistanceMode(words, state.distance) == DistanceMode::Absolute;
}

bool convertCycleRun(TextInput& in, TextOutput& out, Block& block, ConversionState& state,
                     BlockRecord& record, ReadResult& read) {
    std::vector<std::string> run{std::string(block.text())};
    std::vector<long> lines{static_cast<long>(in.blocksRead)};
    // Repeats (L) and G91 blocks are copied as they stand: the run is written by its absolute
    // meaning only when every block has one.
    const auto copiedOnly = [](const CodeWords& words) {
        bool otherAxis = false;
        for (int a = 3; a < kAxisCount; ++a)
            otherAxis = otherAxis || words.names(a);
        return words.lWord != CodeWords::kNone || words.has(GCode::G91) || otherAxis;
    };
    CodeWords first = readCodeWords(codeOf(block.text()));
    KeptReason unfollowed = unfollowedIn(codeOf(block.text()), first);
    bool copied = copiedOnly(first);
    bool ended = false;
    while ((read = readBlock(in, block)) == ReadResult::Block) {
        CodeWords words = readCodeWords(codeOf(block.text()));
        const KeptReason reason = unfollowedIn(codeOf(block.text()), words);
        if (endsRun(words)) {
            ended = true;
            break;
        }
        if (unfollowed == KeptReason::None) unfollowed = reason;
        copied = copied || copiedOnly(words);
        run.emplace_back(block.text());
        lines.push_back(static_cast<long>(in.blocksRead));
    }

    if (unfollowed != KeptReason::None) {
        // The run, and every block after it, as read: the output is its source from here on.
        const long endLine = state.flow.line;
        for (std::size_t i = 0; i < run.size(); ++i) {
            state.flow.line = lines[i];
            const Block copy{run[i].data(), run[i].size()};
            if (i == 0) {
                copyTheRest(copy, unfollowed, state, out);
            } else {
                followProgramFlow(copy, state, out);  // copied as read: the rest is
            }
        }
        state.flow.line = endLine;
        return ended;
    }

    CycleLevels levels;
    levels.startZ = state.current.z;
    levels.startMachineZ = state.machine.z;
    const bool convert = state.known.covers(AxisKnown::kStartAxes) && !copied;
    if (convert) {
        // R and Z mean distances only to a control in G91: the run's first block selects it when
        // its G90 becomes G91, else a line of its own does.
        const bool selectsG91 = readCodeWords(codeOf(run.front())).has(GCode::G90);
        if (state.output != DistanceMode::Incremental && !selectsG91) writeText(out, "G91\n");
        state.output = DistanceMode::Incremental;
        for (std::string& text : run) {
            state.wordWritten = false;
            if (text.size() > 1) convertCycleBlock(text, levels, state, record, out);
        }
    } else {
        if (!readCodeWords(codeOf(run.front())).has(GCode::G90) && !controlInG90(state)) {
            writeText(out, "G90\n");
        }
        state.output = DistanceMode::Absolute;
        state.distance = DistanceMode::Absolute;
        for (const std::string& text : run) {
            if (text.size() > 1) writeText(out, text);
            trackCopiedBlock(text, levels, state, record);
        }
        // The blocks are copied as they stand, so the control is in the mode the source is in.
        state.output = state.distance;
        if (ended && state.output != DistanceMode::Incremental) {
            writeLineToTakeBack(out, "G91\n");
            state.output = DistanceMode::Incremental;
        }
    }
    return ended;
}

void trackIncrementalCycleBlock(std::string_view code, const BlockRecord& record,
                                const CodeWords& words, const double written[2], bool entered,
                                const Position& before, const Position& machineBefore,
                                ConversionState& state) {
    CycleHeights& cycle = state.cycle91;
    if (entered) cycle = {before.z, machineBefore.z, false, 0.0};
    const long repeats = repeatsOf(code, words);
    const double more = static_cast<double>(repeats - 1);
    for (const WordSpan& span : record.words) {
        const char letter = wordLetter(code[span.letter]);
        if (axisIndexOf(letter) > 2 && repeats != 1) state.known.set(letter, false);
        if (letter != 'X' && letter != 'Y' && letter != 'R') continue;
        const double value = readWordValue(code, span.letter, state.decimalPoint).value;
        if (letter == 'R') {
            cycle.hasR = true;
            cycle.r = value;
        } else if (words.axes[letter == 'X' ? 0 : 1] == span.letter) {  // the word that counts
            state.current.axis(letter) += more * value;
            state.machine.axis(letter) += more * written[letter == 'X' ? 0 : 1];
        }
    }
    if (!words.namesAnyAxis()) return;
    // Z words are the hole's depth, not a move: the hole leaves Z at R or the start height.
    state.current.z = before.z;
    state.machine.z = machineBefore.z;
    if (repeats == 0 || !state.known.axis(2)) return;
    const double r = cycle.hasR ? cycle.r : 0.0;
    const double up = retractsToR(state.modal.retract, r, 0.0) ? r : 0.0;
    state.current.z = cycle.startZ + up;
    state.machine.z = cycle.startMachineZ + up;
}
