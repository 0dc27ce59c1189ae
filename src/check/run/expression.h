#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "check/machine/MachineState.h"
#include "check/run/Parameters.h"

// Why a value could not be had. Each but the last makes the control stop at its block.
enum class MacroError : std::uint8_t {
    None,
    Syntax,        // not a value or expression the control reads
    OtherDialect,  // written for the other kind of control: a named parameter or "**" on a
                   // Fanuc-style control, a vacant #0 on LinuxCNC
    Division,      // a division by zero
    Domain,        // SQRT of a negative number, ASIN of 2, LN of 0 ...
    UnknownName,   // a named parameter read before it is set
    NoParameter,   // a parameter number the control does not have
    ReadOnly,      // a parameter the program may not set
    NotModelled,   // a system variable or setting the virtual control does not keep
};

// A block's text as macros are read: comments and blanks left out, letters in upper case.
//   "G1 X[#1 + 2] (CUT)" -> "G1X[#1+2]"    "o<Pocket> call [1]" -> "O<POCKET>CALL[1]"
std::string macroText(std::string_view line);

// The parameters and the machine a program's macros read and set, and where reading stands in a
// block's macro text.
struct MacroReader {
    std::string_view text;
    std::size_t at = 0;
    ParameterStore& parameters;
    MachineState& state;
    MacroError error = MacroError::None;

    bool atEnd() const { return at >= text.size(); }
    char peek() const { return at < text.size() ? text[at] : '\0'; }
    bool startsWith(std::string_view word) const { return text.substr(at, word.size()) == word; }
};

// A parameter as a block names it: "#12" -> number 12; "#<depth>" -> name "DEPTH";
// "#[#1+2]" -> the number the expression gives.
struct ParameterRef {
    int number = -1;  // -1: a named parameter
    std::string name;
};

// Sets up the parameters of a program run: LinuxCNC's all 0 and none named, a Fanuc-style
// control's all vacant.
void startParameters(ParameterStore& parameters, Dialect dialect);

// Reads the value at the reader's place and moves past it: a number ("12", "-.5"), an expression
// in brackets, a parameter, on LinuxCNC a function of one ("SIN[30]"), each with signs before
// it. False with `error` set when it is none or cannot be had.
bool readMacroValue(MacroReader& reader, MacroValue& value);

// Reads a value and the operations that follow it, without brackets round them, as a
// Fanuc-style control reads what follows "#1=" ("#2+1").
bool readBareExpression(MacroReader& reader, MacroValue& value);

// Reads an expression in brackets ("[#1 * 2 + 1]") and moves past it.
bool readExpression(MacroReader& reader, MacroValue& value);

// Reads what follows a "#" at the reader's place, the "#" included.
bool readParameterRef(MacroReader& reader, ParameterRef& ref);

// The value of a parameter; the machine's own for LinuxCNC's system parameters.
bool getParameter(MacroReader& reader, const ParameterRef& ref, MacroValue& value);

// Gives a parameter a value. False with `error` set when it may not be set.
bool setParameter(ParameterStore& parameters, MachineState& state, const ParameterRef& ref,
                  const MacroValue& value, MacroError& error);
