#include "gcode/blockLanguage.h"

#include <array>

#include "Position.h"
#include "gcode/codeWords.h"

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isAlpha(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The functions whose "[...]" argument may stand where a number does: "X SIN[30]".
constexpr std::array<std::string_view, 14> kFunctions = {"abs",   "acos",   "asin", "atan", "cos",
                                                         "exp",   "exists", "fix",  "fup",  "ln",
                                                         "round", "sin",    "sqrt", "tan"};

// Reads a block left to right, passing over comments; every read ends at the end of the code.
class Cursor {
public:
    explicit Cursor(std::string_view code) : code_(code) {}

    bool atEnd() {
        skipBlanksAndComments();
        return at_ >= code_.size();
    }
    char peek() {
        skipBlanksAndComments();
        return at_ < code_.size() ? code_[at_] : '\0';
    }
    std::size_t at() const { return at_; }
    void moveTo(std::size_t at) { at_ = at; }
    void take() { ++at_; }

    // The letters from here (blanks and comments before them passed over), lower case.
    std::string letters() {
        skipBlanksAndComments();
        std::string word;
        while (at_ < code_.size() && isAlpha(code_[at_]))
            word.push_back(lower(code_[at_++]));
        return word;
    }

    // The digits from here, as text ("" when there are none).
    std::string_view digits() {
        skipBlanksAndComments();
        const std::size_t from = at_;
        while (at_ < code_.size() && isDigit(code_[at_]))
            ++at_;
        return code_.substr(from, at_ - from);
    }

    // Passes over "[...]" with what it nests; `at_` is on its "[".
    void skipBrackets() {
        int depth = 0;
        for (; at_ < code_.size(); ++at_) {
            const char c = code_[at_];
            if (c == '(') {
                skipComment();
                --at_;
            } else if (c == '[') {
                ++depth;
            } else if (c == ']' && --depth == 0) {
                ++at_;
                return;
            }
        }
    }

    // Passes over a parameter: "#12", "#<depth>", "#[#1+2]", "##1"; `at_` is on its "#".
    void skipParameter() {
        ++at_;
        skipBlanksAndComments();
        if (at_ >= code_.size()) return;
        if (code_[at_] == '#') {
            skipParameter();
        } else if (code_[at_] == '<') {
            const std::size_t close = code_.find('>', at_);
            at_ = close == std::string_view::npos ? code_.size() : close + 1;
        } else if (code_[at_] == '[') {
            skipBrackets();
        } else {
            digits();
        }
    }

    // Whether a function's name and its "[" stand here; passes over them and the argument.
    bool skipFunction() {
        const std::size_t from = at_;
        const std::string name = letters();
        bool known = false;
        for (std::string_view f : kFunctions)
            known = known || name == f;
        if (!known || peek() != '[') {
            at_ = from;
            return false;
        }
        skipBrackets();
        if (name == "atan" && peek() == '/') {  // ATAN[y]/[x]
            take();
            if (peek() == '[') skipBrackets();
        }
        return true;
    }

    // Passes over one value that is not a plain number, if one stands here (signs first):
    // "#1", "-#<x>", "[#1+2]", "SIN[30]". False, with nothing passed over, for a number.
    bool skipComputedValue() {
        const std::size_t from = at_;
        while (peek() == '-' || peek() == '+')
            take();
        const char c = peek();
        if (c == '#') {
            skipParameter();
            return true;
        }
        if (c == '[') {
            skipBrackets();
            return true;
        }
        if (isAlpha(c) && skipFunction()) return true;
        at_ = from;
        return false;
    }

    // Passes over an expression made of values and operators, as an assignment's right side:
    // "5.", "#2+1", "[#1*2]", "#1 MOD 3". Stops before anything else.
    void skipExpression() {
        for (;;) {
            while (peek() == '-' || peek() == '+')
                take();
            if (!skipComputedValue()) {
                skipBlanksAndComments();
                const std::size_t from = at_;
                while (at_ < code_.size() && (isDigit(code_[at_]) || code_[at_] == '.'))
                    ++at_;
                if (at_ == from) return;
            }
            const std::size_t before = at_;
            const char c = peek();
            if (c == '+' || c == '-' || c == '*' || c == '/') {
                take();
                if (peek() == '*') take();  // "**"
                continue;
            }
            const std::string op = letters();
            if (op == "mod" || op == "and" || op == "or" || op == "xor" || op == "eq" ||
                op == "ne" || op == "gt" || op == "ge" || op == "lt" || op == "le") {
                continue;
            }
            at_ = before;
            return;
        }
    }

private:
    void skipComment() {
        const std::size_t close = code_.find(')', at_);
        at_ = close == std::string_view::npos ? code_.size() : close + 1;
    }
    void skipBlanksAndComments() {
        while (at_ < code_.size()) {
            if (isBlank(code_[at_])) {
                ++at_;
            } else if (code_[at_] == '(') {
                skipComment();
            } else {
                break;
            }
        }
    }

    std::string_view code_;
    std::size_t at_ = 0;
};

OKeyword oKeywordOf(std::string_view word) {
    static constexpr std::pair<std::string_view, OKeyword> kKeywords[] = {
        {"sub", OKeyword::Sub},
        {"endsub", OKeyword::EndSub},
        {"call", OKeyword::Call},
        {"return", OKeyword::Return},
        {"if", OKeyword::If},
        {"elseif", OKeyword::ElseIf},
        {"else", OKeyword::Else},
        {"endif", OKeyword::EndIf},
        {"while", OKeyword::While},
        {"endwhile", OKeyword::EndWhile},
        {"do", OKeyword::Do},
        {"repeat", OKeyword::Repeat},
        {"endrepeat", OKeyword::EndRepeat},
        {"break", OKeyword::Break},
        {"continue", OKeyword::Continue},
    };
    for (const auto& [text, keyword] : kKeywords) {
        if (word == text) return keyword;
    }
    return OKeyword::None;
}

FlowWord flowOfKeyword(OKeyword keyword) {
    switch (keyword) {
        case OKeyword::Sub:
            return FlowWord::SubStart;
        case OKeyword::EndSub:
            return FlowWord::SubEnd;
        case OKeyword::Call:
            return FlowWord::Call;
        case OKeyword::Return:
            return FlowWord::Return;
        case OKeyword::If:
        case OKeyword::While:  // a while that ends a do is told apart by the caller
        case OKeyword::Do:
        case OKeyword::Repeat:
            return FlowWord::Open;
        case OKeyword::ElseIf:
        case OKeyword::Else:
            return FlowWord::Middle;
        case OKeyword::EndIf:
        case OKeyword::EndWhile:
        case OKeyword::EndRepeat:
            return FlowWord::Close;
        case OKeyword::Break:
        case OKeyword::Continue:
            return FlowWord::LoopExit;
        case OKeyword::None:
            break;
    }
    return FlowWord::None;
}

// The O-word at the cursor ("o100 sub", "O<pocket> call", "O2000"), when there is one.
bool readOWord(Cursor& cursor, BlockLanguage& language) {
    const std::size_t from = cursor.at();
    const char c = cursor.peek();
    if (c != 'O' && c != 'o') return false;
    cursor.take();
    std::string name;
    if (cursor.peek() == '<') {
        for (;;) {
            const char n = cursor.peek();
            if (n == '\0') break;
            name.push_back(lower(n));
            cursor.take();
            if (n == '>') break;
        }
    } else {
        name = std::string(cursor.digits());
    }
    if (name.empty()) {
        cursor.moveTo(from);
        return false;
    }
    language.name = name;
    const std::size_t afterName = cursor.at();
    const OKeyword keyword = oKeywordOf(cursor.letters());
    if (keyword == OKeyword::None) {
        cursor.moveTo(afterName);
        language.flow = FlowWord::ProgramNumber;
        return true;
    }
    language.keyword = keyword;
    language.flow = flowOfKeyword(keyword);
    return true;
}

// A Fanuc-style statement at the cursor: "IF [...] GOTO n", "IF [...] THEN ...", "WHILE [...] DOn",
// "DOn", "ENDn", "GOTO n". The cursor stays after what it took.
bool readMacroStatement(Cursor& cursor, BlockLanguage& language) {
    const std::size_t from = cursor.at();
    const std::string word = cursor.letters();
    if (word == "if" || word == "while") {
        if (cursor.peek() != '[') {
            cursor.moveTo(from);
            return false;
        }
        language.expression = true;
        cursor.skipBrackets();
        const std::string next = cursor.letters();
        if (word == "while" && next == "do") {
            language.flow = FlowWord::Open;
            language.name = std::string(cursor.digits());
        } else if (word == "if" && next == "goto") {
            language.flow = FlowWord::Jump;
            language.name = std::string(cursor.digits());
            if (cursor.peek() == '#' || cursor.peek() == '[') language.name.clear();
        } else {
            language.flow = FlowWord::Conditional;
        }
        return true;
    }
    if (word == "goto") {
        language.flow = FlowWord::Jump;
        language.name = std::string(cursor.digits());
        if (cursor.peek() == '#' || cursor.peek() == '[') {
            language.name.clear();
            language.expression = true;
        }
        return true;
    }
    // "DO1" and "END1" stand alone: "END1X-" is words.
    if ((word == "do" || word == "end") && isDigit(cursor.peek())) {
        const std::string name(cursor.digits());
        if (cursor.atEnd()) {
            language.flow = word == "do" ? FlowWord::Open : FlowWord::Close;
            language.name = name;
            return true;
        }
    }
    cursor.moveTo(from);
    return false;
}

// The number of a literal word's value text, for the codes that are told apart by it.
long wholeNumber(std::string_view text, bool& fraction) {
    long value = 0;
    std::size_t i = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        if (value < 100000000) value = value * 10 + (text[i] - '0');
    }
    fraction = false;
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size(); ++i)
            fraction = fraction || (isDigit(text[i]) && text[i] != '0');
    }
    return value;
}

// What the literal words of a block say about its flow: M98, M97, M99, G65, G66, G67, M2, M30,
// G90, G91, G20, G21, and the P and L of a call.
struct CodeNotes {
    long m98 = -1, m97 = -1, m99 = -1, g65 = -1, g66 = -1, g67 = -1;
    long p = -1;
    long l = -1;
    std::string pText;
};

void noteLiteralWord(char letter, std::string_view value, std::size_t at, CodeNotes& notes,
                     BlockLanguage& language) {
    bool fraction = false;
    const long number = wholeNumber(value, fraction);
    if (letter == 'G' && !fraction) {
        if (number == 90 || number == 91) language.distance = true;
        if (number == 20 || number == 21) language.units = true;
        if (number == 65) notes.g65 = static_cast<long>(at);
        if (number == 66) notes.g66 = static_cast<long>(at);
        if (number == 67) notes.g67 = static_cast<long>(at);
    } else if (letter == 'M' && !fraction) {
        if (number == 2 || number == 30) language.programEnd = true;
        if (number == 98) notes.m98 = static_cast<long>(at);
        if (number == 97) notes.m97 = static_cast<long>(at);
        if (number == 99) notes.m99 = static_cast<long>(at);
    } else if (letter == 'P') {
        notes.p = number;
        notes.pText = std::string(value.substr(0, value.find('.')));
    } else if (letter == 'L') {
        notes.l = number;
    } else if (letter == 'N' && language.label < 0) {
        language.label = number;
    }
}

// The flow a block's literal codes give it, when no keyword gave it one.
void takeCodeFlow(const CodeNotes& notes, BlockLanguage& language) {
    if (language.flow != FlowWord::None) return;
    const std::string target = notes.p >= 0 ? std::to_string(notes.p) : std::string();
    if (notes.m98 >= 0) {
        language.mCode = 98;
        language.flow = FlowWord::Call;
        language.name = target;
        language.repeats = notes.l >= 0 ? notes.l : 1;
        // "M98 P30010": the count stands above the program's four digits.
        if (notes.l < 0 && notes.pText.size() > 4) {
            language.repeats = notes.p / 10000;
            language.name = std::to_string(notes.p % 10000);
        }
    } else if (notes.m97 >= 0 || notes.g65 >= 0) {
        language.mCode = notes.m97 >= 0 ? 97 : 0;
        language.flow = FlowWord::Call;
        language.name = target;
        language.repeats = notes.l >= 0 ? notes.l : 1;
    } else if (notes.g66 >= 0) {
        language.flow = FlowWord::ModalCall;
        language.name = target;
    } else if (notes.g67 >= 0) {
        language.flow = FlowWord::ModalCallEnd;
    } else if (notes.m99 >= 0) {
        language.mCode = 99;
        language.flow = notes.p >= 0 ? FlowWord::Jump : FlowWord::SubEnd;
        language.name = target;
    }
}

// Reads the words from the cursor on, blanking every expression and parameter in `scratch`.
void readWords(Cursor& cursor, std::string_view code, BlockLanguage& language, CodeNotes& notes,
               std::string& scratch) {
    const auto blank = [&](std::size_t from, std::size_t to) {
        if (scratch.empty()) scratch.assign(code);
        for (std::size_t i = from; i < to && i < scratch.size(); ++i)
            if (scratch[i] != '\n') scratch[i] = ' ';
    };
    while (!cursor.atEnd()) {
        const std::size_t at = cursor.at();
        const char c = code[at];
        if (c == '#') {
            language.expression = true;
            cursor.skipParameter();
            if (cursor.peek() == '=') {
                language.assignment = true;
                cursor.take();
                cursor.skipExpression();
            }
            blank(at, cursor.at());
        } else if (c == '[') {
            language.expression = true;
            cursor.skipBrackets();
            blank(at, cursor.at());
        } else if (c == '=') {
            language.assignment = true;
            cursor.take();
            blank(at, cursor.at());
        } else if (isAlpha(c)) {
            cursor.take();
            const char letter = wordLetter(c);
            const std::size_t valueAt = cursor.at();
            if (cursor.skipComputedValue()) {
                language.expression = true;
                const int axis = axisIndexOf(letter);
                if (axis >= 0) {
                    language.computedAxes =
                        static_cast<std::uint16_t>(language.computedAxes | 1u << axis);
                } else if (letter == 'I' || letter == 'J' || letter == 'K' || letter == 'R') {
                    language.computedOther = true;
                } else if (letter == 'G' || letter == 'M') {
                    language.computedCode = true;
                } else if (letter == 'P' &&
                           (notes.m98 >= 0 || notes.m97 >= 0 || notes.g65 >= 0 || notes.g66 >= 0)) {
                    notes.p = -1;
                }
                blank(valueAt, cursor.at());
                continue;
            }
            // A literal value: digits, signs, points and blanks, as the word rules read them.
            std::size_t end = valueAt;
            while (end < code.size() && isBlank(code[end]))
                ++end;
            std::size_t start = end;
            while (end < code.size() && (isDigit(code[end]) || code[end] == '.' ||
                                         code[end] == '-' || code[end] == '+')) {
                ++end;
            }
            if (start < end && (code[start] == '+' || code[start] == '-')) ++start;
            noteLiteralWord(letter, code.substr(start, end - start), at, notes, language);
            cursor.moveTo(end > valueAt ? end : valueAt);
        } else {
            cursor.take();
        }
    }
}

}  // namespace

void readBlockLanguage(std::string_view code, BlockLanguage& language, std::string& scratch) {
    language = BlockLanguage{};
    scratch.clear();
    Cursor cursor(code);
    while (cursor.peek() == '/')
        cursor.take();
    CodeNotes notes;
    // A line number first: "N20 GOTO 10" jumps, "N20" is the label a jump may name.
    if (cursor.peek() == 'N' || cursor.peek() == 'n') {
        const std::size_t from = cursor.at();
        cursor.take();
        const std::string_view digits = cursor.digits();
        if (digits.empty()) {
            cursor.moveTo(from);
        } else {
            bool fraction = false;
            language.label = wholeNumber(digits, fraction);
        }
    }
    if (!readOWord(cursor, language)) readMacroStatement(cursor, language);
    if (language.flow == FlowWord::ProgramNumber || language.flow == FlowWord::None ||
        language.flow == FlowWord::Conditional) {
        readWords(cursor, code, language, notes, scratch);
    } else {
        // The rest of an O-word or a statement is its condition or arguments: no words of the
        // block's own.
        while (!cursor.atEnd()) {
            const char c = cursor.peek();
            if (c == '#' || c == '[') language.expression = true;
            cursor.take();
        }
    }
    takeCodeFlow(notes, language);
}

bool isPlainLiteral(std::string_view code, bool& axisLetter) {
    axisLetter = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        switch (c) {
            case '(':  // a comment's text is never a word
                i = code.find(')', i + 1);
                if (i == std::string_view::npos) return true;
                break;
            case '#':
            case '[':
            case '=':
            case 'O':
            case 'o':
            case 'M':
            case 'm':
            case 'E':
            case 'e':
                return false;
            case 'G':
            case 'g': {  // G20, G21 (units) and G65, G66, G67 (macro calls), leading zeros or not
                std::size_t j = i + 1;
                while (j < code.size() && code[j] == '0')
                    ++j;
                if (j + 1 < code.size() &&
                    ((code[j] == '2' && (code[j + 1] == '0' || code[j + 1] == '1')) ||
                     (code[j] == '6' && code[j + 1] >= '5' && code[j + 1] <= '7'))) {
                    return false;
                }
                break;
            }
            default:
                axisLetter = axisLetter || axisIndexOf(wordLetter(c)) >= 0;
                break;
        }
    }
    return true;
}
