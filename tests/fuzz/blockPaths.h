#pragma once

#include <cstring>
#include <string>
#include <string_view>

#include "ConversionState.h"
#include "conversion/blockLoop.h"
#include "support/memoryOutput.h"

namespace block_paths {

inline bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;  // NaN against NaN, and 0.0 against -0.0
}

inline bool samePosition(const Position& a, const Position& b) {
    return sameBits(a.x, b.x) && sameBits(a.y, b.y) && sameBits(a.z, b.z);
}

inline bool sameState(const ConversionState& a, const ConversionState& b) {
    return a.distance == b.distance && a.output == b.output && a.wordWritten == b.wordWritten &&
           a.coordinateWritten == b.coordinateWritten && a.modal.motion == b.modal.motion &&
           a.known.bits == b.known.bits && samePosition(a.current, b.current) &&
           samePosition(a.machine, b.machine) && a.placeDecimals == b.placeDecimals &&
           a.flow.moved == b.flow.moved && a.flow.copying() == b.flow.copying();
}

}  // namespace block_paths

// A state to compare the paths from: the run's decimal-point mode, and a start point off the
// thousandths grid (so that the catch-up rule for the machine position has work to do).
inline ConversionState pathStart(bool decimalPoint) {
    ConversionState start;
    start.decimalPoint = decimalPoint;
    start.current = {0.0004, -1.5, 100.0};
    start.machine = {0.0, -1.5, 100.0004};
    start.output = DistanceMode::Incremental;  // as after the first converted block
    return start;
}

// Runs every line of `program` (each up to and with its line feed) through convertBlock, which
// takes the one-pass conversion where it can, and through the general path alone, from the same
// state, and carries the state on from block to block. Returns the first block after which the
// output or the state differ, or "" when they never do.
inline std::string findPathDifference(std::string_view program, const ConversionState& start) {
    TextOutput quickOut = memoryOutput();
    TextOutput exactOut = memoryOutput();
    ConversionState state = start;
    while (!program.empty()) {
        const std::size_t feed = program.find('\n');
        const std::size_t take = feed == std::string_view::npos ? program.size() : feed + 1;
        const std::string line(program.substr(0, take));
        program.remove_prefix(take);

        state.wordWritten = state.coordinateWritten = false;
        ConversionState quick = state;
        ConversionState exact = state;
        std::string quickBytes = line;
        std::string exactBytes = line;
        Block quickBlock{quickBytes.data(), quickBytes.size()};
        Block exactBlock{exactBytes.data(), exactBytes.size()};
        quickOut.size = exactOut.size = 0;
        convertBlock(quickBlock, quick, quickOut);
        convertBlockExact(exactBlock, exact, exactOut);
        if (written(quickOut) != written(exactOut) || !block_paths::sameState(quick, exact)) {
            return "the two paths differ on the block \"" + line + "\"";
        }
        state = quick;
    }
    return "";
}
