/*
 * Reads a block word's numeric value. scanValueText cuts the value text out after the letter, and
 * applyUnitRule converts it. The conversion first tries parseDecimalQuick, one exact division for
 * plain digits. Otherwise it falls back to parseDecimal, where findNumber locates the number and
 * parseDecimalExact converts it through readDecimalChars. decimalsOf counts the digits after the
 * point, and readWordValueExact joins the three into a WordValue.
 */
#include "gcode/valueText.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "gcode/decimalChars.h"

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isExponentLetter(char c) {
    return c == 'E' || c == 'e' || c == 'D' || c == 'd';
}

// The characters of a number as parseDecimal finds them.
struct NumberSpan {
    bool negative = false;
    std::string_view body;  // digits and point, then the exponent, without the sign
    bool hasDigit = false;
};

NumberSpan findNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    NumberSpan span;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) span.negative = text[i++] == '-';
    const std::size_t start = i;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (isDigit(text[i])) {
            span.hasDigit = true;
        } else if (text[i] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    // The exponent is kept only if a digit follows the letter and optional sign: "1E+" leaves the
    // body "1".
    if (span.hasDigit && i < text.size() && isExponentLetter(text[i])) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '-' || text[j] == '+')) ++j;
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j]))
                ++j;
            i = j;
        }
    }
    span.body = text.substr(start, i - start);
    return span;
}

// Whether a number too large or too small for a double lies above 1 in magnitude: the count of its
// digits before the point (leading zeros not counted) plus its exponent decides.
bool isAboveOne(std::string_view body) {
    long long magnitude = 0;
    bool leading = true;
    bool point = false;
    std::size_t i = 0;
    for (; i < body.size() && !isExponentLetter(body[i]); ++i) {
        if (body[i] == '.') {
            point = true;
        } else if (leading && body[i] == '0') {
            if (point) --magnitude;
        } else {
            if (leading && point) ++magnitude;  // first significant digit after the point
            leading = false;
            if (!point) ++magnitude;
        }
    }
    long long exponent = 0;
    bool negativeExponent = false;
    if (i < body.size()) {
        ++i;
        if (i < body.size() && (body[i] == '-' || body[i] == '+'))
            negativeExponent = body[i++] == '-';
        for (; i < body.size(); ++i) {
            // The exponent stops growing once it reaches a billion, so the sum cannot overflow a
            // long long.
            if (exponent < 1'000'000'000) exponent = exponent * 10 + (body[i] - '0');
        }
    }
    // Traced on "123e400": the magnitude is 3, plus the exponent 400, gives more than 0, so the
    // result is infinity.
    return magnitude + (negativeExponent ? -exponent : exponent) > 0;
}

// Exact conversion of a number's characters through readDecimalChars (which has no D exponent).
double parseDecimalExact(const NumberSpan& span) {
    std::string body(span.body);
    for (char& c : body) {
        // The D exponent letter is rewritten as e, because readDecimalChars does not read D.
        if (c == 'D' || c == 'd') c = 'e';
    }
    double value = 0.0;
    const auto result = readDecimalChars(body.data(), body.data() + body.size(), value);
    // After an out-of-range result, the sign is applied below: "-1e400" gives negative infinity
    // and "-1e-400" gives negative zero.
    if (result.ec == std::errc::result_out_of_range) {
        value = isAboveOne(span.body) ? HUGE_VAL : 0.0;
    }
    return span.negative ? -value : value;
}

// "-12.345" and the like without an exponent: when every significant digit fits a double's
// mantissa and the power of ten is exact, one division is the correctly rounded value.
bool parseDecimalQuick(std::string_view text, double& value, bool& point) {
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) i = 1;
    std::uint64_t mantissa = 0;
    int significant = 0;
    int decimals = 0;
    bool digit = false;
    point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (isDigit(c)) {
            digit = true;
            // Leading zeros add nothing: "0.05" gives a mantissa of 5, with 1 significant digit
            // and 2 decimals.
            if (mantissa != 0 || c != '0') {
                // Nineteen nines still fit in 64 bits, but a twentieth digit could overflow.
                if (++significant > 19) return false;
                mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
            }
            if (point) ++decimals;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            // An exponent letter, a later sign or a second point sends the text to the slower
            // path.
            return false;
        }
    }
    // A text of only "-" or "." counts as 0.
    if (!digit) {
        value = 0.0;
        return true;
    }
    // This fails for more than 22 decimals or a mantissa above 2^53; the caller then converts
    // exactly.
    if (!exactDecimal(mantissa, decimals, value)) return false;
    if (negative) value = -value;
    return true;
}

}  // namespace

ValueText scanValueText(std::string_view block, std::size_t letter) {
    std::size_t start = letter + 1;
    std::size_t next = start;
    while (next < block.size() && (block[next] == ' ' || block[next] == '\t'))
        ++next;
    // Blanks after the letter are skipped only if a value character or "+" follows them. Otherwise
    // the text starts right after the letter and comes out empty.
    if (next < block.size() && (isValueChar(block[next]) || block[next] == '+')) {
        if (block[next] == '+') ++next;
        start = next;
    }
    std::size_t end = start;
    while (end < block.size() && isValueChar(block[end]))
        ++end;
    return {block.substr(start, end - start), end - 1};
}

double parseDecimal(std::string_view text) {
    const NumberSpan span = findNumber(text);
    // An empty text, "-" or "." all give 0.
    if (!span.hasDigit) return 0.0;
    double value = 0.0;
    bool point = false;
    // The body carries no sign, and any exponent in it makes the quick path fail.
    if (parseDecimalQuick(span.body, value, point)) return span.negative ? -value : value;
    return parseDecimalExact(span);
}

double applyUnitRule(std::string_view text, bool decimalPoint) {
    double value = 0.0;
    bool point = false;
    // Traced on "5-.3": the quick path fails at the "-", and parseDecimal gives 5. The text does
    // contain ".", so point is true and 5 is not divided.
    if (!parseDecimalQuick(text, value, point)) {
        value = parseDecimal(text);
        point = text.find('.') != std::string_view::npos;
    }
    // In decimal-point mode "12345" gives 12345 / 1000 = 12.345, while "12." stays 12.
    return decimalPoint && !point ? value / 1000.0 : value;
}

int decimalsOf(std::string_view text) {
    std::size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    // A text with no point after its leading digits, such as "12345" or "5-.3", has 0 decimals.
    if (i == text.size() || text[i] != '.') return 0;
    int decimals = 0;
    // Counting stops at the first non-digit, so "1.2.3" gives 1.
    while (++i < text.size() && isDigit(text[i]))
        ++decimals;
    return decimals;
}

WordValue readWordValueExact(std::string_view block, std::size_t letter, bool decimalPoint) {
    const ValueText text = scanValueText(block, letter);
    return {applyUnitRule(text.text, decimalPoint), text.last, decimalsOf(text.text)};
}
