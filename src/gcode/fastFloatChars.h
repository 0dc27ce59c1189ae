#pragma once

#include <fast_float/fast_float.h>
#include <charconv>
#include <cmath>

// readDecimalChars through the fast_float library, for a standard library whose from_chars does
// not read doubles. fast_float rounds correctly as std::from_chars does, but it gives infinity for
// a number above the largest double and zero for one below the smallest subnormal where
// std::from_chars reports result_out_of_range; that report is made here:
//   "1e400" -> out of range (fast_float: inf)    "1e-400" -> out of range (fast_float: 0)
//   "0e400" -> 0 (a zero is no underflow)        "inf" -> inf (named, not overflowed)
inline std::from_chars_result readDecimalCharsFastFloat(const char* first, const char* last,
                                                        double& value) {
    double read = 0.0;
    const fast_float::from_chars_result result = fast_float::from_chars(first, last, read);
    if (result.ec != std::errc()) return {result.ptr, result.ec};
    const char* digits = first != last && *first == '-' ? first + 1 : first;
    const bool numeral = digits != last && (*digits == '.' || (*digits >= '0' && *digits <= '9'));
    bool beyond = false;
    if (numeral && std::isinf(read)) beyond = true;
    if (numeral && read == 0.0) {
        for (const char* c = digits; c != result.ptr && *c != 'e' && *c != 'E'; ++c)
            beyond = beyond || (*c >= '1' && *c <= '9');  // a digit that is not zero underflowed
    }
    if (beyond) return {result.ptr, std::errc::result_out_of_range};
    value = read;
    return {result.ptr, std::errc()};
}
