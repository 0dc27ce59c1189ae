#pragma once

#include <array>
#include <cstdint>

// A block after which a program and its conversion may part ways for a reason no conversion rule
// can mend without knowing the machine.
enum class HazardKind : std::uint8_t {
    ReferenceReturn,       // G28, G30
    MachineMove,           // G53
    OffsetSetting,         // G10 L2, G10 L20
    CoordinateShift,       // G52
    WorkOffsetChange,      // G54 .. G59, G54.1 replacing another
    ToolLengthChange,      // G43, G44, G49
    TinyArc,               // an arc that ends less than half a thousandth beside its start
    RoundedWord,           // X, Y, Z, I, J, K or R with more than three decimals (code 3)
                           // or more than six (code 6)
    IncrementsInAbsolute,  // the converted program moves in G90 and has not selected G91
    BlockSkipped,          // a "/" block, skipped with the block delete switch on
};

constexpr int kHazardWordSize = 24;

struct Hazard {
    HazardKind kind = HazardKind::ReferenceReturn;
    long line = 0;   // the line of the block
    long stamp = 0;  // how many motions the program had made before that block
    int code = 0;    // the G code in tenths, the L of G10, or a rounded word's decimals kept
    std::array<char, kHazardWordSize> word{};  // the word as written, blanks left out
};
