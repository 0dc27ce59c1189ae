#pragma once

#include "DistanceMode.h"
#include "FlowState.h"
#include "ModalState.h"
#include "Position.h"

#include <array>
#include <cstdint>

// Whether each axis's position is the one the machine running the output really has, one bit an
// axis in the order of kAxisLetters. The start point gives X, Y and Z; the other axes are known
// from their first position in absolute mode on.
struct AxisKnown {
    static constexpr std::uint16_t kStartAxes = 0b111;
    static constexpr std::uint16_t kAllAxes = (1u << kAxisCount) - 1;

    std::uint16_t bits = kStartAxes;

    bool axis(int index) const { return (bits >> index & 1u) != 0; }
    bool axis(char letter) const { return axis(axisIndexOf(letter)); }
    void set(int index, bool known) {
        const auto bit = static_cast<std::uint16_t>(1u << index);
        bits = static_cast<std::uint16_t>(known ? bits | bit : bits & ~bit);
    }
    void set(char letter, bool known) { set(axisIndexOf(letter), known); }
    bool all() const { return bits == kAllAxes; }
    // Whether every axis of `mask` (bits as in `bits`) is known.
    bool covers(std::uint16_t mask) const { return (mask & ~bits) == 0; }
    void loseAll() { bits = 0; }
};

// Where a canned cycle started and the R it holds: its holes end at the start height (G98) or at
// R (G99), an R in G91 being the distance from that height.
struct CycleHeights {
    double startZ = 0.0;         // the tracked Z when the cycle was selected
    double startMachineZ = 0.0;  // where the machine's Z stood then
    bool hasR = false;
    double r = 0.0;  // the R word in force, as written
};

// What the conversion knows between one block and the next. Per axis it keeps three things: the
// tracked position (`current`), the position the written numbers add up to (`machine`) and
// whether that position is known (`known`).
struct ConversionState {
    Position current{};  // where the absolute program has put the tool after the last block
    Position machine{};  // the start point plus every increment actually written: where the
                         // machine running the output stands, used to keep rounding from adding up
    AxisKnown known{};   // per axis: the tracked position is the machine's (a return to a
                         // reference point or a machine-coordinate move makes it unknown)
    DistanceMode distance = DistanceMode::Absolute;  // how the next block's X, Y, Z are meant
    DistanceMode output = DistanceMode::Absolute;    // the mode a control reading the output is
                                                     // in: the last G90 or G91 written
    ModalState modal{};        // the modal codes in force: motion, plane, arc centres, tool
                               // length, work system, cutter compensation, cycle retract
    CycleHeights cycle91{};    // the canned cycle selected in G91, when there is one
    bool decimalPoint = true;  // on: "10" is 0.010 and whole numbers are written "10."
    bool wordWritten = false;  // cleared per block, set by a written word, read at its line feed
    bool coordinateWritten = false;  // cleared per block, set by a written axis word
    bool holdCarry = false;  // the block repeats: its words carry no make-up for earlier rounding
    // Per axis, the decimals of the position the source has put it at (the word that did, or the
    // start text): an increment gets the finer of that and its own word's, up to six.
    std::array<std::uint8_t, kAxisCount> placeDecimals{};
    FlowState flow{};  // the program's flow: stretches copied as read, bodies, units, what was kept
};
