#pragma once

#include <array>
#include <cmath>

// A point or a distance in machine coordinates: X, Y and Z in millimetres.
using Vec3 = std::array<double, 3>;

// Points worked out over odd machine offsets carry the doubles' rounding; two points this close
// are one point, and a distance of exactly a tolerance plus this is still within it.
constexpr double kPointNoise = 1e-9;

inline double distance(const Vec3& a, const Vec3& b) {
    const double dx = a[0] - b[0];
    const double dy = a[1] - b[1];
    const double dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}
