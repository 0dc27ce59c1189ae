#pragma once

#include <array>
#include <string>
#include <string_view>

#include "check/machine/MachineState.h"
#include "check/machine/machineModel.h"
#include "check/path/Hazard.h"
#include "gcode/BlockWords.h"

// Which of the two programs a run reads: the source, in absolute coordinates, or its conversion.
enum class ProgramRole : unsigned char { Source, Converted };

// What a program has done that may explain where its path parts from the other's, kept block by
// block. A hazard is named only where the converter's rules for it would have kept the paths
// together but the conversion did not follow them:
// - a frame block (G28, G30, G53, G10 L2/L20, G52, a new work system, a tool length change) leaves
//   the axes it loses unknown to a converter until an absolute word names them again; an increment
//   on such an axis in the conversion puts the tool somewhere else, and the block explains every
//   motion until that axis is named in G90;
// - the conversion moving in the G90 a control starts in, before it selects G90 or G91, for the
//   motions of such blocks;
// - in the source, an arc that ends a hair beside its start, for its motion and those of the next
//   block that moves;
// - a "/" block skipped with the block delete switch on, from there on.
// Anything else is no hazard: the report then says that the block's increment itself differs.
struct HazardTrack {
    std::array<Hazard, 3> lost{};  // per axis X, Y, Z: the frame block that lost it
    std::array<bool, 3> isLost{};
    std::array<Hazard, 3> spoiled{};  // ... once an increment has moved it since
    std::array<bool, 3> isSpoiled{};
    Hazard sticky;  // a hazard that explains every motion from its block on
    bool hasSticky = false;
    Hazard tinyArc;             // the source's last arc that ends a hair beside its start
    int tinyArcLeft = 0;        // the blocks that move for which it still explains the motions
    Hazard absoluteMoves;       // the first block that moves in G90 before G90 or G91 is chosen
    bool absoluteSeen = false;  // ... has been found
};

// Takes in the block just run (its line `lineNumber`, `stamp` the motions the program had made
// before it) and gives the hazard that explains its motions, if any.
bool trackHazards(ProgramRole role, const BlockWords& words, const BlockEvents& events,
                  const MachineState& state, long lineNumber, long stamp, HazardTrack& track,
                  Hazard& applies);

// From here on, the "/" block at `lineNumber`, skipped with the block delete switch on, explains
// every motion.
void trackSkippedBlock(long lineNumber, long stamp, HazardTrack& track);

// A source block's word with more than three decimals, which an increment written to three
// decimals rounds (the converter keeps up to six, but writes the increment to a later word of
// three decimals or fewer to three), or with more than six, which the converter rounds to six: it
// can only move the tool by thousandths, though an arc's centre by more.
bool spotRoundedWord(ProgramRole role, const BlockWords& words, std::string_view line,
                     Hazard& hazard);

// What the hazard means, without its line. `firstIncrementalLine` is the line of the program's
// first G91, or 0 when it has none.
std::string hazardText(const Hazard& hazard, long firstIncrementalLine);

// The first word a control that reads every number as written misreads where the program counts
// numbers without a decimal point in thousandths: an X, Y, Z, I, J, K, R or Q word written without
// a point whose value is not 0 ("X-7548" for -7.548). False when the block has none.
bool findPointlessWord(const BlockWords& words, std::string_view line,
                       std::array<char, kHazardWordSize>& word);
