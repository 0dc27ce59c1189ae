#include "conversion/programFlow.h"

#include <string>
#include <string_view>

#include "conversion/frameBlocks.h"
#include "gcode/blockText.h"
#include "gcode/valueText.h"
#include "textio/textOutput.h"

namespace {

// A name as its calls and bodies give it: a number without its leading zeros ("O0010" and
// "M98 P10" name one body), an O-word's name in lower case.
std::string bodyName(const std::string& name) {
    if (name.empty() || name[0] == '<') return name;
    const std::size_t first = name.find_first_not_of('0');
    return first == std::string::npos ? "0" : name.substr(first);
}

void copyAsRead(const Block& block, TextOutput& out) {
    if (block.size > 1) writeText(out, block.text());  // an empty line is dropped, as always
}

// Whether two modal states may leave a control reading the next blocks differently: the plane,
// the arc centres, a canned cycle or not, the tool length, the work system, cutter compensation
// and the cycle's retract. G0 against G1 (or G2, G3) changes no position the conversion writes.
bool modalDiffers(const ModalState& a, const ModalState& b) {
    const bool cycleA = a.motion == MotionMode::Cycle;
    const bool cycleB = b.motion == MotionMode::Cycle;
    return cycleA != cycleB || a.plane != b.plane || a.arcCentres != b.arcCentres ||
           a.toolLength != b.toolLength || a.workSystem != b.workSystem ||
           a.compensation != b.compensation || a.retract != b.retract;
}

// Whether a block's literal codes set anything a body could leave changed for its caller.
bool setsModalCodes(const CodeWords& words) {
    return words.distance || words.plane || words.retract || words.compensation ||
           words.toolLength || words.arcCentres || words.workSystem ||
           (words.motion && isCannedCycle(*words.motion)) || words.has(GCode::G20) ||
           words.has(GCode::G21);
}

const BodyFacts* findBody(const FlowState& flow, const std::string& name) {
    const std::string wanted = bodyName(name);
    for (const BodyFacts& body : flow.bodies) {
        if (body.name == wanted) return &body;
    }
    return nullptr;
}

// Whether a call of `name` leaves the control as it found it: its body is read and changes
// neither the distance mode nor a modal code.
bool callKeepsModes(const FlowState& flow, const std::string& name) {
    const BodyFacts* body = name.empty() ? nullptr : findBody(flow, name);
    return body != nullptr && !body->changes;
}

long labelNumber(const std::string& text) {
    long value = 0;
    for (char c : text) {
        if (value < 100000000) value = value * 10 + (c - '0');
    }
    return value;
}

bool namesAnAxis(const CodeWords& words, const BlockLanguage& language) {
    return words.namesAnyAxis() || language.computedAxes != 0;
}

// Starts a stretch copied as read with the block that opens it.
void openStretch(const Block& block, OpenStretch opened, KeptReason reason, ConversionState& state,
                 TextOutput& out) {
    FlowState& flow = state.flow;
    flow.stretchReason = reason;
    flow.stretchBody = opened.body;
    flow.stretchChanges = false;
    flow.stretchModal = state.modal;
    flow.stretchUnits = false;
    if (!opened.body) selectOutputMode(state.distance, state, out);
    if (!opened.name.empty() || opened.keyword != 0 || opened.modalCall) {
        flow.open.push_back(std::move(opened));
    }
    copyAsRead(block, out);
    countKept(reason, state);
}

// Ends the stretch once its last opening word is closed.
void closeStretch(ConversionState& state, DistanceMode entry, const std::string& bodyNamed) {
    FlowState& flow = state.flow;
    if (flow.stretchBody) {
        flow.bodies.push_back({bodyName(bodyNamed), flow.stretchChanges});
        return;
    }
    loseAllAxes(flow.stretchReason, state);
    if (flow.stretchUnits) flow.units = 0;
    if (flow.stretchChanges || modalDiffers(flow.stretchModal, state.modal)) {
        flow.rest = true;
        flow.restReason = KeptReason::Unfollowed;
        return;
    }
    state.distance = entry;
    state.output = entry;
}

// Pops the opening word `language` closes; false when no open stretch matches it.
bool closeOpenWord(FlowState& flow, const BlockLanguage& language, bool fanuc) {
    for (std::size_t i = flow.open.size(); i-- > 0;) {
        const OpenStretch& o = flow.open[i];
        if (o.fanuc == fanuc && !o.body && !o.modalCall && o.name == language.name) {
            flow.open.resize(i);
            return true;
        }
    }
    return false;
}

// A block inside the stretch being copied: written as read, and what it opens or closes followed.
void copyInStretch(const Block& block, const BlockLanguage& language, const CodeWords& words,
                   ConversionState& state, TextOutput& out) {
    FlowState& flow = state.flow;
    copyAsRead(block, out);
    countKept(flow.stretchReason, state);
    const DistanceMode entry = state.distance;
    if (language.computedCode || words.distance || (flow.stretchBody && setsModalCodes(words))) {
        flow.stretchChanges = true;
    }
    if (words.distance) flow.stretchChanges = true;
    if (language.units) flow.stretchUnits = true;
    updateModalState(words, flow.stretchModal);
    const std::string bodyNamed = flow.open.empty() ? std::string() : flow.open.front().name;
    switch (language.flow) {
        case FlowWord::Open: {
            const bool fanuc = language.keyword == OKeyword::None;
            const bool endsDo = language.keyword == OKeyword::While && !flow.open.empty() &&
                                flow.open.back().keyword == static_cast<int>(OKeyword::Do) &&
                                flow.open.back().name == language.name;
            if (endsDo) {
                flow.open.pop_back();
            } else {
                flow.open.push_back({language.name, static_cast<int>(language.keyword), fanuc});
            }
            break;
        }
        case FlowWord::Close:
            if (!closeOpenWord(flow, language, language.keyword == OKeyword::None)) {
                flow.stretchChanges = true;
            }
            break;
        case FlowWord::SubEnd: {
            // "o100 endsub" ends the body of that name; M99 the Fanuc-style body it stands in.
            bool ended = false;
            for (std::size_t i = flow.open.size(); i-- > 0 && !ended;) {
                const OpenStretch& o = flow.open[i];
                const bool matches = language.keyword == OKeyword::EndSub
                                         ? o.body && !o.fanuc && o.name == language.name
                                         : o.body && o.fanuc;
                if (matches) {
                    flow.open.resize(i);
                    ended = true;
                }
            }
            if (!ended) flow.stretchChanges = true;
            break;
        }
        case FlowWord::ModalCallEnd:
            if (!flow.open.empty() && flow.open.back().modalCall) flow.open.pop_back();
            break;
        case FlowWord::Call:
            if (!callKeepsModes(flow, language.name)) flow.stretchChanges = true;
            break;
        case FlowWord::Jump:
            // Out of a loop or branch, a jump may go back to a block already converted.
            if (!flow.stretchBody) flow.jumpsBack = true;
            flow.stretchChanges = true;
            break;
        case FlowWord::SubStart:
        case FlowWord::ProgramNumber:
        case FlowWord::ModalCall:
            flow.stretchChanges = true;
            break;
        case FlowWord::None:
        case FlowWord::Return:
        case FlowWord::Middle:
        case FlowWord::LoopExit:
        case FlowWord::Conditional:
            break;
    }
    if (flow.open.empty() && flow.jumpTarget.empty()) closeStretch(state, entry, bodyNamed);
}

// A block with a parameter or an expression outside a stretch, and no code of the program's flow:
// written as read in its own distance mode. Axes with literal words take their values (Absolute)
// or move by them (Incremental); axes given by parameters are lost, and so are those the block's
// frame codes lose.
void writeAsRead(const Block& block, std::string_view code, const CodeWords& words,
                 const BlockLanguage& language, ConversionState& state, TextOutput& out) {
    const DistanceMode own = ownDistanceMode(words, state.distance);
    const bool axes = namesAnAxis(words, language);
    if (axes && !words.distance) selectOutputMode(own, state, out);
    copyAsRead(block, out);
    if (axes) {
        const bool computed = language.computedAxes != 0 || language.computedOther;
        countKept(computed ? KeptReason::Parameters : KeptReason::Expressions, state);
    }
    if (words.distance) {
        state.output =
            *words.distance == GCode::G91 ? DistanceMode::Incremental : DistanceMode::Absolute;
        state.flow.wroteAbsolute = true;
    }
    const ModalState before = state.modal;
    updateModalState(words, state.modal);
    state.distance = own;
    const FrameLoss loss = frameLossOf(code, words, before, own);
    for (int a = 0; a < kAxisCount; ++a) {
        if (!words.names(a) && (language.computedAxes >> a & 1u) == 0) continue;
        const bool lost = (language.computedAxes >> a & 1u) != 0 ||
                          loss.lost[static_cast<std::size_t>(a)] || words.has(GCode::G92) ||
                          words.has(GCode::G28) || words.has(GCode::G30) || words.has(GCode::G53) ||
                          words.has(GCode::G10) ||
                          (own == DistanceMode::Incremental && !state.known.axis(a));
        if (lost) {
            state.known.set(a, false);
            state.flow.lostBy[static_cast<std::size_t>(a)] = KeptReason::Parameters;
            state.machine.axis(a) = state.current.axis(a);
            continue;
        }
        const double v =
            readWordValue(code, words.axes[static_cast<std::size_t>(a)], state.decimalPoint).value;
        if (own == DistanceMode::Incremental) {
            state.current.axis(a) += v;
            state.machine.axis(a) += v;
        } else {
            state.current.axis(a) = state.machine.axis(a) = v;
            state.known.set(a, true);
        }
    }
    for (int a = 0; a < kAxisCount; ++a) {
        if (loss.lost[static_cast<std::size_t>(a)]) state.known.set(a, false);
    }
    // A hole of a canned cycle leaves Z where no literal word says.
    if (state.modal.motion == MotionMode::Cycle && axes) {
        state.known.set(2, false);
        state.flow.lostBy[2] = KeptReason::Parameters;
    }
}

// A G20 or G21 that changes the unit in force, or the first one after the tool has moved (the
// unit before it is not known), makes every axis unknown: the next absolute word of each is
// written as read and anchors it in the new unit.
void noteUnits(const CodeWords& words, ConversionState& state) {
    const int units = words.has(GCode::G20) ? 20 : words.has(GCode::G21) ? 21 : 0;
    if (units == 0) return;
    FlowState& flow = state.flow;
    if (flow.units != units && (flow.units != 0 || flow.moved)) {
        loseAllAxes(KeptReason::UnitChange, state);
    }
    flow.units = units;
}

// A block with a code of the program's flow, outside any stretch.
void takeFlowBlock(const Block& block, const BlockLanguage& language, const CodeWords& words,
                   ConversionState& state, TextOutput& out) {
    FlowState& flow = state.flow;
    switch (language.flow) {
        case FlowWord::SubStart:
            openStretch(block, {language.name, static_cast<int>(language.keyword), false, true},
                        KeptReason::Bodies, state, out);
            return;
        case FlowWord::ProgramNumber:  // after the main program: a subprogram's body
            openStretch(block, {language.name, 0, true, true}, KeptReason::Bodies, state, out);
            return;
        case FlowWord::Open: {
            const bool loop = language.keyword != OKeyword::If;
            openStretch(block,
                        {language.name, static_cast<int>(language.keyword),
                         language.keyword == OKeyword::None},
                        loop ? KeptReason::Loops : KeptReason::Branches, state, out);
            return;
        }
        case FlowWord::Jump:
            if (language.name.empty()) {  // a target given by a parameter may lie behind
                flow.jumpsBack = true;
                copyTheRest(block, KeptReason::Branches, state, out);
                return;
            }
            flow.jumpTarget = language.name;
            openStretch(block, {}, KeptReason::Branches, state, out);
            return;
        case FlowWord::Call:
            selectOutputMode(state.distance, state, out);
            copyAsRead(block, out);
            countKept(KeptReason::Calls, state);
            loseAllAxes(KeptReason::Calls, state);
            if (language.mCode == 97) {  // its body starts at a label, which must lie ahead
                if (language.name.empty())
                    flow.jumpsBack = true;
                else
                    flow.laterLabels.push_back(labelNumber(language.name));
            }
            if (!callKeepsModes(flow, language.name)) {
                flow.rest = true;
                flow.restReason = KeptReason::Unfollowed;
            }
            return;
        case FlowWord::ModalCall:
            if (!callKeepsModes(flow, language.name)) {
                copyTheRest(block, KeptReason::Calls, state, out);
                return;
            }
            openStretch(block, {language.name, 0, false, false, true}, KeptReason::Calls, state,
                        out);
            return;
        case FlowWord::Conditional: {
            if (namesAnAxis(words, language)) selectOutputMode(state.distance, state, out);
            copyAsRead(block, out);
            if (namesAnAxis(words, language)) {
                countKept(KeptReason::Branches, state);
                for (int a = 0; a < kAxisCount; ++a) {
                    if (words.names(a) || (language.computedAxes >> a & 1u) != 0) {
                        state.known.set(a, false);
                        flow.lostBy[static_cast<std::size_t>(a)] = KeptReason::Branches;
                    }
                }
            }
            if (words.distance || language.computedCode || setsModalCodes(words)) {
                flow.rest = true;
                flow.restReason = KeptReason::Unfollowed;
            }
            return;
        }
        case FlowWord::SubEnd:
        case FlowWord::Return:
        case FlowWord::Middle:
        case FlowWord::Close:
        case FlowWord::LoopExit:
        case FlowWord::ModalCallEnd:
        case FlowWord::None:
            copyTheRest(block, KeptReason::Unfollowed, state, out);
            return;
    }
}

// Notes that a label an M97 calls has come, after the call.
void passLabel(const Block& block, FlowState& flow) {
    BlockLanguage language;
    std::string scratch;
    readBlockLanguage(std::string_view(block.data, findCodeEnd(block.text())), language, scratch);
    if (language.label < 0) return;
    for (std::size_t i = 0; i < flow.laterLabels.size(); ++i) {
        if (flow.laterLabels[i] == language.label) {
            flow.laterLabels.erase(flow.laterLabels.begin() + static_cast<long>(i));
            return;
        }
    }
}

// The block's words, read with every expression blanked out.
CodeWords literalWordsOf(std::string_view code, const std::string& scratch) {
    return readCodeWords(scratch.empty() ? code : std::string_view(scratch));
}

}  // namespace

void countKept(KeptReason reason, ConversionState& state) {
    KeptCount& count = state.flow.kept[static_cast<std::size_t>(reason)];
    if (count.blocks++ == 0) count.firstLine = state.flow.line;
}

void loseAllAxes(KeptReason reason, ConversionState& state) {
    state.known.loseAll();
    state.flow.lostBy.fill(reason);
    // No rounding is carried past what the conversion cannot follow: a position it does not know
    // (or knows in another unit) has nothing to make up for.
    state.machine = state.current;
}

void selectOutputMode(DistanceMode mode, ConversionState& state, TextOutput& out) {
    if (mode == DistanceMode::Absolute) state.flow.wroteAbsolute = true;
    if (state.output == mode) return;
    if (mode == DistanceMode::Absolute && takeBackLine(out)) {
        state.output = mode;
        return;
    }
    writeText(out, mode == DistanceMode::Absolute ? "G90\n" : "G91\n");
    state.output = mode;
}

void copyTheRest(const Block& block, KeptReason reason, ConversionState& state, TextOutput& out) {
    selectOutputMode(state.distance, state, out);
    state.flow.rest = true;
    state.flow.restReason = reason;
    copyAsRead(block, out);
    countKept(reason, state);
}

KeptReason reasonOf(const BlockLanguage& language) {
    switch (language.flow) {
        case FlowWord::Open:
            return language.keyword == OKeyword::If ? KeptReason::Branches : KeptReason::Loops;
        case FlowWord::Jump:
        case FlowWord::Conditional:
        case FlowWord::Middle:
            return KeptReason::Branches;
        case FlowWord::Call:
        case FlowWord::ModalCall:
            return KeptReason::Calls;
        case FlowWord::SubStart:
        case FlowWord::ProgramNumber:
            return KeptReason::Bodies;
        default:
            break;
    }
    if (language.computedAxes != 0 || language.computedOther) return KeptReason::Parameters;
    if (language.units) return KeptReason::UnitChange;
    return language.expression ? KeptReason::Expressions : KeptReason::Unfollowed;
}

bool followProgramFlow(const Block& block, ConversionState& state, TextOutput& out) {
    FlowState& flow = state.flow;
    if (flow.rest) {
        copyAsRead(block, out);
        countKept(flow.restReason, state);
        if (!flow.laterLabels.empty()) passLabel(block, flow);
        return true;
    }
    const std::string_view code(block.data, findCodeEnd(block.text()));
    bool axisLetter = false;
    if (!flow.copying() && flow.laterLabels.empty() && isPlainLiteral(code, axisLetter)) {
        flow.moved = flow.moved || axisLetter;
        return false;  // the common block: no parameter, flow, unit or end word can stand in it
    }
    BlockLanguage language;
    std::string scratch;
    readBlockLanguage(code, language, scratch);
    const CodeWords words = literalWordsOf(code, scratch);

    if (!flow.jumpTarget.empty() && flow.open.empty() && language.label >= 0 &&
        language.label == labelNumber(flow.jumpTarget)) {
        // The jump's target: both ways of reaching it meet here, the blocks between copied.
        flow.jumpTarget.clear();
        closeStretch(state, state.distance, std::string());
        if (flow.rest) {
            copyAsRead(block, out);
            countKept(flow.restReason, state);
            return true;
        }
    } else if (flow.copying()) {
        copyInStretch(block, language, words, state, out);
        return true;
    }

    if (language.literal()) {
        if (language.units) noteUnits(words, state);
        if (words.namesAnyAxis()) flow.moved = true;
        if (language.programEnd) flow.mainEnded = true;
        return false;
    }
    if (language.flow == FlowWord::ProgramNumber && !flow.mainEnded) {
        return false;  // the main program's own number, copied by the rules
    }
    if (language.flow == FlowWord::SubEnd && language.keyword == OKeyword::None &&
        flow.open.empty()) {
        // M99 in the main program: a Fanuc-style control runs it again from its start.
        flow.mainEnded = true;
        flow.jumpsBack = true;
        return false;
    }
    if (!flow.laterLabels.empty()) passLabel(block, flow);
    // A stretch, a call or a parameter in a canned cycle: the control holds the cycle's R and Z
    // as the conversion wrote them, which a block copied as read would take otherwise.
    if (state.modal.motion == MotionMode::Cycle || language.computedCode) {
        copyTheRest(block, language.computedCode ? KeptReason::Unfollowed : reasonOf(language),
                    state, out);
        return true;
    }
    if (language.flow == FlowWord::None) {
        if (language.units) noteUnits(words, state);
        writeAsRead(block, code, words, language, state, out);
        flow.moved = flow.moved || namesAnAxis(words, language);
        return true;
    }
    takeFlowBlock(block, language, words, state, out);
    return true;
}
