/*
 * Hands a ProgramRun to the comparison one motion at a time. next advances the run and fills the
 * slot with the motion or its absence, the tool's position, the run's flags, any hazard or
 * rounding note and a cleaned excerpt of the block's text.
 */
#include "check/programFeed.h"

#include <algorithm>
#include <string_view>

#include "check/machine/controlState.h"
#include "check/run/motionFeed.h"

namespace {

// The start of a line for the report: no line feed, no control characters, at most
// kExcerptSize - 1 bytes, cut before a UTF-8 sequence rather than inside one.
void copyExcerpt(std::string_view line, std::array<char, kExcerptSize>& out) {
    // Line ends are dropped before the length is capped, so they take no room in the excerpt.
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    // One byte is kept for the terminating NUL.
    std::size_t length = std::min(line.size(), out.size() - 1);
    if (length < line.size()) {
        // A cut inside a UTF-8 sequence moves back over its continuation bytes, so the partly cut
        // character is left out whole.
        while (length > 0 && (static_cast<unsigned char>(line[length]) & 0xC0) == 0x80)
            --length;
    }
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        out[i] = c < 32 || c == 127 ? ' ' : static_cast<char>(c);
    }
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(length), out.end(), '\0');
}

}  // namespace

void ProgramFeed::next(PathMotion& slot) {
    ProgramRun& run = run_;
    slot.present = nextMotion(run, 0.0, slot.motion);
    // Without a motion, the slot gets an empty Motion and the control's current tool position.
    if (!slot.present) slot.motion = Motion{};
    slot.line = run.line;
    slot.index = run.motions - 1;
    slot.unit = unitFactor(run.state);
    slot.position = slot.present ? slot.motion.end : toolPosition(run.state);
    slot.incremental = run.state.incremental;
    slot.hasHazard = run.hasHazard;
    if (run.hasHazard) slot.hazard = run.hazard;
    slot.hasRounding = run.hasRounding;
    if (run.hasRounding) slot.rounding = run.rounding;
    if (slot.present) {
        copyExcerpt(run.block.text(), slot.text);
    } else {
        slot.text = {};
    }
}
