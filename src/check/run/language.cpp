#include "check/run/language.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

#include "check/machine/controlCodes.h"
#include "check/run/expression.h"
#include "gcode/modalGroups.h"
#include "textio/textInput.h"

namespace {

bool openProgramFile(ProgramRun& run, const std::string& fileName);

// The argument letters of a Fanuc-style macro call (G65) and the local variable each sets.
//   A #1  B #2  C #3  I #4  J #5  K #6  D #7  E #8  F #9  H #11  M #13  Q #17  R #18  S #19
//   T #20  U #21  V #22  W #23  X #24  Y #25  Z #26
int argumentVariable(char letter) {
    switch (letter) {
        case 'A':
            return 1;
        case 'B':
            return 2;
        case 'C':
            return 3;
        case 'I':
            return 4;
        case 'J':
            return 5;
        case 'K':
            return 6;
        case 'D':
            return 7;
        case 'E':
            return 8;
        case 'F':
            return 9;
        case 'H':
            return 11;
        case 'M':
            return 13;
        case 'Q':
            return 17;
        case 'R':
            return 18;
        case 'S':
            return 19;
        case 'T':
            return 20;
        case 'U':
            return 21;
        case 'V':
            return 22;
        case 'W':
            return 23;
        case 'X':
            return 24;
        case 'Y':
            return 25;
        case 'Z':
            return 26;
        default:
            return 0;
    }
}

StopReason stopReasonOf(MacroError error) {
    switch (error) {
        case MacroError::OtherDialect:
            return kOtherDialect;
        case MacroError::Division:
            return kDivision;
        case MacroError::Domain:
            return kDomain;
        case MacroError::UnknownName:
            return kUnknownName;
        case MacroError::NoParameter:
            return kNoParameter;
        case MacroError::ReadOnly:
            return kReadOnly;
        default:
            return kMacroSyntax;
    }
}

// The block names what the virtual control does not follow: the verdict stays open.
void leaveOpen(ProgramRun& run, NoteKind kind) {
    run.events = BlockEvents{};
    addNote(run.events, kind);
    run.state.ended = true;
}

// The control stops at the block: it does not run the program on from here. (A search that ran
// out of lines to read because of the line limit says so instead.)
void refuse(ProgramRun& run, StopReason reason) {
    if (run.language.capped) return leaveOpen(run, NoteKind::BlocksCapped);
    run.events = BlockEvents{};
    addNote(run.events, NoteKind::ControlStops, reason);
    run.state.ended = true;
}

void failBlock(ProgramRun& run, MacroError error) {
    if (error == MacroError::NotModelled) {
        leaveOpen(run, NoteKind::MacroUnmodelled);
    } else {
        refuse(run, stopReasonOf(error));
    }
}

TextInput& inputOf(ProgramRun& run, int file) {
    return file == 0 ? run.source : *run.language.files[static_cast<std::size_t>(file - 1)].input;
}

// Reads on from the line at `place`.
bool jumpTo(ProgramRun& run, const LinePlace& place) {
    LanguageState& language = run.language;
    language.file = place.file;
    run.line = place.line - 1;
    return seekTextInput(inputOf(run, place.file), place.offset);
}

// The text of a line as macros read it, after a "/" and a sequence number, and the number.
//   "N20 G0 X#1" -> "G0X#1", 20      "/O100 CALL" -> "O100CALL", -1
std::string statementOf(std::string_view line, long& sequence) {
    std::string text = macroText(line);
    std::size_t at = 0;
    if (at < text.size() && text[at] == '/') {
        ++at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
    }
    sequence = -1;
    if (at < text.size() && text[at] == 'N') {
        std::size_t digits = at + 1;
        long number = 0;
        while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9' &&
               number < 100'000'000) {
            number = number * 10 + (text[digits] - '0');
            ++digits;
        }
        if (digits > at + 1) {
            sequence = number;
            at = digits;
        }
    }
    return text.substr(at);
}

// An o-word: its label and keyword. "O100WHILE[#1LT3]" -> "100", "WHILE", rest "[#1LT3]".
// A bare "O100" (a program number) has no keyword.
struct OWord {
    bool found = false;
    std::string label;
    std::string keyword;
    std::size_t rest = 0;  // where what follows the keyword begins
};

constexpr std::string_view kKeywords[] = {"ENDSUB", "ENDWHILE", "ENDREPEAT", "ENDIF",    "ELSEIF",
                                          "ELSE",   "SUB",      "CALL",      "RETURN",   "IF",
                                          "WHILE",  "DO",       "BREAK",     "CONTINUE", "REPEAT"};

OWord oWordOf(std::string_view text) {
    OWord word;
    if (text.empty() || text[0] != 'O') return word;
    std::size_t at = 1;
    if (at < text.size() && text[at] == '<') {
        const std::size_t close = text.find('>', at);
        if (close == std::string_view::npos) return word;
        word.label = std::string(text.substr(at + 1, close - at - 1));
        at = close + 1;
    } else {
        const std::size_t begin = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
        if (at == begin) return word;
        const std::size_t first = text.find_first_not_of('0', begin);
        word.label = first >= at ? "0" : std::string(text.substr(first, at - first));
    }
    word.found = true;
    for (std::string_view keyword : kKeywords) {
        if (text.substr(at, keyword.size()) == keyword) {
            word.keyword = keyword;
            at += keyword.size();
            break;
        }
    }
    word.rest = at;
    return word;
}

// A program number "O1234" standing alone: its number; -1 otherwise.
long programNumberOf(std::string_view text) {
    const OWord word = oWordOf(text);
    if (!word.found || !word.keyword.empty() || word.rest != text.size()) return -1;
    if (word.label.empty() || word.label.size() > 9 || word.label[0] < '0' || word.label[0] > '9') {
        return -1;
    }
    return std::stol(word.label);
}

// Reads lines on from where reading stands until `stop` says a line is the one looked for; the
// reader then stands after it. Every sub definition and program number on the way is kept. False
// at the end of the file or when the line limit runs out.
bool scanForward(ProgramRun& run, const std::function<bool(std::string_view, long)>& stop) {
    LanguageState& language = run.language;
    for (;;) {
        if (readProgramLine(run) != ReadResult::Block) return false;
        long sequence = -1;
        const std::string text = statementOf(run.block.text(), sequence);
        const OWord word = oWordOf(text);
        if (word.found && word.keyword == "SUB" && language.subs.size() < kMaxPlaces) {
            language.subs.emplace(word.label, language.next);
        }
        const long program = programNumberOf(text);
        if (program >= 0 && language.programs.size() < kMaxPlaces) {
            language.programs.emplace(program, language.next);
        }
        if (stop(text, sequence)) return true;
    }
}

// Skips to the o-word with `label` and one of `keywords`; the reader stands after it, and its
// text is `found`.
bool skipToOWord(ProgramRun& run, const std::string& label,
                 std::initializer_list<std::string_view> keywords, OWord& found,
                 std::string& text) {
    return scanForward(run, [&](std::string_view line, long) {
        const OWord word = oWordOf(line);
        if (!word.found || word.label != label) return false;
        for (std::string_view keyword : keywords) {
            if (word.keyword != keyword) continue;
            found = word;
            text = std::string(line);
            return true;
        }
        return false;
    });
}

// Evaluates the condition in brackets at `at` of `text`.
bool condition(ProgramRun& run, std::string_view text, std::size_t& at, bool& holds,
               MacroError& error) {
    MacroReader reader{text, at, run.language.parameters, run.state};
    MacroValue value;
    if (!readExpression(reader, value)) {
        error = reader.error;
        return false;
    }
    at = reader.at;
    holds = !value.vacant && value.number != 0.0;
    return true;
}

// ---- LinuxCNC's o-words ----

// The value of "[...]" after an o-word, if it has one; vacant when none.
bool oWordValue(ProgramRun& run, std::string_view text, std::size_t at, MacroValue& value,
                MacroError& error) {
    value = MacroValue{0.0, true};
    if (at >= text.size()) return true;
    MacroReader reader{text, at, run.language.parameters, run.state};
    if (!readExpression(reader, value) || reader.at != text.size()) {
        error = reader.error == MacroError::None ? MacroError::Syntax : reader.error;
        return false;
    }
    return true;
}

// From a false if or elseif on: the next elseif whose condition holds, the else, or the endif.
void takeBranch(ProgramRun& run, const std::string& label) {
    for (;;) {
        OWord word;
        std::string text;
        if (!skipToOWord(run, label, {"ELSEIF", "ELSE", "ENDIF"}, word, text)) {
            return refuse(run, kFlowUnmatched);
        }
        if (word.keyword != "ELSEIF") return;
        std::size_t at = word.rest;
        bool holds = false;
        MacroError error = MacroError::None;
        if (!condition(run, text, at, holds, error)) return failBlock(run, error);
        if (holds) return;
    }
}

// Finds where "o<label> sub" begins the subprogram: kept from before, on in the program, from its
// start, or in a file of that name beside it. False when it is nowhere.
bool findSub(ProgramRun& run, const std::string& label, LinePlace& body) {
    LanguageState& language = run.language;
    const auto known = language.subs.find(label);
    if (known != language.subs.end()) {
        body = known->second;
        return true;
    }
    const LinePlace back = language.next;
    const auto found = [&] {
        return scanForward(run, [&](std::string_view line, long) {
            const OWord word = oWordOf(line);
            return word.found && word.label == label && word.keyword == "SUB";
        });
    };
    bool inProgram = found();
    if (!inProgram && jumpTo(run, {back.file, 0, 1})) inProgram = found();
    if (inProgram) {
        body = language.next;
        return true;
    }
    std::string name = label;
    std::transform(name.begin(), name.end(), name.begin(),
                   [](char c) { return static_cast<char>(std::tolower(c)); });
    if (!openProgramFile(run, name + ".ngc")) return false;
    if (!found()) return false;
    body = language.next;
    return true;
}

void callSub(ProgramRun& run, const OWord& word, std::string_view text) {
    LanguageState& language = run.language;
    // The arguments: [...] [...] ..., up to #30.
    std::array<double, kLinuxCncLocals + 1> arguments{};
    std::size_t at = word.rest;
    int count = 0;
    while (at < text.size()) {
        MacroReader reader{text, at, language.parameters, run.state};
        MacroValue value;
        if (!readExpression(reader, value)) return failBlock(run, reader.error);
        at = reader.at;
        if (++count <= kLinuxCncLocals) arguments[static_cast<std::size_t>(count)] = value.number;
    }
    if (static_cast<int>(language.calls.size()) >= kMaxCallDepth) {
        return refuse(run, kCallTooDeep);
    }
    Call call;
    call.kind = CallKind::OWord;
    call.name = word.label;
    call.back = language.next;
    call.loops = language.loops.size();
    call.ownLocals = true;
    for (int i = 1; i <= kLinuxCncLocals; ++i)
        call.savedLocals[static_cast<std::size_t>(i)] = language.parameters.numbered[i];
    LinePlace body;
    if (!findSub(run, word.label, body)) {
        if (language.missing.empty()) language.missing = std::string("o<").append(word.label) + ">";
        jumpTo(run, call.back);
        return leaveOpen(run, NoteKind::ProgramMissing);
    }
    call.body = body;
    for (int i = 1; i <= kLinuxCncLocals; ++i)
        language.parameters.numbered[static_cast<std::size_t>(i)] =
            arguments[static_cast<std::size_t>(i)];
    language.parameters.locals.emplace_back();
    language.calls.push_back(call);
    jumpTo(run, body);
}

// Back from the innermost call: its locals, loops and place given back.
void returnFromCall(ProgramRun& run) {
    LanguageState& language = run.language;
    const Call call = language.calls.back();
    language.calls.pop_back();
    language.loops.resize(std::min(language.loops.size(), call.loops));
    if (call.ownLocals) {
        const int locals = language.dialect == Dialect::LinuxCnc ? kLinuxCncLocals : kFanucLocals;
        for (int i = 1; i <= locals; ++i) {
            language.parameters.numbered[static_cast<std::size_t>(i)] =
                call.savedLocals[static_cast<std::size_t>(i)];
            if (language.dialect == Dialect::Fanuc) {
                language.parameters.holds[static_cast<std::size_t>(i)] =
                    call.savedHolds[static_cast<std::size_t>(i)];
            }
        }
        if (language.dialect == Dialect::LinuxCnc && language.parameters.locals.size() > 1) {
            language.parameters.locals.pop_back();
        }
    }
    jumpTo(run, call.back);
}

void returnFromSub(ProgramRun& run, const OWord& word, std::string_view text) {
    LanguageState& language = run.language;
    MacroValue value;
    MacroError error = MacroError::None;
    if (!oWordValue(run, text, word.rest, value, error)) return failBlock(run, error);
    if (language.calls.empty() || language.calls.back().kind != CallKind::OWord ||
        language.calls.back().name != word.label) {
        // A main program's endsub or return ends nothing a control knows.
        return refuse(run, kFlowUnmatched);
    }
    if (!value.vacant) language.parameters.globals["_VALUE"] = value.number;
    returnFromCall(run);
}

// The innermost loop with the label, and the loops inside it dropped; null when there is none.
Loop* loopOf(LanguageState& language, const std::string& label) {
    const std::size_t floor = language.calls.empty() ? 0 : language.calls.back().loops;
    for (std::size_t i = language.loops.size(); i > floor; --i) {
        if (language.loops[i - 1].label != label) continue;
        language.loops.resize(i);
        return &language.loops.back();
    }
    return nullptr;
}

void pushLoop(ProgramRun& run, const Loop& loop) {
    LanguageState& language = run.language;
    if (language.loops.size() >= kMaxLoopDepth) return refuse(run, kCallTooDeep);
    language.loops.push_back(loop);
}

// The keyword that ends a loop of this kind, to skip to.
std::string_view loopEnd(LoopKind kind) {
    return kind == LoopKind::While ? "ENDWHILE" : kind == LoopKind::Do ? "WHILE" : "ENDREPEAT";
}

void runWhile(ProgramRun& run, const OWord& word, std::string_view text) {
    LanguageState& language = run.language;
    std::size_t at = word.rest;
    bool holds = false;
    MacroError error = MacroError::None;
    if (!condition(run, text, at, holds, error)) return failBlock(run, error);
    Loop* loop = language.loops.empty() ? nullptr : &language.loops.back();
    if (loop != nullptr && loop->kind == LoopKind::Do && loop->label == word.label) {
        // The end of a do ... while: again from the line after the do, or on.
        if (holds) {
            jumpTo(run, loop->start);
        } else {
            language.loops.pop_back();
        }
        return;
    }
    if (holds) return pushLoop(run, {LoopKind::While, word.label, language.here, 0});
    OWord end;
    std::string endText;
    if (!skipToOWord(run, word.label, {"ENDWHILE"}, end, endText)) refuse(run, kFlowUnmatched);
}

void runRepeat(ProgramRun& run, const OWord& word, std::string_view text) {
    LanguageState& language = run.language;
    MacroValue value;
    MacroError error = MacroError::None;
    if (!oWordValue(run, text, word.rest, value, error)) return failBlock(run, error);
    const long times = value.vacant ? 0 : std::lround(std::clamp(value.number, -1e9, 1e9));
    if (times >= 1) return pushLoop(run, {LoopKind::Repeat, word.label, language.next, times});
    OWord end;
    std::string endText;
    if (!skipToOWord(run, word.label, {"ENDREPEAT"}, end, endText)) refuse(run, kFlowUnmatched);
}

// The end of a while or repeat: again, or on.
void endLoop(ProgramRun& run, const OWord& word) {
    LanguageState& language = run.language;
    Loop* loop = loopOf(language, word.label);
    if (loop == nullptr) return refuse(run, kFlowUnmatched);
    if (loop->kind == LoopKind::While) {
        const LinePlace start = loop->start;
        language.loops.pop_back();  // the while line tests again and takes it up
        jumpTo(run, start);
        return;
    }
    if (--loop->left > 0) {
        jumpTo(run, loop->start);
    } else {
        language.loops.pop_back();
    }
}

void breakOrContinue(ProgramRun& run, const OWord& word) {
    LanguageState& language = run.language;
    Loop* loop = loopOf(language, word.label);
    if (loop == nullptr) return refuse(run, kFlowUnmatched);
    const LoopKind kind = loop->kind;
    if (word.keyword == "CONTINUE" && kind == LoopKind::While) {
        const LinePlace start = loop->start;
        language.loops.pop_back();
        jumpTo(run, start);
        return;
    }
    OWord end;
    std::string endText;
    if (!skipToOWord(run, word.label, {loopEnd(kind)}, end, endText)) {
        return refuse(run, kFlowUnmatched);
    }
    if (word.keyword == "BREAK") {
        language.loops.pop_back();
        return;
    }
    // continue: the loop's end runs, and tests or counts.
    if (kind == LoopKind::Do) return runWhile(run, end, endText);
    endLoop(run, end);
}

void runOWord(ProgramRun& run, const OWord& word, std::string_view text) {
    const std::string& keyword = word.keyword;
    if (keyword == "SUB") {
        // A definition met on the way is passed over.
        run.language.subs.emplace(word.label, run.language.next);
        OWord end;
        std::string endText;
        if (!skipToOWord(run, word.label, {"ENDSUB"}, end, endText)) refuse(run, kFlowUnmatched);
    } else if (keyword == "CALL") {
        callSub(run, word, text);
    } else if (keyword == "ENDSUB" || keyword == "RETURN") {
        returnFromSub(run, word, text);
    } else if (keyword == "IF") {
        std::size_t at = word.rest;
        bool holds = false;
        MacroError error = MacroError::None;
        if (!condition(run, text, at, holds, error)) return failBlock(run, error);
        if (!holds) takeBranch(run, word.label);
    } else if (keyword == "ELSEIF" || keyword == "ELSE") {
        // The branch before was taken: on after the endif.
        OWord end;
        std::string endText;
        if (!skipToOWord(run, word.label, {"ENDIF"}, end, endText)) refuse(run, kFlowUnmatched);
    } else if (keyword == "ENDIF") {
    } else if (keyword == "WHILE") {
        runWhile(run, word, text);
    } else if (keyword == "DO") {
        pushLoop(run, {LoopKind::Do, word.label, run.language.next, 0});
    } else if (keyword == "REPEAT") {
        runRepeat(run, word, text);
    } else if (keyword == "ENDWHILE" || keyword == "ENDREPEAT") {
        endLoop(run, word);
    } else if (keyword == "BREAK" || keyword == "CONTINUE") {
        breakOrContinue(run, word);
    }
}

// ---- A Fanuc-style control's GOTO, IF and WHILE ----

// Goes on at the block with sequence number `target`: looked for on from here to the end of the
// file, then from the start of the file being read.
void goToSequence(ProgramRun& run, long target) {
    const int file = run.language.file;
    const auto isTarget = [target](std::string_view, long sequence) { return sequence == target; };
    if (scanForward(run, isTarget)) {
        jumpTo(run, run.language.here);
        return;
    }
    if (jumpTo(run, {file, 0, 1}) && scanForward(run, isTarget)) {
        jumpTo(run, run.language.here);
        return;
    }
    refuse(run, kFlowUnmatched);
}

bool sequenceTarget(ProgramRun& run, std::string_view text, std::size_t at, long& target,
                    MacroError& error) {
    MacroReader reader{text, at, run.language.parameters, run.state};
    MacroValue value;
    if (!readMacroValue(reader, value) || reader.at != text.size() || value.vacant ||
        value.number < 0 || value.number > 1e8) {
        error = reader.error == MacroError::None ? MacroError::Syntax : reader.error;
        return false;
    }
    target = std::lround(value.number);
    return true;
}

// "DO1" -> "1" at `at`, the loop's number.
std::string loopNumber(std::string_view text, std::size_t at) {
    std::size_t end = at;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9')
        ++end;
    return std::string(text.substr(at, end - at));
}

void runFanucWhile(ProgramRun& run, std::string_view text, std::size_t at) {
    LanguageState& language = run.language;
    bool holds = true;
    if (text.substr(at, 5) == "WHILE") {
        at += 5;
        MacroError error = MacroError::None;
        if (!condition(run, text, at, holds, error)) return failBlock(run, error);
    }
    if (text.substr(at, 2) != "DO") return refuse(run, kMacroSyntax);
    const std::string number = loopNumber(text, at + 2);
    if (number.empty() || at + 2 + number.size() != text.size()) return refuse(run, kMacroSyntax);
    if (holds) {
        // A loop of the same number left by a GOTO is over.
        if (Loop* stale = loopOf(language, number)) {
            (void)stale;
            language.loops.pop_back();
        }
        return pushLoop(run, {LoopKind::FanucWhile, number, language.here, 0});
    }
    const std::string end = "END" + number;
    if (!scanForward(run, [&](std::string_view line, long) { return line == end; })) {
        refuse(run, kFlowUnmatched);
    }
}

void runFanucEnd(ProgramRun& run, std::string_view text) {
    LanguageState& language = run.language;
    const std::string number = loopNumber(text, 3);
    if (number.empty() || 3 + number.size() != text.size()) return refuse(run, kMacroSyntax);
    Loop* loop = loopOf(language, number);
    if (loop == nullptr) return refuse(run, kFlowUnmatched);
    const LinePlace start = loop->start;
    language.loops.pop_back();  // its WHILE tests again and takes it up
    jumpTo(run, start);
}

// IF [...] GOTO n, IF [...] THEN #i = ... . True with `then` the text after THEN when that is
// to run.
void runFanucIf(ProgramRun& run, std::string_view text, std::string& then) {
    std::size_t at = 2;
    bool holds = false;
    MacroError error = MacroError::None;
    if (!condition(run, text, at, holds, error)) return failBlock(run, error);
    if (text.substr(at, 4) == "GOTO") {
        long target = 0;
        if (!sequenceTarget(run, text, at + 4, target, error)) return failBlock(run, error);
        if (holds) goToSequence(run, target);
        return;
    }
    if (text.substr(at, 4) != "THEN") return refuse(run, kMacroSyntax);
    if (holds) then = std::string(text.substr(at + 4));
}

// Whether the text is a flow statement of a Fanuc-style control.
bool isFanucStatement(std::string_view text) {
    return text.substr(0, 4) == "GOTO" || text.substr(0, 3) == "IF[" ||
           text.substr(0, 6) == "WHILE[" || (text.substr(0, 2) == "DO" && text.size() > 2) ||
           (text.substr(0, 3) == "END" && text.size() > 3 && text[3] >= '0' && text[3] <= '9');
}

// ---- Blocks of words, parameters and expressions ----

bool isLetter(char c) {
    return c >= 'A' && c <= 'Z';
}

bool takesThousandths(char letter) {
    return std::string_view("XYZIJKRQABCUVW").find(letter) != std::string_view::npos;
}

int tenthsOfValue(double value) {
    const double tenths = value * 10.0;
    if (!(tenths >= 0.0 && tenths < 1e7)) return kOddCode;
    const double whole = std::round(tenths);
    return std::fabs(tenths - whole) < 1e-6 ? static_cast<int>(whole) : kOddCode;
}

void addCodeTo(BlockWords& words, bool g, int tenths) {
    int& count = g ? words.gCount : words.mCount;
    auto& codes = g ? words.gCodes : words.mCodes;
    if (count < kMaxCodesPerBlock) {
        codes[static_cast<std::size_t>(count++)] = tenths;
    } else {
        words.codesDropped = true;
    }
}

struct Assignment {
    ParameterRef ref;
    MacroValue value;
};

// Reads the words and assignments of a block's macro text into run.words. LinuxCNC makes the
// assignments once every word is read (so "#1=2 X#1" reads the old #1); a Fanuc-style control
// makes each as it comes and reads "#1=#2+1" whole.
bool readMacroWords(ProgramRun& run, std::string_view text, MacroError& error) {
    LanguageState& language = run.language;
    BlockWords& words = run.words;
    const bool blockDelete = words.blockDelete;
    const bool percent = words.percentLine;
    words = BlockWords{};
    words.blockDelete = blockDelete;
    words.percentLine = percent;
    std::vector<Assignment> assignments;
    bool assigned = false;
    MacroReader reader{text, 0, language.parameters, run.state};
    if (reader.peek() == '/') {
        ++reader.at;
        while (!reader.atEnd() && reader.peek() >= '0' && reader.peek() <= '9')
            ++reader.at;
    }
    while (!reader.atEnd()) {
        const char c = reader.peek();
        if (c == '#') {
            Assignment assignment;
            if (!readParameterRef(reader, assignment.ref)) break;
            if (reader.peek() != '=') {
                reader.error = MacroError::Syntax;
                break;
            }
            ++reader.at;
            const bool fanuc = language.dialect == Dialect::Fanuc;
            const bool read = fanuc ? readBareExpression(reader, assignment.value)
                                    : readMacroValue(reader, assignment.value);
            if (!read) break;
            if (!fanuc) {
                assignments.push_back(assignment);
            } else if (words.hasWords) {
                // A Fanuc-style control keeps macro statements and words to blocks of their own.
                reader.error = MacroError::OtherDialect;
                break;
            } else if (!setParameter(language.parameters, run.state, assignment.ref,
                                     assignment.value, error)) {
                return false;
            }
            assigned = true;
            continue;
        }
        if (!isLetter(c)) {
            reader.error = MacroError::Syntax;
            break;
        }
        if (assigned && language.dialect == Dialect::Fanuc && c != 'N') {
            reader.error = MacroError::OtherDialect;
            break;
        }
        ++reader.at;
        const std::size_t from = reader.at;
        MacroValue value;
        if (!readMacroValue(reader, value)) break;
        if (value.vacant) continue;  // a word with a vacant variable is no word
        const std::string_view written = text.substr(from, reader.at - from);
        const bool literal =
            written.find_first_of("#[") == std::string_view::npos &&
            written.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string_view::npos;
        const bool point = !literal || written.find('.') != std::string_view::npos;
        words.hasWords = true;
        if (c == 'G' || c == 'M') {
            addCodeTo(words, c == 'G', value.number < 0 ? kOddCode : tenthsOfValue(value.number));
            continue;
        }
        if (c == 'N' || c == 'O') continue;
        LetterWord& word = words[c];
        words.letterMask |= letterBit(c);
        const bool thousandths = run.decimalPoint && !point && takesThousandths(c);
        word.value = thousandths ? value.number / 1000.0 : value.number;
        word.present = true;
        word.point = point;
        if (word.count < 255) ++word.count;
    }
    if (reader.error != MacroError::None) {
        error = reader.error;
        return false;
    }
    for (const Assignment& assignment : assignments) {
        if (!setParameter(language.parameters, run.state, assignment.ref, assignment.value,
                          error)) {
            return false;
        }
    }
    return true;
}

}  // namespace

namespace {

// Opens the file `fileName` beside the program (or in a folder given with --path) and reads on
// from its first line. False when there is none.
bool openProgramFile(ProgramRun& run, const std::string& fileName) {
    LanguageState& language = run.language;
    for (std::size_t i = 0; i < language.files.size(); ++i) {
        if (language.files[i].name == fileName) {
            return jumpTo(run, {static_cast<int>(i + 1), 0, 1});
        }
    }
    if (language.files.size() >= kMaxProgramFiles) return false;
    for (const std::string& folder : language.folders) {
        const std::string path = (std::filesystem::path(folder) / fileName).string();
        std::unique_ptr<TextInput, CloseProgramFile> input(new TextInput);
        if (!openTextInput(*input, path, false)) continue;
        input->keepCarriageReturns = true;
        language.files.push_back({fileName, std::move(input)});
        return jumpTo(run, {static_cast<int>(language.files.size()), 0, 1});
    }
    return false;
}

// Finds where program O<number> begins (a Fanuc-style subprogram, M98 and G65 call it): kept
// from before, in the file being read, or in a file of its own beside the program (O1234.nc,
// O1234, 1234.nc ...), from the line after its "O1234", or its first line without one.
bool findProgram(ProgramRun& run, long number, LinePlace& body) {
    LanguageState& language = run.language;
    const auto known = language.programs.find(number);
    if (known != language.programs.end()) {
        body = known->second;
        return true;
    }
    const auto isStart = [number](std::string_view line, long) {
        return programNumberOf(line) == number;
    };
    const int file = language.file;
    if (jumpTo(run, {file, 0, 1}) && scanForward(run, isStart)) {
        body = language.next;
        return true;
    }
    char padded[24];
    std::snprintf(padded, sizeof padded, "%04ld", number);
    const std::string plain = std::to_string(number);
    for (const std::string& stem :
         {std::string("O").append(padded), std::string("O").append(plain), plain}) {
        for (const char* extension : {".nc", ".ngc", ".NC", ""}) {
            if (!openProgramFile(run, stem + extension)) continue;
            const int opened = language.file;
            body = scanForward(run, isStart) ? language.next : LinePlace{opened, 0, 1};
            return true;
        }
    }
    return false;
}

// The value of a letter the block gave a call (P, L), as a whole number; `otherwise` without it.
long wholeLetter(const BlockWords& words, char letter, long otherwise) {
    const LetterWord& word = words[letter];
    if (!word.present) return otherwise;
    return std::lround(std::clamp(word.value, -1e9, 1e9));
}

void dropCode(BlockWords& words, bool g, int tenths) {
    int& count = g ? words.gCount : words.mCount;
    auto& codes = g ? words.gCodes : words.mCodes;
    for (int i = 0; i < count; ++i) {
        if (codes[static_cast<std::size_t>(i)] != tenths) continue;
        for (int j = i + 1; j < count; ++j)
            codes[static_cast<std::size_t>(j - 1)] = codes[static_cast<std::size_t>(j)];
        codes[static_cast<std::size_t>(--count)] = 0;
        return;
    }
}

void dropLetter(BlockWords& words, char letter) {
    words[letter] = LetterWord{};
    words.letterMask &= ~letterBit(letter);
}

bool hasCode(const BlockWords& words, bool g, int tenths) {
    const int count = g ? words.gCount : words.mCount;
    const auto& codes = g ? words.gCodes : words.mCodes;
    return std::find(codes.begin(), codes.begin() + count, tenths) != codes.begin() + count;
}

// Takes a call (M98, M97, G65) or a return (M99 inside a call) out of the block's words, to be
// made once the machine has run the rest.
void takeCalls(ProgramRun& run) {
    LanguageState& language = run.language;
    BlockWords& words = run.words;
    PendingFlow& pending = language.pending;
    const bool fanuc = language.dialect == Dialect::Fanuc;
    const bool m98 = hasCode(words, false, tenthsOf(MCode::M98));
    const bool m97 = fanuc && hasCode(words, false, tenthsOf(MCode::M97));
    const bool g65 = fanuc && hasCode(words, true, tenthsOf(GCode::G65));
    if (m98 || m97 || g65) {
        pending.call = true;
        pending.kind = g65 ? CallKind::Macro : m97 ? CallKind::Local : CallKind::Program;
        long target = wholeLetter(words, 'P', -1);
        long repeats = wholeLetter(words, 'L', 1);
        // A Fanuc-style M98 P30010 runs O0010 three times.
        if (fanuc && m98 && !words['L'].present && target > 9999) {
            repeats = target / 10000;
            target %= 10000;
        }
        pending.target = target;
        pending.repeats = repeats;
        if (g65) {
            for (char letter = 'A'; letter <= 'Z'; ++letter) {
                const int variable = argumentVariable(letter);
                if (variable == 0 || !words[letter].present) continue;
                pending.arguments[static_cast<std::size_t>(variable)] =
                    MacroValue{words[letter].value, false};
                pending.given[static_cast<std::size_t>(variable)] = true;
                dropLetter(words, letter);
            }
            dropCode(words, true, tenthsOf(GCode::G65));
        }
        dropCode(words, false, tenthsOf(MCode::M98));
        dropCode(words, false, tenthsOf(MCode::M97));
        dropLetter(words, 'P');
        dropLetter(words, 'L');
        return;
    }
    if (hasCode(words, false, tenthsOf(MCode::M99)) && !language.calls.empty() &&
        language.calls.back().kind != CallKind::OWord) {
        pending.ret = true;
        pending.jumpTo = wholeLetter(words, 'P', -1);
        dropCode(words, false, tenthsOf(MCode::M99));
        dropLetter(words, 'P');
    }
}

void makeCall(ProgramRun& run) {
    LanguageState& language = run.language;
    const PendingFlow pending = language.pending;
    if (pending.repeats < 1 || pending.target < 0) return;
    if (static_cast<int>(language.calls.size()) >= kMaxCallDepth) {
        return refuse(run, kCallTooDeep);
    }
    Call call;
    call.kind = pending.kind;
    call.back = language.next;
    call.repeats = pending.repeats;
    call.loops = language.loops.size();
    LinePlace body;
    if (pending.kind == CallKind::Local) {
        // M97 P: the block with that sequence number in this program.
        goToSequence(run, pending.target);
        if (run.state.ended) return;
        body = language.here;
        jumpTo(run, body);
    } else if (!findProgram(run, pending.target, body)) {
        if (language.missing.empty()) {
            language.missing = std::string("O").append(std::to_string(pending.target));
        }
        jumpTo(run, call.back);
        return leaveOpen(run, NoteKind::ProgramMissing);
    }
    call.body = body;
    if (pending.kind == CallKind::Macro) {
        call.ownLocals = true;
        ParameterStore& parameters = language.parameters;
        for (int i = 1; i <= kFanucLocals; ++i) {
            const std::size_t at = static_cast<std::size_t>(i);
            call.savedLocals[at] = parameters.numbered[at];
            call.savedHolds[at] = parameters.holds[at];
            parameters.numbered[at] = pending.arguments[at].number;
            parameters.holds[at] = pending.given[at] ? 1 : 0;
        }
    }
    language.calls.push_back(call);
    jumpTo(run, body);
}

void makeReturn(ProgramRun& run) {
    LanguageState& language = run.language;
    Call& call = language.calls.back();
    if (--call.repeats > 0) {
        language.loops.resize(std::min(language.loops.size(), call.loops));
        jumpTo(run, call.body);
        return;
    }
    const long jumpTo = language.pending.jumpTo;
    returnFromCall(run);
    if (jumpTo >= 0) goToSequence(run, jumpTo);
}

}  // namespace

void CloseProgramFile::operator()(TextInput* input) const {
    closeTextInput(*input);
    delete input;
}

void startLanguage(ProgramRun& run, const std::vector<std::string>& folders, long maxBlocks) {
    LanguageState& language = run.language;
    language.dialect = run.state.control == Control::LinuxCnc ? Dialect::LinuxCnc : Dialect::Fanuc;
    startParameters(language.parameters, language.dialect);
    language.calls.clear();
    language.loops.clear();
    language.subs.clear();
    language.programs.clear();
    language.sequence.clear();
    language.files.clear();
    language.folders = folders;
    language.file = 0;
    language.maxBlocks = maxBlocks;
    language.blocks = 0;
    language.capped = false;
    language.missing.clear();
    language.pending = PendingFlow{};
}

ReadResult readProgramLine(ProgramRun& run) {
    LanguageState& language = run.language;
    if (++language.blocks > language.maxBlocks) {
        language.capped = true;
        return ReadResult::End;
    }
    TextInput& in = inputOf(run, language.file);
    language.here = {language.file, textInputOffset(in), run.line + 1};
    const ReadResult read = readBlock(in, run.block);
    if (read != ReadResult::Block) return read;
    ++run.line;
    language.next = {language.file, textInputOffset(in), run.line + 1};
    return read;
}

bool needsLanguageSlowly(const BlockWords& words) {
    for (int i = 0; i < words.mCount; ++i) {
        const int code = words.mCodes[static_cast<std::size_t>(i)];
        if (code == tenthsOf(MCode::M97) || code == tenthsOf(MCode::M98) ||
            code == tenthsOf(MCode::M99)) {
            return true;
        }
    }
    for (int i = 0; i < words.gCount; ++i) {
        if (words.gCodes[static_cast<std::size_t>(i)] == tenthsOf(GCode::G65)) return true;
    }
    return false;
}

bool runLanguage(ProgramRun& run) {
    LanguageState& language = run.language;
    language.pending = PendingFlow{};
    run.events = BlockEvents{};
    long sequence = -1;
    std::string text = statementOf(run.block.text(), sequence);
    const OWord word = oWordOf(text);
    if (word.found && !word.keyword.empty()) {
        if (language.dialect == Dialect::Fanuc) {
            refuse(run, kOtherDialect);
        } else {
            runOWord(run, word, text);
        }
        return false;
    }
    if (word.found && word.rest == text.size()) return false;  // a program number alone
    if (isFanucStatement(text)) {
        if (language.dialect == Dialect::LinuxCnc) {
            refuse(run, kOtherDialect);
            return false;
        }
        std::string then;
        if (text.substr(0, 4) == "GOTO") {
            long target = 0;
            MacroError error = MacroError::None;
            if (!sequenceTarget(run, text, 4, target, error)) {
                failBlock(run, error);
            } else {
                goToSequence(run, target);
            }
        } else if (text.substr(0, 2) == "IF") {
            runFanucIf(run, text, then);
        } else if (text.substr(0, 3) == "END") {
            runFanucEnd(run, text);
        } else {
            runFanucWhile(run, text, 0);
        }
        if (then.empty()) return false;
        text = then;
    }
    MacroError error = MacroError::None;
    if (!readMacroWords(run, text, error)) {
        failBlock(run, error);
        return false;
    }
    takeCalls(run);
    return true;
}

void makePendingFlow(ProgramRun& run) {
    LanguageState& language = run.language;
    if (run.state.ended) {
        language.pending = PendingFlow{};
        return;
    }
    if (language.pending.call) {
        makeCall(run);
    } else if (language.pending.ret) {
        makeReturn(run);
    }
    language.pending = PendingFlow{};
}
