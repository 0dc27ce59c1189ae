#pragma once

#include <vector>

#include "check/path/Motion.h"
#include "gcode/gCode.h"

// The Z levels of one hole, machine coordinates in millimetres.
struct HoleLevels {
    GCode code = GCode::G81;  // G73, G81 .. G89
    double r = 0.0;           // the R plane
    double bottom = 0.0;      // the hole's depth (Z)
    double clear = 0.0;  // where the tool goes after the hole: R (G99) or the initial level (G98)
    double peck = 0.0;   // G73/G83 peck depth; 0 drills in one feed
};

// The peck drills' small moves: G73 backs off this far after each peck, G83 comes back down to
// this far above the last depth.
constexpr double kPeckClearance = 0.1;
constexpr int kMaxPecks = 1000;

// Appends the steps of one hole at (x, y), starting from `at`, and leaves `at` where the tool
// ends. Every cycle first goes at rapid to (x, y), then at rapid to the R plane; then
//   G81, G82        feed to the bottom, rapid to the clear level
//   G73             feed by pecks, backing off kPeckClearance after each one
//   G83             feed by pecks, out to R after each one, back down to kPeckClearance above
//   G84, G85, G89   feed to the bottom, feed back to R, rapid to the clear level
//   G86, G87, G88   feed to the bottom, rapid back to R, rapid to the clear level
// Returns false when the pecks would pass kMaxPecks; the hole is then drilled in one feed.
bool appendHoleSteps(double x, double y, const HoleLevels& levels, Vec3& at,
                     std::vector<Motion>& steps);
