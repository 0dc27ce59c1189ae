#pragma once

#include "gcode/gCode.h"

// The motion a block with axis words makes when it names no motion code of its own.
enum class MotionMode {
    None,          // no motion code in force yet, or G80 cancelled a cycle
    Rapid,         // G0
    Linear,        // G1
    ArcClockwise,  // G2
    ArcCounter,    // G3
    Cycle,         // one of the canned cycles G73, G74, G76, G81 to G89
};

// The plane arcs and cutter compensation work in.
enum class Plane {
    XY,  // G17
    ZX,  // G18
    YZ,  // G19
};

// How an arc's I, J and K are meant.
enum class ArcCentreMode {
    Incremental,  // G91.1: from the arc's start point
    Absolute,     // G90.1: positions in the work system
};

// The tool length offset in force.
enum class ToolLength {
    Off,    // G49
    Plus,   // G43
    Minus,  // G44
};

// Cutter radius compensation.
enum class CutterCompensation {
    Off,    // G40
    Left,   // G41
    Right,  // G42
};

// Where a canned cycle leaves the tool after each hole.
enum class RetractMode {
    StartHeight,  // G98: back to the height the cycle started at
    RPlane,       // G99: to the R plane
};

// The modal codes the conversion keeps from block to block, each at the value a control starts
// with.
struct ModalState {
    MotionMode motion = MotionMode::None;  // motion group: G0-G3, cycle, none (G80)
    Plane plane = Plane::XY;               // G17, G18, G19
    ArcCentreMode arcCentres = ArcCentreMode::Incremental;      // G90.1, G91.1
    ToolLength toolLength = ToolLength::Off;                    // G43, G44, G49
    GCode workSystem = GCode::G54;                              // G54 to G59, G54.1, G59.1 to G59.3
    CutterCompensation compensation = CutterCompensation::Off;  // G40, G41, G42
    RetractMode retract = RetractMode::StartHeight;             // G98, G99
};
