#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The blanks a control skips anywhere in a block, inside numbers too.
inline bool isBlockBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ' &&
           (c == ' ' || c == '\t' || c == '\r' || c == '\0' || c == '\v' || c == '\f');
}

inline bool isDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

// The number after a word's letter as a control reads it: blanks anywhere, one sign, then
// digits with at most one point.  "X 1 0.5" -> "10.5", spaced;  "X-.5" -> "-" and ".5".
struct NumberScan {
    std::size_t end = 0;      // one past the number's last character
    std::string_view digits;  // digits and point, without sign or blanks
    double value = 0.0;       // the digits' number, without its sign
    bool negative = false;
    bool hasDigit = false;
    bool point = false;
    bool blankBefore = false;  // a blank stands between the letter and the number
    bool spaced = false;       // a blank stands inside the number
};

// Scans the number that begins at `from` (just after the letter), as readBlockWords reads every
// number. `scratch` holds the digits of a number with blanks inside it, which `digits` then views.
NumberScan scanNumber(std::string_view line, std::size_t from, std::string& scratch);

// The same scan by the general rule alone, character by character; scanNumber takes a quicker
// way for a number written without blanks inside, and gives the same scan.
NumberScan scanNumberSlowly(std::string_view line, std::size_t from, std::string& scratch);
