/*
 * Supplies the virtual machine's fixed settings: nine work offsets and two reference points come
 * from tables, while extended offsets and tool lengths follow linear formulas in their register
 * number. Callers keep each index in range (0 .. 8, 0 .. 1).
 */
#include "check/machine/machineTables.h"

namespace {

constexpr Vec3 kInitialWorkOffsets[kWorkOffsets] = {
    {-231.417, -147.803, -1083.219},  // G54
    {-312.653, -98.471, -1121.907},   // G55
    {-178.239, -203.117, -1064.553},  // G56
    {-411.871, -57.329, -1142.661},   // G57
    {-96.587, -261.443, -1077.131},   // G58
    {-353.129, -189.917, -1109.373},  // G59
    {-267.941, -121.563, -1098.827},  // G59.1
    {-389.207, -71.389, -1131.449},   // G59.2
    {-148.773, -233.659, -1071.093},  // G59.3
};

constexpr Vec3 kReferencePoints[2] = {
    {-7.213, -11.617, -3.089},    // G28
    {-487.319, -17.851, -5.471},  // G30
};

}  // namespace

Vec3 initialWorkOffset(int index) {
    return kInitialWorkOffsets[index];
}

Vec3 extendedWorkOffset(int n) {
    // P1 gives {-445.040, -228.848, -1158.548}, and each later P steps further negative.
    return {-443.127 - 1.913 * n, -227.541 - 1.307 * n, -1157.829 - 0.719 * n};
}

Vec3 referencePoint(int which) {
    return kReferencePoints[which];
}

double toolLength(int n) {
    // H0, or any negative register, gives no length; H1 gives 61.237 + 13.711 = 74.948.
    return n <= 0 ? 0.0 : 61.237 + 13.711 * n;
}
