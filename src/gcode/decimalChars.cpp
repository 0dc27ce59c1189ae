/*
 * A build flag chooses whether readDecimalChars uses the standard library's from_chars or the
 * fast_float-based reader.
 */
#include "gcode/decimalChars.h"

#if KOVREN_FLOAT_FROM_CHARS

std::from_chars_result readDecimalChars(const char* first, const char* last, double& value) {
    return std::from_chars(first, last, value, std::chars_format::general);
}

#else

#include "gcode/fastFloatChars.h"

std::from_chars_result readDecimalChars(const char* first, const char* last, double& value) {
    return readDecimalCharsFastFloat(first, last, value);
}

#endif
