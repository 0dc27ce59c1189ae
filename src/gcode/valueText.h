#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Digits, "-" and ".": the characters a word's number is made of.
inline bool isValueChar(char c) {
    // '-' is 0x2d, '.' 0x2e, '/' 0x2f, '0' to '9' 0x30 to 0x39: one range less the '/'.
    const unsigned offset = static_cast<unsigned char>(c) - 0x2du;
    return offset <= 12 && offset != 2;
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

// Powers of ten a double holds exactly.
inline constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                               1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The number whose significant digits (leading zeros left out) make `mantissa` and which has
// `decimals` digits after its point, when that is mantissa / 10^decimals with both exact, so that
// one division gives it correctly rounded: "12.345" is 12345 and 3, "0.05" is 5 and 2. False when
// the mantissa is beyond a double's or the power of ten beyond the exact ones.
inline bool exactDecimal(std::uint64_t mantissa, int decimals, double& value) {
    if (mantissa > (std::uint64_t{1} << 53) || decimals > 22) return false;
    value = static_cast<double>(mantissa) / kExactPowersOfTen[decimals];
    return true;
}

// The longest leading decimal number of `text`, correctly rounded, as atof reads it but without
// hexadecimal, "inf", "nan" or the locale: leading white space, a sign, digits with at most one
// ".", an exponent with E, e, D or d ("1D3" is 1000). No number: 0. Beyond the largest double:
// an infinity of its sign; below the smallest: a zero of its sign.
double parseDecimal(std::string_view text);

// The number a text stands for: with decimal-point mode on, a text without "." anywhere counts in
// thousandths ("12345" -> 12.345, "12." -> 12, "5-.3" -> 5); off, it is taken as written.
double applyUnitRule(std::string_view text, bool decimalPoint);

// The count of digits after the point of the number a value text starts with, as applyUnitRule
// reads it: "12.3456" -> 4   "-.5" -> 1   "1.2.3" -> 1   "12345" -> 0   "5-.3" -> 0
int decimalsOf(std::string_view text);

struct WordValue {
    double value;      // applyUnitRule's number for the word's value text
    std::size_t last;  // scanValueText's index of the word's last character
    int decimals;      // decimalsOf the value text
};

// scanValueText, applyUnitRule and decimalsOf in one call, for every form of word.
WordValue readWordValueExact(std::string_view block, std::size_t letter, bool decimalPoint);

// The same in one pass over the characters for the form nearly every word has: the number right
// after the letter, an optional "-", at most 19 digits with at most one "." and no more value
// characters after them ("X-12.345", "Y100", "Z.5"), in a block that does not end in a value
// character (a line feed ends nearly every block), which stops each scan without a bounds check.
// Such a number is mantissa / 10^decimals with an exact mantissa and power of ten, so one
// division gives the correctly rounded value:
//   "X12.345" -> 12345 / 1e3    "X12345", decimal-point mode -> 12345 / 1e3    "X12." -> 12
// Every other form goes to readWordValueExact.
inline WordValue readWordValue(std::string_view block, std::size_t letter, bool decimalPoint) {
    if (letter + 1 >= block.size() || isValueChar(block.back())) {
        return readWordValueExact(block, letter, decimalPoint);
    }
    const char* p = block.data() + letter + 1;
    const bool negative = *p == '-';
    if (negative) ++p;
    auto takeDigits = [&p](std::uint64_t& mantissa) {
        const char* const first = p;
        unsigned digit;
        while ((digit = static_cast<unsigned char>(*p) - unsigned{'0'}) < 10) {
            mantissa = mantissa * 10 + digit;
            ++p;
        }
        return static_cast<std::size_t>(p - first);
    };
    std::uint64_t mantissa = 0;
    std::size_t digits = takeDigits(mantissa);
    const bool point = *p == '.';
    std::size_t decimals = 0;
    if (point) {
        ++p;
        decimals = takeDigits(mantissa);
        digits += decimals;
    }
    if (digits == 0 || digits > 19 || isValueChar(*p) || mantissa > (std::uint64_t{1} << 53)) {
        return readWordValueExact(block, letter, decimalPoint);
    }
    double value = static_cast<double>(mantissa);
    if (point) {
        value /= kExactPowersOfTen[decimals];
    } else if (decimalPoint) {
        value /= 1000.0;
    }
    return {negative ? -value : value, static_cast<std::size_t>(p - block.data()) - 1,
            static_cast<int>(decimals)};
}
