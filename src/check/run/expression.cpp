/*
 * Evaluates the macro text of a block (numbers, bracketed expressions, parameters and functions)
 * and reads and sets the numbered and named parameters of a program run, for LinuxCNC or a
 * Fanuc-style control. readMacroValue reads one operand, readOperations folds the binary operators
 * after it by strength, and readExpression wraps both in brackets; they recurse into each other
 * through one MacroReader, whose `at` moves forward and whose `error` keeps the first failure. The
 * readers expect text already passed through macroText: upper case, no blanks, no comments.
 * startParameters must run before getParameter or setParameter, which index `numbered` and `holds`
 * directly.
 */
#include "check/run/expression.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "check/machine/controlState.h"
#include "gcode/valueText.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Multiplying by this turns degrees into radians for std::sin and the like, and dividing a result
// by it turns radians back, so every function here takes and gives degrees: SIN[30] works on
// 0.5236 radians.
constexpr double kDegrees = kPi / 180.0;
// Beyond any machine's reach; keeps sums and products of values finite.
constexpr double kLargest = 1e15;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isLetter(char c) {
    return c >= 'A' && c <= 'Z';
}

// Keeps only the first error, so failures met while the recursion unwinds do not hide the cause;
// it always returns false so that callers can write `return fail(...)`.
bool fail(MacroReader& reader, MacroError error) {
    if (reader.error == MacroError::None) reader.error = error;
    return false;
}

// The binary operators, and how strongly each binds. LinuxCNC: ** before * / MOD, before + -,
// before the comparisons, before AND OR XOR. A Fanuc-style control: * / AND MOD before
// + - OR XOR, before the comparisons; it has no **.
enum class Operator : std::uint8_t {
    Power,
    Times,
    Divide,
    Mod,
    Plus,
    Minus,
    And,
    Or,
    Xor,
    Eq,
    Ne,
    Gt,
    Ge,
    Lt,
    Le,
};

struct OperatorName {
    std::string_view name;
    Operator op;
};

// peekOperator takes the first entry that matches, so "**" must stand before "*": "2**3" then
// reads as Power rather than Times followed by a "*3" that is no value.
constexpr OperatorName kOperators[] = {
    {"**", Operator::Power}, {"*", Operator::Times}, {"/", Operator::Divide},
    {"MOD", Operator::Mod},  {"+", Operator::Plus},  {"-", Operator::Minus},
    {"AND", Operator::And},  {"OR", Operator::Or},   {"XOR", Operator::Xor},
    {"EQ", Operator::Eq},    {"NE", Operator::Ne},   {"GT", Operator::Gt},
    {"GE", Operator::Ge},    {"LT", Operator::Lt},   {"LE", Operator::Le},
};

// A higher strength binds tighter. On a Fanuc-style control AND outranks EQ, so "#1 EQ 1 AND #2 EQ
// 2" reads as [#1 EQ [1 AND #2]] EQ 2.
int strength(Operator op, Dialect dialect) {
    const bool linuxCnc = dialect == Dialect::LinuxCnc;
    switch (op) {
        case Operator::Power:
            return 5;
        case Operator::Times:
        case Operator::Divide:
        case Operator::Mod:
            return 4;
        case Operator::And:
            return linuxCnc ? 1 : 4;
        case Operator::Plus:
        case Operator::Minus:
            return 3;
        case Operator::Or:
        case Operator::Xor:
            return linuxCnc ? 1 : 3;
        default:  // the comparisons
            return 2;
    }
}

// The operator at the reader's place, without moving past it.
bool peekOperator(const MacroReader& reader, Operator& op, std::size_t& length) {
    for (const OperatorName& name : kOperators) {
        if (!reader.startsWith(name.name)) continue;
        op = name.op;
        length = name.name.size();
        return true;
    }
    return false;
}

// A vacant value is false, as is 0; any other number is true.
bool truth(const MacroValue& value) {
    return !value.vacant && value.number != 0.0;
}

MacroValue number(double value) {
    return MacroValue{value, false};
}

// A Fanuc-style control's EQ and NE tell a vacant variable from 0; the other comparisons and all
// arithmetic take it as 0.
//   #1 vacant:  #1 EQ #0 -> 1    #1 EQ 0 -> 0    #1 GE 0 -> 1    #1 + 2 -> 2
bool compare(Operator op, const MacroValue& a, const MacroValue& b) {
    const double x = a.vacant ? 0.0 : a.number;
    const double y = b.vacant ? 0.0 : b.number;
    switch (op) {
        case Operator::Eq:
            return a.vacant || b.vacant ? a.vacant == b.vacant : x == y;
        case Operator::Ne:
            return a.vacant || b.vacant ? a.vacant != b.vacant : x != y;
        case Operator::Gt:
            return x > y;
        case Operator::Ge:
            return x >= y;
        case Operator::Lt:
            return x < y;
        default:
            return x <= y;
    }
}

// Bitwise on a Fanuc-style control, which its conditions use on 0 and 1; logical on LinuxCNC.
double logical(Operator op, const MacroValue& a, const MacroValue& b, Dialect dialect) {
    if (dialect == Dialect::LinuxCnc) {
        const bool x = truth(a);
        const bool y = truth(b);
        // XOR is true when exactly one side is true.
        const bool result = op == Operator::And ? x && y : op == Operator::Or ? x || y : x != y;
        return result ? 1.0 : 0.0;
    }
    // Clamping before llround keeps the result within long long; llround rounds half away from
    // zero. Fanuc-style: 3 AND 5 = 1, 3 OR 5 = 7, 3 XOR 5 = 6; on LinuxCNC 3 XOR 5 = 0, as both
    // are true.
    const auto whole = [](const MacroValue& v) {
        return v.vacant ? 0LL : std::llround(std::clamp(v.number, -kLargest, kLargest));
    };
    const long long x = whole(a);
    const long long y = whole(b);
    return static_cast<double>(op == Operator::And ? x & y : op == Operator::Or ? x | y : x ^ y);
}

bool apply(MacroReader& reader, Operator op, const MacroValue& a, const MacroValue& b,
           MacroValue& result) {
    const Dialect dialect = reader.parameters.dialect;
    // Arithmetic takes a vacant side as 0, while compare and logical get the original values so
    // that they can still see vacancy.
    const double x = a.vacant ? 0.0 : a.number;
    const double y = b.vacant ? 0.0 : b.number;
    double value = 0.0;
    switch (op) {
        case Operator::Power:
            if (dialect == Dialect::Fanuc) return fail(reader, MacroError::OtherDialect);
            value = std::pow(x, y);
            break;
        case Operator::Times:
            value = x * y;
            break;
        case Operator::Divide:
            if (y == 0.0) return fail(reader, MacroError::Division);
            value = x / y;
            break;
        case Operator::Mod:
            if (y == 0.0) return fail(reader, MacroError::Division);
            // LinuxCNC: the remainder takes the divisor's sign (-7 MOD 3 = 2), as does a
            // Fanuc-style control's.
            value = std::fmod(x, y);
            // fmod gives the dividend's sign; a nonzero remainder whose sign differs from the
            // divisor's moves by one divisor: fmod(7, -3) = 1, then 1 + -3 = -2.
            if (value != 0.0 && (value < 0.0) != (y < 0.0)) value += y;
            break;
        case Operator::Plus:
            value = x + y;
            break;
        case Operator::Minus:
            value = x - y;
            break;
        case Operator::And:
        case Operator::Or:
        case Operator::Xor:
            value = logical(op, a, b, dialect);
            break;
        default:
            value = compare(op, a, b) ? 1.0 : 0.0;
            break;
    }
    // Written as a negated <= so that NaN, for which every comparison is false, also fails, along
    // with infinity and anything over kLargest: pow(-8, 0.5) and 0**-1 both end here as Domain.
    if (!(std::fabs(value) <= kLargest)) return fail(reader, MacroError::Domain);
    result = number(value);
    return true;
}

// Rounding as each control does it: LinuxCNC's FIX and FUP go down and up, a Fanuc-style
// control's toward and away from zero; both round half away from zero.
//   FIX[-2.5]: LinuxCNC -3, Fanuc -2    FUP[-2.5]: LinuxCNC -2, Fanuc -3
double roundAs(std::string_view function, double x, Dialect dialect) {
    if (function == "ROUND") return std::round(x);
    const bool up = function == "FUP";
    if (dialect == Dialect::LinuxCnc) return up ? std::ceil(x) : std::floor(x);
    const double whole = std::trunc(x);
    // Only FIX and FUP reach here. A Fanuc-style FUP steps one away from zero unless the value is
    // already whole: FUP[2.1] gives 2 + 1 = 3, FUP[-2.1] gives -3, FUP[3] stays 3.
    if (!up || whole == x) return whole;
    return x > 0.0 ? whole + 1.0 : whole - 1.0;
}

// readMacroValue takes a name from this list only when "[" follows it directly; any other run of
// letters is a Syntax error.
constexpr std::string_view kFunctions[] = {"ABS", "ACOS", "ASIN", "ATAN",  "COS", "EXISTS", "EXP",
                                           "FIX", "FUP",  "LN",   "ROUND", "SIN", "SQRT",   "TAN"};

// Checks each argument's domain before the call, and the result's size after it: EXP[40] is about
// 2.35e17, over kLargest, and fails as Domain.
bool applyFunction(MacroReader& reader, std::string_view function, double x, double& value) {
    const Dialect dialect = reader.parameters.dialect;
    if (function == "ABS") {
        value = std::fabs(x);
    } else if (function == "ACOS" || function == "ASIN") {
        if (x < -1.0 || x > 1.0) return fail(reader, MacroError::Domain);
        value = (function == "ACOS" ? std::acos(x) : std::asin(x)) / kDegrees;
    } else if (function == "ATAN") {
        value = std::atan(x) / kDegrees;
    } else if (function == "COS") {
        value = std::cos(x * kDegrees);
    } else if (function == "SIN") {
        value = std::sin(x * kDegrees);
    } else if (function == "TAN") {
        value = std::tan(x * kDegrees);
    } else if (function == "EXP") {
        value = std::exp(x);
    } else if (function == "LN") {
        if (x <= 0.0) return fail(reader, MacroError::Domain);
        value = std::log(x);
    } else if (function == "SQRT") {
        if (x < 0.0) return fail(reader, MacroError::Domain);
        value = std::sqrt(x);
    } else {
        // Only FIX, FUP and ROUND get this far; EXISTS never reaches this function, and ATAN is
        // handled above.
        value = roundAs(function, x, dialect);
    }
    if (!(std::fabs(value) <= kLargest)) return fail(reader, MacroError::Domain);
    return true;
}

// ATAN[y]/[x] (and a Fanuc-style control's ATAN[y,x]): the angle of the point (x, y), degrees;
// LinuxCNC's from -180 to 180, a Fanuc-style control's from 0 up to 360.
bool readArcTangent(MacroReader& reader, double y, double& value) {
    // Called with the reader on the "/" after the first bracket of ATAN. A vacant second argument
    // counts as 0.
    double x = 0.0;
    MacroValue second;
    if (reader.startsWith("/[")) {
        // Steps over "/" only; readExpression takes the "[" itself.
        ++reader.at;
        if (!readExpression(reader, second)) return false;
    } else {
        return fail(reader, MacroError::Syntax);
    }
    x = second.vacant ? 0.0 : second.number;
    value = std::atan2(y, x) / kDegrees;
    // The Fanuc-style range: ATAN[-1]/[0] gives atan2 -90, which becomes 270.
    if (reader.parameters.dialect == Dialect::Fanuc && value < 0.0) value += 360.0;
    return true;
}

// A function of one: "SIN[30]", "ATAN[1]/[1]", "EXISTS[#<name>]".
bool readFunction(MacroReader& reader, std::string_view function, MacroValue& value) {
    // readMacroValue has already matched the name, so this steps past it onto the "[".
    reader.at += function.size();
    if (reader.peek() != '[') return fail(reader, MacroError::Syntax);
    if (function == "EXISTS") {
        if (reader.parameters.dialect == Dialect::Fanuc) {
            return fail(reader, MacroError::OtherDialect);
        }
        ++reader.at;
        ParameterRef ref;
        if (reader.peek() != '#' || !readParameterRef(reader, ref)) {
            return fail(reader, MacroError::Syntax);
        }
        if (reader.peek() != ']') return fail(reader, MacroError::Syntax);
        ++reader.at;
        // A numbered parameter always counts as existing. A name counts when the globals or the
        // innermost call's locals hold it, whatever its first character.
        bool exists = ref.number >= 0;
        if (!exists) {
            const ParameterStore& parameters = reader.parameters;
            exists = parameters.globals.count(ref.name) != 0 ||
                     (!parameters.locals.empty() && parameters.locals.back().count(ref.name) != 0);
        }
        value = number(exists ? 1.0 : 0.0);
        return true;
    }
    MacroValue argument;
    if (!readExpression(reader, argument)) return false;
    const double x = argument.vacant ? 0.0 : argument.number;
    double result = 0.0;
    // The two-argument form applies only when "/" follows the first bracket; a lone ATAN[1] gives
    // 45.
    if (function == "ATAN" && reader.peek() == '/') {
        if (!readArcTangent(reader, x, result)) return false;
    } else if (!applyFunction(reader, function, x, result)) {
        return false;
    }
    value = number(result);
    return true;
}

// A number as written: digits with at most one point, no sign.
bool readNumber(MacroReader& reader, MacroValue& value) {
    // Signs are left to readMacroValue. A lone "." has no digit and fails as Syntax; "1.2.3" stops
    // at the second point, leaving ".3" to the caller.
    const std::size_t begin = reader.at;
    bool point = false;
    bool digit = false;
    while (!reader.atEnd()) {
        const char c = reader.peek();
        if (isDigit(c)) {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
        ++reader.at;
    }
    if (!digit) return fail(reader, MacroError::Syntax);
    value = number(parseDecimal(reader.text.substr(begin, reader.at - begin)));
    // The negated comparison also rejects NaN; a number written beyond kLargest fails as Domain.
    if (!(value.number <= kLargest)) return fail(reader, MacroError::Domain);
    return true;
}

// Binary operators of at least `least` strength, left to right, after a first operand.
bool readOperations(MacroReader& reader, int least, MacroValue& value) {
    // Precedence climbing. "1+2*3": Plus (3) takes 2 as its right side, the call with least 4
    // folds 2*3 into 6, then 1+6 = 7. "8-2-1": the inner call needs 4 and stops at the second
    // Minus, so 8-2 = 6 first, then 6-1 = 5, folding to the left.
    for (;;) {
        Operator op;
        std::size_t length = 0;
        // A "]", the end of the text or any other character that is no operator ends the run with
        // success; the caller checks what stands there.
        if (!peekOperator(reader, op, length)) return true;
        const int binds = strength(op, reader.parameters.dialect);
        if (binds < least) return true;
        reader.at += length;
        MacroValue right;
        if (!readMacroValue(reader, right)) return false;
        if (!readOperations(reader, binds + 1, right)) return false;
        if (!apply(reader, op, value, right, value)) return false;
    }
}

}  // namespace

// Cuts the line at ";" or a newline. A parenthesized comment is skipped through its ")", and an
// unclosed "(" drops the rest of the line. Blanks go even inside names and numbers, so "#<my var>"
// becomes "#<MYVAR>"; only a to z are upper-cased.
std::string macroText(std::string_view line) {
    std::string text;
    text.reserve(line.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == ';' || c == '\n') break;
        if (c == '(') {
            const std::size_t close = line.find(')', i);
            if (close == std::string_view::npos) break;
            i = close;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\0') continue;
        text.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    }
    return text;
}

// Each LinuxCNC entry of `holds` is 1, so no LinuxCNC parameter reads vacant. `locals` starts with
// one empty map for the main program, so locals.back() is valid from the start.
void startParameters(ParameterStore& parameters, Dialect dialect) {
    parameters.dialect = dialect;
    const std::size_t count = dialect == Dialect::LinuxCnc ? kLinuxCncParameters : kFanucVariables;
    parameters.numbered.assign(count, 0.0);
    parameters.holds.assign(count, dialect == Dialect::LinuxCnc ? 1 : 0);
    parameters.globals.clear();
    parameters.locals.assign(1, {});
}

// Signs recurse: "--5" gives 5, "+" changes nothing, and a vacant value stays vacant under "-".
bool readMacroValue(MacroReader& reader, MacroValue& value) {
    const char c = reader.peek();
    if (c == '-' || c == '+') {
        ++reader.at;
        if (!readMacroValue(reader, value)) return false;
        if (c == '-' && !value.vacant) value.number = -value.number;
        return true;
    }
    if (c == '[') return readExpression(reader, value);
    if (c == '#') {
        ParameterRef ref;
        return readParameterRef(reader, ref) && getParameter(reader, ref, value);
    }
    if (isDigit(c) || c == '.') return readNumber(reader, value);
    if (isLetter(c)) {
        for (std::string_view function : kFunctions) {
            if (reader.startsWith(function) &&
                reader.text.substr(reader.at + function.size(), 1) == "[")
                return readFunction(reader, function, value);
        }
    }
    return fail(reader, MacroError::Syntax);
}

// Unlike readExpression, it checks no closing bracket: it stops at the first character that is no
// operator and leaves `at` there.
bool readBareExpression(MacroReader& reader, MacroValue& value) {
    return readMacroValue(reader, value) && readOperations(reader, 1, value);
}

bool readExpression(MacroReader& reader, MacroValue& value) {
    if (reader.peek() != '[') return fail(reader, MacroError::Syntax);
    ++reader.at;
    if (!readMacroValue(reader, value) || !readOperations(reader, 1, value)) return false;
    if (reader.peek() != ']') return fail(reader, MacroError::Syntax);
    ++reader.at;
    return true;
}

// A name runs to the first ">" and may not be empty ("#<>" fails as Syntax). A number is itself a
// value, so "##1" takes #1's value as the number and "#[#1+2]" an expression's.
bool readParameterRef(MacroReader& reader, ParameterRef& ref) {
    if (reader.peek() != '#') return fail(reader, MacroError::Syntax);
    ++reader.at;
    if (reader.peek() == '<') {
        if (reader.parameters.dialect == Dialect::Fanuc) {
            return fail(reader, MacroError::OtherDialect);
        }
        const std::size_t close = reader.text.find('>', reader.at);
        if (close == std::string_view::npos || close == reader.at + 1) {
            return fail(reader, MacroError::Syntax);
        }
        ref.number = -1;
        ref.name = std::string(reader.text.substr(reader.at + 1, close - reader.at - 1));
        reader.at = close + 1;
        return true;
    }
    MacroValue index;
    if (!readMacroValue(reader, index)) return false;
    const double n = index.vacant ? 0.0 : index.number;
    const double whole = std::round(n);
    // Allows 1e-4 of rounding, so "#12.00005" names 12 while "#1.5" fails; the bound of 1e6 keeps
    // the int cast in range, and a vacant index counts as 0.
    if (std::fabs(n - whole) > 1e-4 || whole < 0.0 || whole > 1e6) {
        return fail(reader, MacroError::NoParameter);
    }
    ref.number = static_cast<int>(whole);
    ref.name.clear();
    return true;
}

bool getParameter(MacroReader& reader, const ParameterRef& ref, MacroValue& value) {
    ParameterStore& parameters = reader.parameters;
    // A name starting with "_" is looked up among the globals, any other only in the innermost
    // call's locals; a name not yet set is UnknownName. readParameterRef never yields an empty
    // name, so ref.name[0] exists.
    if (ref.number < 0) {
        const bool global = ref.name[0] == '_';
        const auto& names = global ? parameters.globals : parameters.locals.back();
        const auto found = names.find(ref.name);
        if (found == names.end()) return fail(reader, MacroError::UnknownName);
        value = number(found->second);
        return true;
    }
    if (parameters.dialect == Dialect::LinuxCnc) {
        if (ref.number == 0 || ref.number >= kLinuxCncParameters) {
            return fail(reader, MacroError::NoParameter);
        }
        double system = 0.0;
        // From 5161 up the machine is asked first; when systemParameter gives nothing, the stored
        // value is read.
        if (ref.number >= 5161 && systemParameter(reader.state, ref.number, system)) {
            value = number(system);
            return true;
        }
        value = number(parameters.numbered[static_cast<std::size_t>(ref.number)]);
        return true;
    }
    // A Fanuc-style control: #0 is vacant, #1 .. #33 local, #100 .. #199 and #500 .. #999
    // common; the rest are system variables, which the virtual control does not keep.
    const int n = ref.number;
    const bool common = (n >= 100 && n <= 199) || (n >= 500 && n < kFanucVariables);
    // Rejects 34 .. 99, 200 .. 499 and 1000 up, so the index below stays within the 1000 entries
    // of `holds`. #0 is never set, so it always reads vacant.
    if (n != 0 && !(n <= kFanucLocals) && !common) return fail(reader, MacroError::NotModelled);
    const std::size_t i = static_cast<std::size_t>(n);
    value = parameters.holds[i] != 0 ? number(parameters.numbered[i]) : MacroValue{0.0, true};
    return true;
}

// Named parameters take only the number, since only LinuxCNC has them. Once a map holds 4096
// names, a new name is refused, but an existing one can still be overwritten.
bool setParameter(ParameterStore& parameters, MachineState& state, const ParameterRef& ref,
                  const MacroValue& value, MacroError& error) {
    if (ref.number < 0) {
        const bool global = ref.name[0] == '_';
        auto& names = global ? parameters.globals : parameters.locals.back();
        if (names.size() >= kMaxNamedParameters && names.count(ref.name) == 0) {
            error = MacroError::NotModelled;
            return false;
        }
        names[ref.name] = value.number;
        return true;
    }
    if (parameters.dialect == Dialect::LinuxCnc) {
        if (value.vacant) {
            error = MacroError::OtherDialect;
            return false;
        }
        if (ref.number == 0 || ref.number >= kLinuxCncParameters) {
            error = MacroError::NoParameter;
            return false;
        }
        // System parameters are never stored in `numbered`: 5420 .. 5428 are refused as ReadOnly,
        // and the rest go to the machine state, failing as NotModelled when it does not take them.
        // 5429 .. 5601 are stored like any other.
        if (ref.number >= 5161 && ref.number <= 5428) {
            const bool readOnly = ref.number >= 5420;
            if (readOnly || !setSystemParameter(state, ref.number, value.number)) {
                error = readOnly ? MacroError::ReadOnly : MacroError::NotModelled;
                return false;
            }
            return true;
        }
        parameters.numbered[static_cast<std::size_t>(ref.number)] = value.number;
        return true;
    }
    const int n = ref.number;
    const bool common = (n >= 100 && n <= 199) || (n >= 500 && n < kFanucVariables);
    if (n == 0) {
        error = MacroError::ReadOnly;
        return false;
    }
    if (!(n <= kFanucLocals) && !common) {
        error = MacroError::NotModelled;
        return false;
    }
    const std::size_t i = static_cast<std::size_t>(n);
    parameters.numbered[i] = value.number;
    // Setting a vacant value clears `holds`, so "#1=#0" makes #1 vacant again.
    parameters.holds[i] = value.vacant ? 0 : 1;
    return true;
}
