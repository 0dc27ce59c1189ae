#pragma once

#include <array>
#include <cstdint>

// Something in a block that the virtual control does not model, or models by a stated choice.
// The comparison goes on; the report lists each kind once per program with its first line.
enum class NoteKind : std::uint8_t {
    UnknownCode,         // a G code outside the model
    CutterCompensation,  // G41, G42
    Subprogram,          // M98, M97, M198
    SubprogramEnd,       // M99
    ProgramRepeats,      // M99 on a Fanuc-style control: the program runs again from its start
    MacroCall,           // G65, G66, G67
    MacroText,           // "#", "[", "IF", "GOTO", o-words with names
    LetterAlone,         // a letter without a number
    NumberTooLarge,      // a number beyond a billion
    StrangeCharacter,    // a byte that is neither a word, a blank nor a comment
    AxisNotModelled,     // A, B, C, U, V, W, E
    TwoCodesOneGroup,    // "G0 G1": the last one counts
    RepeatedWord,        // "X1 X2": the last one counts
    BlockRefused,        // LinuxCNC stops at a block with two codes of a group or a word twice
    AxisWordsShared,     // "G28 G1 X0": the G28 takes the axis words
    ArcWithoutCentre,    // G2/G3 with neither I, J, K nor R
    CentreWordMissing,   // G2/G3 in G90.1 without both of the plane's centre words
    ArcRadiusShort,      // R shorter than half the chord
    ArcRadiusClosed,     // R arc that ends where it starts
    CycleWithoutZ,
    CycleWithoutR,
    CycleWithoutPeck,       // G73/G83 without a positive Q
    PecksCapped,            // more pecks than the model makes
    RepeatsCapped,          // L outside 0 .. 9999
    CycleSimplified,        // G87, G88: no spindle shift or manual retract
    MachineMoveMode,        // G53 while an arc or cycle mode is in force
    OffsetSettingUnknown,   // G10 with an L other than 2 or 20
    OffsetSettingTarget,    // G10 with a P that names no offset the model keeps
    ShiftWithoutAxes,       // G92 with no X, Y or Z
    OtherReference,         // G30 P3, P4
    ToolLengthUnknown,      // G43/G44 with neither H nor a tool number
    OffsetRotation,         // G10 L2 R on a Fanuc-style control; on LinuxCNC, G10 L20 into a turned
                            // work system or an arc in G18 or G19 in one
    ArcTurns,               // G2/G3 P that the model cannot turn: below 1, or too many
    CodeRefused,            // a G code (code in tenths) or an M code (minus its tenths) the
                            // control stops at: it does not run the program
    ControlStops,           // the control stops at a block it cannot run (code: a StopReason)
    ProgramMissing,         // a called program found neither in the program nor beside it
    BlocksCapped,           // the program runs more blocks than followed (a loop that does
                            // not end)
    MacroUnmodelled,        // a system variable or setting the virtual control does not keep
    ExtendedOffsetUnknown,  // G54.1 without a P in 1 .. 300
    TooManyCodes,           // more G or M words in one block than read
    MotionsCapped,          // a block that makes more motions than compared
};

// Why a control stops at a block that names only codes it knows.
enum StopReason : int {
    kAxisWordsUnused = 1,   // axis words with G80, or with no motion code in force and none that
                            // takes them
    kFeedRateZero,          // a feed move before any F
    kCycleWithoutR,         // a canned cycle without R
    kCycleWithoutZ,         // ... without Z
    kCycleRBelowZ,          // ... whose R lies below its Z (in G91: a Z above R)
    kTapeNotClosed,         // the end of a program that opens with "%" and ends with neither "%"
                            // nor M2, M30
    kMachineIncremental,    // G53 while G91 is in force
    kDwellWithoutP,         // G4 without P
    kSurfaceSpeedWithoutS,  // G96 without S
    kFeedPerTurnStill,      // a feed move in G95 while no spindle speed has been given
    kMacroSyntax,           // a parameter, expression or flow word it cannot read
    kOtherDialect,          // macros of the other kind of control
    kDivision,              // a division by zero
    kDomain,                // a function of a number outside its range (SQRT[-1])
    kUnknownName,           // a named parameter read before it is set
    kNoParameter,           // a parameter number the control does not have
    kReadOnly,              // a parameter the program may not set
    kCallTooDeep,           // calls within calls beyond what a control keeps
    kFlowUnmatched,         // an end, return, break or else without what it ends
};

struct NoteEvent {
    NoteKind kind = NoteKind::UnknownCode;
    int code = 0;  // the G code in tenths, the letter, the character or the number the note names
};

// Whether the control stops at the block that gave the note, before the block does anything: it
// does not run the program.
inline bool stopsControl(const NoteEvent& event) {
    return event.kind == NoteKind::CodeRefused || event.kind == NoteKind::BlockRefused ||
           event.kind == NoteKind::ControlStops;
}

struct NoteEntry {
    NoteEvent event;
    long firstLine = 0;
    long blocks = 0;  // how many blocks gave this note
};

constexpr int kNoteKinds = 64;

// The notes of one program, one entry per kind and code; bounded, so a long program with many
// odd codes keeps a flat memory.
struct NoteTable {
    std::array<NoteEntry, kNoteKinds> entries{};
    int size = 0;
    long unlisted = 0;         // blocks whose note found the table full
    long unmodelled = 0;       // blocks that may move the tool in a way the model does not follow
    long firstUnmodelled = 0;  // the line of the first of them
    long unmodelledAfter = 0;  // the motions the program had made before it
};
