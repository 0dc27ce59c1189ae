#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TextInput.h"
#include "check/run/Parameters.h"

// Where a line begins: in which file (0: the program itself), at which byte, and its number there.
struct LinePlace {
    int file = 0;
    std::uint64_t offset = 0;
    long line = 0;  // the number the line has once read
};

enum class LoopKind : std::uint8_t {
    While,       // LinuxCNC o-word while: its start is the while line, which tests again
    Do,          // LinuxCNC do ... while: its start is the line after the do
    Repeat,      // LinuxCNC repeat: its start is the line after the repeat
    FanucWhile,  // WHILE [...] DOm ... ENDm, or DOm alone (no test): its start is that line
};

// A loop being run.
struct Loop {
    LoopKind kind = LoopKind::While;
    std::string label;  // the o-word's label ("100", "POCKET"), or a Fanuc-style DO's number
    LinePlace start;
    long left = 0;  // repeats still to run (Repeat)
};

enum class CallKind : std::uint8_t {
    OWord,    // LinuxCNC "o<name> call", back at endsub or return
    Program,  // M98 P (a program O<n>), back at M99
    Local,    // M97 P (a block N<n> of the same program), back at M99
    Macro,    // G65 P: a program O<n> with a level of local variables of its own
};

// A subprogram or macro call being run.
struct Call {
    CallKind kind = CallKind::OWord;
    std::string name;       // the o-word's label, for endsub and return
    LinePlace back;         // the line after the call
    LinePlace body;         // the first line of the called program, for its repeats
    long repeats = 1;       // runs still to come, this one included
    std::size_t loops = 0;  // loops running when it was called
    std::array<double, kFanucLocals + 1> savedLocals{};        // the caller's #1 .. (LinuxCNC: #30;
    std::array<unsigned char, kFanucLocals + 1> savedHolds{};  // a macro's #33)
    bool ownLocals = false;  // it has local variables of its own, given back on return
};

// Closes a file read for a call when it is let go.
struct CloseProgramFile {
    void operator()(TextInput* input) const;
};

// A program file besides the program itself, that a call reads a subprogram from.
struct ProgramFile {
    std::string name;  // as the call names it
    std::unique_ptr<TextInput, CloseProgramFile> input;
};

constexpr int kMaxCallDepth = 64;
constexpr std::size_t kMaxLoopDepth = 64;
constexpr std::size_t kMaxPlaces = 65536;  // labels and sequence numbers kept, at most
constexpr std::size_t kMaxProgramFiles = 16;
constexpr long kDefaultMaxBlocks = 50'000'000;

// A call or return that a block holds, made once the machine has run the rest of the block.
struct PendingFlow {
    bool call = false;
    bool ret = false;
    CallKind kind = CallKind::Program;
    long target = 0;   // the program's O number, or the block's N number (M97)
    long repeats = 1;  // L, or the upper digits of a Fanuc-style M98 P
    long jumpTo = -1;  // M99 P: the caller's block to go on at
    std::array<MacroValue, kFanucLocals + 1> arguments{};  // G65: #1 .. #33
    std::array<bool, kFanucLocals + 1> given{};
};

// What a program run keeps of its parameters, expressions and flow: LinuxCNC's o-words, a
// Fanuc-style control's GOTO, IF, WHILE, M98, M99, M97 and G65.
struct LanguageState {
    Dialect dialect = Dialect::LinuxCnc;
    ParameterStore parameters;
    std::vector<Call> calls;
    std::vector<Loop> loops;
    std::map<std::string, LinePlace> subs;  // LinuxCNC "o<name> sub": the line after it
    std::map<long, LinePlace> programs;     // "O<n>": the line after it
    std::map<long, LinePlace> sequence;     // "N<n>": that line
    std::vector<ProgramFile> files;         // beside the program, opened by a call
    std::vector<std::string> folders;       // where a called program's file is looked for
    int file = 0;                           // the file being read; 0: the program itself
    LinePlace here;                         // the line being run
    LinePlace next;                         // the line after it
    long maxBlocks = kDefaultMaxBlocks;
    long blocks = 0;      // lines read so far, each time again in a loop
    bool capped = false;  // ... more than maxBlocks
    std::string missing;  // the first called program found nowhere
    PendingFlow pending;
};
