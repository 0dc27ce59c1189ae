#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "check/machine/MachineState.h"
#include "check/machine/Note.h"
#include "check/machine/cannedCycle.h"
#include "check/path/Motion.h"
#include "gcode/BlockWords.h"
#include "gcode/gCode.h"

constexpr long kMaxMotionsPerBlock = 100000;
constexpr int kMaxRepeats = 9999;

// The holes a cycle block still has to drill (L repeats them; in G91 each one a step further).
struct HoleRepeat {
    long left = 0;
    double x = 0.0;  // machine X and Y of the next hole
    double y = 0.0;
    double stepX = 0.0;  // how far each further hole lies from the one before
    double stepY = 0.0;
    HoleLevels levels;
};

// The motions of the block being run, handed out one at a time. A cycle block makes its holes
// one by one, so that no block needs more room than one hole's steps.
struct MotionQueue {
    std::vector<Motion> motions;
    std::size_t next = 0;
    HoleRepeat holes;
    long made = 0;  // motions this block has made so far
};

constexpr int kMaxNotesPerBlock = 8;

// What running a block did, beyond its motions: the notes it gives and the facts from which a
// hazard is told.
struct BlockEvents {
    std::array<NoteEvent, kMaxNotesPerBlock> notes{};
    int noteCount = 0;
    std::optional<GCode> referenceReturn;  // G28 or G30
    bool machineMove = false;              // G53 with axis words
    int offsetSetting = 0;                 // G10 L2 or L20
    std::optional<GCode> shift;            // G52 or G92
    std::optional<GCode> newWorkOffset;    // a work offset that replaced another
    std::optional<GCode> lengthChange;     // G43, G44 or G49
    bool dwellWithX = false;               // G4 X: the X is a time
    bool arc = false;                      // the block ran an arc
    double tinyArc = 0.0;           // how far an arc ends from its start, when less than half a
                                    // thousandth on each axis of its plane (program units)
    bool cycleHole = false;         // the block drilled a hole
    bool absoluteAxisMove = false;  // axis words moved the tool in G90
    bool axisMove = false;          // axis words moved the tool, in G90 or G91

    // As a new BlockEvents{}, member by member: the notes past noteCount are left as they are.
    // Clearing the whole record at once is done with a string store that the reads of the block
    // right after it wait for.
    void clear() {
        noteCount = 0;
        referenceReturn.reset();
        machineMove = false;
        offsetSetting = 0;
        shift.reset();
        newWorkOffset.reset();
        lengthChange.reset();
        dwellWithX = false;
        arc = false;
        tinyArc = 0.0;
        cycleHole = false;
        absoluteAxisMove = false;
        axisMove = false;
    }
};

// Runs one block on the control: a block the control refuses (stopsControl) ends the program
// before it does anything; otherwise its modal codes first (plane, units, tool length, work offset,
// G90/G91, G98/G99), then G4, G10, G28, G30, G52, G92 and G92.1, then the motion, then M2, M30.
// The motions go into `queue`, replacing what was there; the state is that after the block.
void runBlock(const BlockWords& words, MachineState& state, MotionQueue& queue,
              BlockEvents& events);

// Makes the next hole of a cycle block when the queue has run dry. False when none is left.
bool makeNextHole(MachineState& state, MotionQueue& queue, BlockEvents& events);
