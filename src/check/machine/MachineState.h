#pragma once

#include <array>

#include "ModalState.h"
#include "check/machine/Control.h"
#include "check/machine/machineTables.h"
#include "check/path/Motion.h"
#include "check/path/Vec3.h"
#include "gcode/gCode.h"

// How a block's axis words move the tool. None: LinuxCNC after G80, and as it starts (the motion
// mode a program finds there), where axis words need a motion code of their own.
enum class MoveMode : unsigned char { Rapid, Feed, ArcClockwise, ArcCounterClockwise, Cycle, None };

// The words of the canned cycle in force (G73, G81 .. G89), kept from block to block.
struct CycleWords {
    GCode code = GCode::G81;  // G73, G81 .. G89
    double r = 0.0;           // R as written, in millimetres: a level in G90, a distance in G91
    double z = 0.0;           // Z the same way
    double q = 0.0;           // peck depth, millimetres
    bool hasR = false;
    bool hasZ = false;
    bool hasQ = false;
    double initialLevel = 0.0;  // machine Z when the cycle mode began
};

// The virtual control: what it knows between one block and the next.
// Machine position = program position + work offset + G52 shift + G92 shift + tool length (Z).
struct MachineState {
    Vec3 machine{};  // where the tool stands, machine coordinates in millimetres
    Extra extra{};   // where the other axes stand: A, B, C in degrees, U, V, W in millimetres
    bool extraUsed = false;             // a block has named one of them
    bool placed = false;                // false until the start point has been put into `machine`
    Vec3 start{};                       // the program position at the start, in the program's units
    bool incremental = false;           // G91; G90 at power-on
    bool chosenIncremental = false;     // the program has selected G91 at least once
    bool chosenDistance = false;        // ... or G90
    MoveMode motion = MoveMode::Rapid;  // G0 at power-on; none on LinuxCNC
    MoveMode motionBeforeCycle = MoveMode::Rapid;  // what G80 returns to
    Plane plane = Plane::XY;
    bool inch = false;                 // G20; G21 at power-on
    Control control = Control::Fanuc;  // how the codes controls disagree on are read
    int workOffset = 0;  // 0 .. 8: G54 .. G59, G59.1 .. G59.3; kWorkOffsets + n - 1: G54.1 Pn
    std::array<Vec3, kWorkOffsets> workOffsets{};
    std::array<double, kWorkOffsets> rotations{};  // G10 L2 R on LinuxCNC: degrees about Z, per
                                                   // work system, turning X and Y about its origin
    std::array<Vec3, kExtendedOffsets> extendedOffsets{};  // G54.1 P1 .. P300
    Vec3 localShift{};                                     // G52 (on LinuxCNC, G52 sets g92Shift)
    Vec3 g92Shift{};                                       // G92
    Vec3 g92Stored{};  // LinuxCNC keeps the G92 shift in parameters 5211 .. 5213 as well: G92.2
                       // clears the shift and keeps them, G92.3 takes the shift from them
    double activeLength = 0.0;   // the tool length G43/G44 selected; 0 after G49
    double appliedLength = 0.0;  // the tool length the machine's Z has taken up so far
    double feedRate = 0.0;       // the last F word; 0 before any, and on LinuxCNC after G93, G94
                                 // or G95 without one
    int feedMode = 940;          // G93 (inverse time: an F in every feed block), G94, G95
    double spindleSpeed = 0.0;   // the last S word
    int toolNumber = 0;          // the last T word: the tool selected for the next M6
    int spindleTool = 0;         // the tool the last M6 put in the spindle
    int lengthRegister = 0;      // the last H word
    CutterCompensation compensation = CutterCompensation::Off;  // G40 at power-on
    int radiusRegister = 0;    // the last D word: the register of the cutter radius
    bool radiusGiven = false;  // a D word has been read
    bool retractToR = false;   // G99; G98 at power-on
    CycleWords cycle;
    bool absoluteArcCentres = false;  // G90.1: I, J, K are positions; G91.1 (power-on): distances
                                      // from the arc's start
    bool begun = false;       // a block with words has run, so that a "%" line now ends the tape
    bool tapeOpened = false;  // a "%" line came before it: the program must end
    bool ended = false;       // M2, M30, M99 or the "%" that ends the tape has been read
};
