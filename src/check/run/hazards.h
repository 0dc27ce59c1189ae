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

// The hazard a block shows that can put the tool anywhere, if any; when it shows several, the one
// most likely to. In the source: reference returns, G53, G10, G52, G92, a change of work offset,
// G4 X, arcs that end a hair beside their start, lower-case or broken-up words, cycles in G91. In
// the conversion: cycles in G91, and moves in the G90 the control starts in, before the program
// has selected G90 or G91 itself (`absoluteSeen` says that hazard has been found before, as it is
// told once).
bool spotHazard(ProgramRole role, const BlockWords& words, const BlockEvents& events,
                const MachineState& state, bool absoluteSeen, std::string_view line,
                Hazard& hazard);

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
