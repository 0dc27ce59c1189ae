#pragma once

#include <cstddef>
#include <string_view>

// Digits, "-" and ".": the characters a word's number is made of.
inline bool isValueChar(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '.';
}

struct ValueText {
    std::string_view text;  // the number's characters, possibly empty or malformed ("1.2.3", "-")
    std::size_t last;       // index of the last character the word takes; the letter's own index
                            // when it takes nothing
};

// The value text of the word whose letter is block[letter]. Blanks and tabs right after the letter,
// then one "+", belong to the word when a digit, ".", "-" or "+" follows the blanks, as a control
// reads them:  "X 10." -> "10."   "X+5." -> "5."   "X\t-2." -> "-2."   "X Y5." -> "" (blank stays)
ValueText scanValueText(std::string_view block, std::size_t letter);

// The longest leading decimal number of `text`, correctly rounded, as atof reads it but without
// hexadecimal, "inf", "nan" or the locale: leading white space, a sign, digits with at most one
// ".", an exponent with E, e, D or d ("1D3" is 1000). No number: 0. Beyond the largest double:
// an infinity of its sign; below the smallest: a zero of its sign.
double parseDecimal(std::string_view text);

// The number a text stands for: with decimal-point mode on, a text without "." anywhere counts in
// thousandths ("12345" -> 12.345, "12." -> 12, "5-.3" -> 5); off, it is taken as written.
double applyUnitRule(std::string_view text, bool decimalPoint);
