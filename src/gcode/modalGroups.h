#pragma once

#include <cstdint>
#include <optional>

#include "gcode/gCode.h"

// The M codes the control acts on, in tenths like the G codes: M30 = 300.
enum class MCode : std::int16_t {
    M2 = 20,      // program end
    M6 = 60,      // tool change: the selected T goes into the spindle
    M30 = 300,    // program end and rewind
    M97 = 970,    // local subprogram call
    M98 = 980,    // subprogram call
    M99 = 990,    // return from a subprogram
    M198 = 1980,  // subprogram call from an external device
};

constexpr int tenthsOf(MCode code) {
    return static_cast<int>(code);
}

// A block's G codes sorted into the modal groups a mill control keeps; none where the block has
// no code of the group. G80, G53, G92.1 and G4 act on this block only and are flags.
struct ModalGroups {
    std::optional<GCode> motion;        // G0 .. G3, G73, G81 .. G89
    std::optional<GCode> plane;         // G17 .. G19
    std::optional<GCode> units;         // G20, G21
    std::optional<GCode> length;        // G43, G44, G49
    std::optional<GCode> workSystem;    // G54 .. G59, G54.1, G59.1 .. G59.3
    std::optional<GCode> distance;      // G90, G91
    std::optional<GCode> retract;       // G98, G99
    std::optional<GCode> axisUser;      // G10, G28, G30, G52, G92: a code that takes the axis words
    std::optional<GCode> arcCentres;    // G90.1, G91.1
    std::optional<GCode> compensation;  // G40, G41, G42
    bool cancelCycle = false;           // G80, which a safe-start block gives beside G0
    bool machineCoordinates = false;    // G53
    bool clearShift = false;            // G92.1
    bool dwell = false;                 // G4
};

// What sortGCode did with a code.
enum class CodeSort : std::uint8_t {
    Grouped,   // it set its group or flag
    Replaced,  // it replaced another code of its group: the last one counts ("G0 G1" -> G1)
    Outside,   // a known code of none of these groups (G65, G74, G94 ...): left to
               // the caller
    Unknown,   // no code of the named set (G5, G54.2, an odd number)
};

// Sorts one G code, in tenths (G54.1 -> 541), into `groups`.
CodeSort sortGCode(int tenths, ModalGroups& groups);

// G73, G81 .. G89: the canned cycles the motion group holds.
bool isDrillingCycle(GCode code);
