#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <optional>
#include <string_view>

#include "DistanceMode.h"
#include "ModalState.h"
#include "Position.h"
#include "gcode/gCode.h"

// A block's code as a control reads its words: only the text outside "(...)" comments counts, and
// a lower-case letter is its upper-case word ("g1 x10." is G1 X10.). A G word is a "G" followed by
// digits, optionally "." and digits, named by its value: "G01" is G1, "G91.1" is G91.1 and not
// G91. The code is the block before its ";" comment (findCodeEnd).
// The two axes of a plane, first the one a tie goes to: G17 X Y, G18 Z X, G19 Y Z.
struct PlaneLetters {
    char first;
    char second;
};
inline PlaneLetters planeLettersOf(Plane plane) {
    switch (plane) {
        case Plane::ZX:
            return {'Z', 'X'};
        case Plane::YZ:
            return {'Y', 'Z'};
        case Plane::XY:
            break;
    }
    return {'X', 'Y'};
}

struct CodeWords {
    static constexpr std::size_t kNone = std::string_view::npos;

    std::bitset<1000> gCodes;           // the known G codes of the block, by tenthsOf
    std::optional<GCode> distance;      // the last G90 or G91
    std::optional<GCode> motion;        // the last G0-G3, G80 or canned cycle
    std::optional<GCode> plane;         // the last G17, G18 or G19
    std::optional<GCode> retract;       // the last G98 or G99
    std::optional<GCode> compensation;  // the last G40, G41 or G42
    std::optional<GCode> toolLength;    // the last G43, G44 or G49
    std::optional<GCode> arcCentres;    // the last G90.1 or G91.1
    std::optional<GCode> workSystem;    // the last G54 to G59.3
    // The letter index of the last word of each axis, in the order of kAxisLetters.
    std::array<std::size_t, kAxisCount> axes{kNone, kNone, kNone, kNone, kNone,
                                             kNone, kNone, kNone, kNone};
    std::size_t lWord = kNone;     // letter index of the last L
    std::size_t firstG90 = kNone;  // letter index of the first G90
    bool anyLetter = false;        // a letter stands outside comments
    bool letterG = false;          // a "G" or "g" stands outside comments

    bool has(GCode code) const { return gCodes.test(static_cast<std::size_t>(tenthsOf(code))); }
    bool names(int axis) const { return axes[static_cast<std::size_t>(axis)] != kNone; }
    bool namesAnyAxis() const {
        for (int a = 0; a < kAxisCount; ++a)
            if (names(a)) return true;
        return false;
    }
};

// Reads the words of `code` outside comments:
//   "N1 g01 X1. (G90 Y2.) z-3." -> G1 (motion), axes X at 7 and Z at 21, no Y, no G90
//   "G91.1 G90 G02" -> G91.1 (arc centres), G90 (distance), G2 (motion)
CodeWords readCodeWords(std::string_view code);

// Where the units digit of the G word whose "G" or "g" stands at `letter` is: the digit that makes
// G90 into G91, leading zeros and a point after it kept.
//   "G90" -> letter + 2    "G090" -> letter + 3    "g90.0" -> letter + 2
std::size_t gUnitsDigitAt(std::string_view code, std::size_t letter);

// The upper-case letter of a word letter: 'x' -> 'X', 'X' -> 'X'.
constexpr char wordLetter(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The distance mode a block runs in: Incremental with a G91 word, else Absolute with a G90 word,
// else the mode in force. A G90 or G91 inside a comment counts for nothing.
DistanceMode ownDistanceMode(const CodeWords& words, DistanceMode inForce);

// Brings the modal codes up to a block's G words: motion (G0-G3, canned cycles, G80 none), plane,
// cycle retract, cutter compensation, tool length, arc-centre mode and work system. A group the
// block does not name keeps its value.
void updateModalState(const CodeWords& words, ModalState& modal);
