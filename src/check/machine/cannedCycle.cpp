/*
 * Turns one canned-cycle hole into straight machine-coordinate motions. appendHoleSteps moves over
 * the hole and down to R, then drills either in one feed or, when the cycle pecks and the peck
 * count fits within kMaxPecks, through drillByPecks. It then retracts by the cycle code's rule.
 * moveTo and moveZ append each motion and advance the shared `at`, so each step starts where the
 * one before ended.
 */
#include "check/machine/cannedCycle.h"

#include <algorithm>
#include <cmath>

namespace {

void moveTo(MotionKind kind, const Vec3& target, Vec3& at, std::vector<Motion>& steps) {
    Motion step;
    step.kind = kind;
    step.start = at;
    step.end = target;
    steps.push_back(step);
    at = target;
}

void moveZ(MotionKind kind, double z, Vec3& at, std::vector<Motion>& steps) {
    moveTo(kind, {at[0], at[1], z}, at, steps);
}

// From the R plane down to the bottom by pecks of levels.peck:
//   R 2, bottom -5, peck 3, G83: feed 2 -> -1, rapid -> 2, rapid -> -0.9, feed -> -4, rapid -> 2,
//   rapid -> -3.9, feed -> -5
void drillByPecks(const HoleLevels& levels, Vec3& at, std::vector<Motion>& steps) {
    double depth = levels.r;
    for (;;) {
        // Clamping to the bottom shortens the last peck rather than passing the hole's depth: R 2,
        // peck 3, bottom -5 gives -1, -4, then -5.
        const double next = std::max(depth - levels.peck, levels.bottom);
        moveZ(MotionKind::Feed, next, at, steps);
        // drillsByPecks requires a positive peck, so `next` falls on every pass and the loop
        // reaches the bottom.
        if (next <= levels.bottom) return;
        if (levels.code == GCode::G83) {
            moveZ(MotionKind::Rapid, levels.r, at, steps);
            moveZ(MotionKind::Rapid, next + kPeckClearance, at, steps);
        } else {
            moveZ(MotionKind::Rapid, next + kPeckClearance, at, steps);
        }
        depth = next;
    }
}

bool drillsByPecks(const HoleLevels& levels) {
    return (levels.code == GCode::G73 || levels.code == GCode::G83) && levels.peck > 0.0 &&
           levels.bottom < levels.r;
}

}  // namespace

bool appendHoleSteps(double x, double y, const HoleLevels& levels, Vec3& at,
                     std::vector<Motion>& steps) {
    moveTo(MotionKind::Rapid, {x, y, at[2]}, at, steps);
    moveZ(MotionKind::Rapid, levels.r, at, steps);
    bool pecksFit = true;
    if (drillsByPecks(levels)) {
        // This bounds the motions a tiny Q would produce: R 2, bottom -5, peck 3 gives ceil(7 / 3)
        // = 3 pecks.
        pecksFit = std::ceil((levels.r - levels.bottom) / levels.peck) <= kMaxPecks;
    }
    if (drillsByPecks(levels) && pecksFit) {
        drillByPecks(levels, at, steps);
    } else {
        moveZ(MotionKind::Feed, levels.bottom, at, steps);
    }
    // G73, G81, G82 and G83 take the default and rise straight from the bottom to the clear level.
    switch (levels.code) {
        case GCode::G84:
        case GCode::G85:
        case GCode::G89:
            moveZ(MotionKind::Feed, levels.r, at, steps);
            break;
        case GCode::G86:
        case GCode::G87:
        case GCode::G88:
            moveZ(MotionKind::Rapid, levels.r, at, steps);
            break;
        default:
            break;
    }
    moveZ(MotionKind::Rapid, levels.clear, at, steps);
    return pecksFit;
}
