#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The G codes both programs know, each valued in tenths of its number so that the decimal codes
// have a place of their own: G1 = 10, G28 = 280, G54.1 = 541, G91.1 = 911.
enum class GCode : std::int16_t {
    G0 = 0,       // rapid move
    G1 = 10,      // straight feed move
    G2 = 20,      // clockwise arc
    G3 = 30,      // counter-clockwise arc
    G4 = 40,      // dwell: its X or P is a time
    G10 = 100,    // data setting (offsets), moves nothing
    G15 = 150,    // polar coordinates off
    G17 = 170,    // XY plane
    G18 = 180,    // ZX plane
    G19 = 190,    // YZ plane
    G20 = 200,    // inch
    G21 = 210,    // millimetre
    G28 = 280,    // return to the reference point
    G30 = 300,    // return to the second reference point
    G40 = 400,    // cutter compensation off
    G41 = 410,    // cutter compensation left
    G42 = 420,    // cutter compensation right
    G43 = 430,    // tool length offset plus
    G44 = 440,    // tool length offset minus
    G49 = 490,    // tool length offset off
    G50 = 500,    // scaling off
    G50_1 = 501,  // mirror off
    G52 = 520,    // local coordinate shift
    G53 = 530,    // machine coordinates for this block
    G54 = 540,    // work systems 1 to 6
    G54_1 = 541,  // additional work systems, chosen by P
    G55 = 550,
    G56 = 560,
    G57 = 570,
    G58 = 580,
    G59 = 590,
    G59_1 = 591,  // work systems 7 to 9
    G59_2 = 592,
    G59_3 = 593,
    G61 = 610,  // exact stop
    G64 = 640,  // blending
    G65 = 650,  // macro call
    G66 = 660,  // modal macro call
    G67 = 670,  // modal macro call off
    G69 = 690,  // rotation off
    G73 = 730,  // canned cycles: peck drilling
    G74 = 740,  // left-hand tapping
    G76 = 760,  // fine boring
    G80 = 800,  // canned cycle off
    G81 = 810,  // drilling
    G82 = 820,  // drilling with dwell
    G83 = 830,  // peck drilling
    G84 = 840,  // tapping
    G85 = 850,  // boring
    G86 = 860,
    G87 = 870,  // back boring
    G88 = 880,
    G89 = 890,
    G90 = 900,    // absolute distances
    G90_1 = 901,  // absolute arc centres
    G91 = 910,    // incremental distances
    G91_1 = 911,  // incremental arc centres
    G92 = 920,    // set the position (coordinate shift)
    G92_1 = 921,  // clear the shift
    G92_2 = 922,  // suspend the shift
    G92_3 = 923,  // restore the shift
    G94 = 940,    // feed per minute
    G95 = 950,    // feed per revolution
    G98 = 980,    // canned cycle returns to the start height
    G99 = 990,    // canned cycle returns to R
};

// The number of a code in tenths: G54.1 -> 541.
constexpr int tenthsOf(GCode code) {
    return static_cast<int>(code);
}

// The known code a number in tenths stands for; none for any other number (G5 -> 50, G54.2).
std::optional<GCode> gCodeFromTenths(int tenths);

// The known code the number after a "G" names: digits, optionally "." and digits, by its value
// (leading zeros and trailing decimal zeros do not count): "01" -> G1, "91.1" -> G91_1,
// "91" -> G91, "91.10" -> G91_1, "1." -> G1, "54.2" -> none, "" -> none, "1A" -> none.
std::optional<GCode> parseGCode(std::string_view number);

// G73, G74, G76, G81 to G89: the canned cycles.
constexpr bool isCannedCycle(GCode code) {
    return code == GCode::G73 || code == GCode::G74 || code == GCode::G76 ||
           (code >= GCode::G81 && code <= GCode::G89);
}

// G54 to G59, G54.1 and G59.1 to G59.3: the codes that choose a work system.
constexpr bool isWorkSystem(GCode code) {
    return code >= GCode::G54 && code <= GCode::G59_3;
}

// The modal groups of a mill control: of each, one code is in force at a time, and of two codes
// of one group in a block the last counts. AxisUser holds the codes that take a block's axis words
// for themselves (G10, G28, G30, G52, G92); they act on their block only.
enum class ModalGroup : std::uint8_t {
    None,          // G4, G53, G92.1 and the other codes of no group
    Motion,        // G0 to G3, G80, the canned cycles
    Plane,         // G17 to G19
    Units,         // G20, G21
    ToolLength,    // G43, G44, G49
    WorkSystem,    // G54 to G59.3
    Distance,      // G90, G91
    Retract,       // G98, G99
    ArcCentres,    // G90.1, G91.1
    Compensation,  // G40 to G42
    AxisUser,      // G10, G28, G30, G52, G92
};

// The one place both programs learn a code's group from.
constexpr ModalGroup modalGroupOf(GCode code) {
    if (isCannedCycle(code)) return ModalGroup::Motion;
    if (isWorkSystem(code)) return ModalGroup::WorkSystem;
    switch (code) {
        case GCode::G0:
        case GCode::G1:
        case GCode::G2:
        case GCode::G3:
        case GCode::G80:
            return ModalGroup::Motion;
        case GCode::G17:
        case GCode::G18:
        case GCode::G19:
            return ModalGroup::Plane;
        case GCode::G20:
        case GCode::G21:
            return ModalGroup::Units;
        case GCode::G43:
        case GCode::G44:
        case GCode::G49:
            return ModalGroup::ToolLength;
        case GCode::G90:
        case GCode::G91:
            return ModalGroup::Distance;
        case GCode::G98:
        case GCode::G99:
            return ModalGroup::Retract;
        case GCode::G90_1:
        case GCode::G91_1:
            return ModalGroup::ArcCentres;
        case GCode::G40:
        case GCode::G41:
        case GCode::G42:
            return ModalGroup::Compensation;
        case GCode::G10:
        case GCode::G28:
        case GCode::G30:
        case GCode::G52:
        case GCode::G92:
            return ModalGroup::AxisUser;
        default:
            return ModalGroup::None;
    }
}
