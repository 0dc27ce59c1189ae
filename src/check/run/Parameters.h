#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The two ways of writing parameters, expressions and program flow: LinuxCNC's (#1 .. #5399,
// #<name>, o-words) and a Fanuc-style control's macros (#1 .. #33 local, #100 .. #199 and
// #500 .. #999 common, #0 vacant; GOTO, IF, WHILE .. DO .. END, M98, M99, G65).
enum class Dialect : std::uint8_t { LinuxCnc, Fanuc };

// What a parameter or an expression holds: a number, or on a Fanuc-style control vacant (#0, or a
// variable never set), which arithmetic takes as 0 and a word as no word at all.
struct MacroValue {
    double number = 0.0;
    bool vacant = false;
};

constexpr int kLinuxCncParameters = 5602;  // #0 .. #5601
constexpr int kLinuxCncLocals = 30;        // #1 .. #30 belong to the call that sets them
constexpr int kFanucVariables = 1000;      // #0 .. #999
constexpr int kFanucLocals = 33;           // #1 .. #33 belong to a macro call (G65)
constexpr std::size_t kMaxNamedParameters = 4096;

// The parameters of one program run. The system parameters (LinuxCNC 5161 .. 5428: reference
// points, G92 shift, work offsets, tool, position) are the machine's and are read from it.
struct ParameterStore {
    Dialect dialect = Dialect::LinuxCnc;
    std::vector<double> numbered;           // by number
    std::vector<unsigned char> holds;       // Fanuc-style: the variable holds a value (else vacant)
    std::map<std::string, double> globals;  // #<_name>, by its upper-case name
    std::vector<std::map<std::string, double>> locals;  // #<name> of each call level, main first
};
