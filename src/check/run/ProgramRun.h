#pragma once

#include <array>
#include <string>

#include "Block.h"
#include "TextInput.h"
#include "check/machine/MachineState.h"
#include "check/machine/Note.h"
#include "check/machine/machineModel.h"
#include "check/path/Hazard.h"
#include "check/run/BlockDelete.h"
#include "check/run/LanguageState.h"
#include "check/run/hazards.h"
#include "gcode/BlockWords.h"

// Why a control model does not run a program as its author meant it: a block its control stops
// at, or (with -d, on LinuxCNC) a number written without a decimal point, which that control reads
// as written where the program counts it in thousandths.
struct Refusal {
    bool refused = false;
    long line = 0;
    NoteEvent event;                           // CodeRefused or BlockRefused; unused for a word
    bool pointless = false;                    // a word without a decimal point
    std::array<char, kHazardWordSize> word{};  // ... as written, blanks left out
};

// One program read block by block on its own virtual control, handing out one motion at a time,
// so that two programs can be compared side by side without either being held in memory.
struct ProgramRun {
    std::string name;  // as given on the command line, for the report
    ProgramRole role = ProgramRole::Source;
    bool decimalPoint = false;      // numbers without a point count in thousandths on this control
    bool thousandthsMeant = false;  // -d: the program counts them in thousandths
    TextInput source;               // the program file, or its text in memory
    Block block;                    // the block being run; it stays until the next is read
    long line = 0;                  // its line number, from 1
    BlockWords words;
    std::string scratch;  // for a number with blanks inside
    MachineState state;
    MotionQueue queue;
    BlockEvents events;
    long motions = 0;     // motions handed out so far; moves too small to count are not
    HazardTrack hazards;  // what may explain where the path parts, block by block
    Hazard hazard;        // the hazard that explains the motions of the block being run
    bool hasHazard = false;
    Hazard rounding;  // the latest word with more than three decimals
    bool hasRounding = false;
    long firstIncrementalLine = 0;  // the line of the first G91; 0 until there is one
    NoteTable notes;
    BlockDeleteLedger* deletes = nullptr;  // shared by both programs of a check, when kept
    bool skipDeleted = false;              // the block delete switch is on: "/" blocks are skipped
    Refusal refusal;         // the first block this control stops at, or the first word it misreads
    LanguageState language;  // parameters, loops and calls
    bool finished = false;   // no motion is left: M2, M30, M99 or the end of the file
    bool readFailed = false;  // the file could not be read to its end
};
