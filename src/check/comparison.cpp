#include "check/comparison.h"

#include <algorithm>
#include <type_traits>

#include "check/arcGeometry.h"
#include "check/controlState.h"
#include "check/motionFeed.h"

static_assert(std::is_trivially_copyable_v<Difference>, "differences are spilled byte for byte");

namespace {

// A move this short may be passed over in one program and not in the other, where rounding to
// three decimals made it a little longer: twice the tolerance and a thousandth.
double shortMoveLimit(double tolerance) {
    return 2.0 * tolerance + 0.001;
}

// A rounding to three decimals moves an arc's centre by a few thousandths; a deviation beyond
// this is put down to a hazard that can move the tool anywhere, when the programs have one.
constexpr double kRoundingReach = 0.01;

// A motion handed out by one program, with what the report may need of it once the program has
// read on.
struct MotionSlot {
    bool present = false;
    Motion motion;
    long line = 0;
    long index = 0;  // the program's own count of motions before this one
    double unit = 1.0;
    Vec3 position{};  // where the tool stands after the motion, or stays when there is none
    bool hasHazard = false;
    Hazard hazard;  // the program's latest hazards when the motion was made
    bool hasRounding = false;
    Hazard rounding;
    bool hasRoundingBefore = false;
    Hazard roundingBefore;
    bool hasText = false;
    std::array<char, kExcerptSize> text{};
};

// One program's motions with a lookahead of one, so that a motion one program makes and the
// other does not can be told apart from two motions that differ.
struct MotionStream {
    ProgramRun& run;
    MotionSlot front;
    MotionSlot next;
    bool peeked = false;
};

// The start of a line for the report: no line feed, no control characters, at most
// kExcerptSize - 1 bytes, cut before a UTF-8 sequence rather than inside one.
void copyExcerpt(std::string_view line, std::array<char, kExcerptSize>& out) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    std::size_t length = std::min(line.size(), out.size() - 1);
    if (length < line.size()) {
        while (length > 0 && (static_cast<unsigned char>(line[length]) & 0xC0) == 0x80)
            --length;
    }
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        out[i] = c < 32 || c == 127 ? ' ' : static_cast<char>(c);
    }
    out[length] = '\0';
}

MotionSlot pull(ProgramRun& run, double tolerance) {
    MotionSlot slot;
    slot.present = nextMotion(run, tolerance, slot.motion);
    slot.line = run.line;
    slot.index = run.motions - 1;
    slot.unit = unitFactor(run.state);
    slot.position = slot.present ? slot.motion.end : run.state.machine;
    slot.hasHazard = run.hasHazard;
    if (run.hasHazard) slot.hazard = run.hazard;
    slot.hasRounding = run.hasRounding;
    if (run.hasRounding) slot.rounding = run.rounding;
    slot.hasRoundingBefore = run.hasRoundingBefore;
    if (run.hasRoundingBefore) slot.roundingBefore = run.roundingBefore;
    return slot;
}

// Keeps the text of the front motion's line while the program still holds that block.
void takeText(MotionStream& stream) {
    if (stream.peeked || stream.front.hasText || !stream.front.present) return;
    copyExcerpt(stream.run.block.text(), stream.front.text);
    stream.front.hasText = true;
}

void peek(MotionStream& stream, double tolerance) {
    takeText(stream);
    if (stream.peeked || !stream.front.present) return;
    stream.next = pull(stream.run, tolerance);
    stream.peeked = true;
}

void advance(MotionStream& stream, double tolerance) {
    if (stream.peeked) {
        stream.front = stream.next;
        stream.peeked = false;
    } else {
        stream.front = pull(stream.run, tolerance);
    }
}

MotionSide sideOf(const MotionSlot& slot) {
    MotionSide side;
    side.present = slot.present;
    side.ended = !slot.present;
    side.line = slot.line;
    side.text = slot.text;
    side.motion = slot.motion;
    side.position = slot.position;
    side.unit = slot.unit;
    return side;
}

// The side of a program that has no motion matching the other's: its tool stays where its next
// motion starts.
MotionSide missingSideOf(const MotionSlot& slot) {
    MotionSide side = sideOf(slot);
    side.present = false;
    side.position = slot.present ? slot.motion.start : slot.position;
    return side;
}

bool slotsAgree(const MotionSlot& first, const MotionSlot& second, double tolerance) {
    return sidesAgree(sideOf(first), sideOf(second), tolerance);
}

// The source's word rounded in the block of its motion or the block before; when the source has
// no motion here (it passed over a short move), in the block before that motion's.
const Hazard* recentRounding(const MotionSlot& source, bool sourceMoves) {
    const Hazard* rounding = source.hasRounding ? &source.rounding : nullptr;
    if (rounding != nullptr && !sourceMoves && rounding->line >= source.line) {
        rounding = source.hasRoundingBefore ? &source.roundingBefore : nullptr;
    }
    if (rounding == nullptr || rounding->stamp + 1 < source.index) return nullptr;
    return rounding;
}

// The hazard that explains a difference. A word the conversion rounds explains a small deviation
// where it stands; otherwise the later of the two programs' latest hazards, counted in motions,
// and on a tie the source's, as the conversion inherits what the source holds.
void explain(const MotionSlot& source, const MotionSlot& converted, Difference& difference) {
    const MotionSlot* slots[2] = {&source, &converted};
    for (int side = 0; side < 2; ++side) {
        const MotionSlot& slot = *slots[side];
        if (!slot.hasHazard) continue;
        if (!difference.hasHazard || slot.hazard.stamp > difference.hazard.stamp) {
            difference.hasHazard = true;
            difference.hazardSide = side;
            difference.hazard = slot.hazard;
        }
    }
    const Hazard* rounding = recentRounding(source, difference.sides[0].present);
    const bool small = difference.deviation <= kRoundingReach;
    if (rounding != nullptr && (small || !difference.hasHazard)) {
        difference.hasHazard = true;
        difference.hazardSide = 0;
        difference.hazard = *rounding;
    }
}

bool keepDifference(const Difference& difference, bool keepAll, Comparison& comparison) {
    if (comparison.listed.size() < static_cast<std::size_t>(kListedDifferences)) {
        comparison.listed.push_back(difference);
    }
    if (!keepAll) return true;
    if (comparison.spill == nullptr) comparison.spill = std::tmpfile();
    if (comparison.spill == nullptr) return false;
    return std::fwrite(&difference, sizeof difference, 1, comparison.spill) == 1;
}

// Counts one compared motion made of the two sides; false when it cannot be kept. A short move
// that only one program makes (`absorbable`) differs only when it leaves the tool more than the
// tolerance from where the other program's tool stands.
bool countMotion(const MotionSide& first, const MotionSide& second, const MotionSlot& source,
                 const MotionSlot& converted, bool absorbable, const CheckOptions& options,
                 Comparison& comparison) {
    ++comparison.compared;
    const double deviation = deviationOf(first, second);
    comparison.maxDeviation = std::max(comparison.maxDeviation, deviation);
    if (sidesAgree(first, second, options.tolerance)) return true;
    if (absorbable && deviation <= options.tolerance + kPointNoise) return true;
    ++comparison.differing;
    Difference difference;
    difference.number = comparison.compared;
    difference.sides[0] = first;
    difference.sides[1] = second;
    difference.deviation = deviation;
    explain(source, converted, difference);
    return keepDifference(difference, options.all, comparison);
}

bool isShort(const MotionSlot& slot, double tolerance) {
    return slot.present && reachOf(slot.motion) / slot.unit <= shortMoveLimit(tolerance);
}

bool startTogether(const MotionSlot& first, const MotionSlot& second, double tolerance) {
    return first.present && second.present &&
           distance(first.motion.start, second.motion.start) / first.unit <=
               tolerance + kPointNoise;
}

// Whether `extra` is a motion its program makes and the other does not: the motion after it
// matches the other's, and either it is short enough to have been passed over there, or both
// programs stood at one point before it. (The second guard keeps a repeating pattern that has
// already drifted apart from pairing off by chance.)
bool isExtraMotion(const MotionStream& extra, const MotionStream& other, double tolerance) {
    if (!extra.peeked || !slotsAgree(extra.next, other.front, tolerance)) return false;
    return isShort(extra.front, tolerance) || startTogether(extra.front, other.front, tolerance);
}

// The two front motions differ. When one of them is a motion only its program makes, it is set
// against where the other's tool stands and the pairs after it stay in step; otherwise the pair
// differs.
bool compareMismatch(MotionStream& first, MotionStream& second, const CheckOptions& options,
                     Comparison& comparison) {
    const double tolerance = options.tolerance;
    peek(first, tolerance);
    peek(second, tolerance);
    if (isExtraMotion(first, second, tolerance)) {
        if (!countMotion(sideOf(first.front), missingSideOf(second.front), first.front,
                         second.front, isShort(first.front, tolerance), options, comparison)) {
            return false;
        }
        advance(first, tolerance);
        return true;
    }
    if (isExtraMotion(second, first, tolerance)) {
        if (!countMotion(missingSideOf(first.front), sideOf(second.front), first.front,
                         second.front, isShort(second.front, tolerance), options, comparison)) {
            return false;
        }
        advance(second, tolerance);
        return true;
    }
    if (!countMotion(sideOf(first.front), sideOf(second.front), first.front, second.front, false,
                     options, comparison)) {
        return false;
    }
    advance(first, tolerance);
    advance(second, tolerance);
    return true;
}

}  // namespace

double deviationOf(const MotionSide& first, const MotionSide& second) {
    if (first.present != second.present) {
        // One tool stands still at `place` while the other moves: how far apart they get.
        const MotionSide& moving = first.present ? first : second;
        const Vec3& place = first.present ? second.position : first.position;
        const Motion& motion = moving.motion;
        double apart = std::max(distance(motion.start, place), distance(motion.end, place));
        if (isArc(motion.kind)) apart = distance(motion.start, place) + reachOf(motion);
        return apart / first.unit;
    }
    double deviation = distance(first.position, second.position);
    if (first.present && isArc(first.motion.kind) && isArc(second.motion.kind)) {
        deviation = std::max(deviation, distance(first.motion.centre, second.motion.centre));
    }
    return deviation / first.unit;
}

bool sidesAgree(const MotionSide& first, const MotionSide& second, double tolerance) {
    if (!first.present || !second.present) return false;
    if (first.motion.kind != second.motion.kind) return false;
    if (isArc(first.motion.kind) && first.motion.plane != second.motion.plane) return false;
    return deviationOf(first, second) <= tolerance + kPointNoise;
}

bool compareRuns(ProgramRun& source, ProgramRun& converted, const CheckOptions& options,
                 Comparison& comparison) {
    const double tolerance = options.tolerance;
    MotionStream first{source, pull(source, tolerance), MotionSlot{}, false};
    MotionStream second{converted, pull(converted, tolerance), MotionSlot{}, false};
    for (;;) {
        if (source.readFailed || converted.readFailed) return false;
        if (!first.front.present && !second.front.present) return true;
        if (slotsAgree(first.front, second.front, tolerance)) {
            ++comparison.compared;
            const double deviation = deviationOf(sideOf(first.front), sideOf(second.front));
            comparison.maxDeviation = std::max(comparison.maxDeviation, deviation);
            advance(first, tolerance);
            advance(second, tolerance);
        } else if (!compareMismatch(first, second, options, comparison)) {
            return false;
        }
    }
}
