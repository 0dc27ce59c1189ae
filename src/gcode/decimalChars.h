#pragma once

#include <charconv>

// Reads the decimal number at the start of [first, last) as std::from_chars does with
// chars_format::general: correctly rounded, no leading "+" or white space, "inf" and "nan" read
// as such. A number beyond a double's range either way ("1e400", "1e-400") gives
// result_out_of_range, takes its characters and leaves `value` as it was:
//   "12.345X" -> 12.345, ptr at "X"     "2.5e-324" -> the smallest subnormal     "." -> invalid
// The standard library's own from_chars where it reads doubles; elsewhere (the browser build's
// library) a reader with the same results (fastFloatChars.h).
std::from_chars_result readDecimalChars(const char* first, const char* last, double& value);
