#pragma once

#include <cstddef>

// Room formatFixed may need: a sign, 309 integer digits, a point and three decimals.
inline constexpr std::size_t kFixedTextSize = 320;

// Writes x with `decimals` (3 or 0) decimals into out and returns the length. The double's exact
// value is rounded half up to 17 significant digits, then half up to the decimals:
//   45.1235 (held as 45.12349999999999994...) -> "45.124"    10.3125 -> "10.313"
//   -0.0003, 0 decimals -> "-0"    infinities and NaN -> "inf", "-inf", "nan"
std::size_t formatFixed(double x, int decimals, char* out);

// formatFixed, also giving the number its text stands for, as parseDecimal reads the text back:
//   12.3456, 3 decimals -> "12.346" and 12.346    -0.0003, 0 decimals -> "-0" and -0.0
// A non-finite x gives x itself.
std::size_t formatFixedValue(double x, int decimals, char* out, double& value);

// The same through the exact digits alone, without the quick path; kept for comparison in tests.
std::size_t formatFixedExact(double x, int decimals, char* out);
