/*
 * Turns the text after a G into one of the known codes: parseGCode reduces the digits to a count
 * of tenths, and gCodeFromTenths looks that count up in a fixed table. The lookup is the only
 * place the table is searched, so any number without a table entry comes back empty from both
 * functions.
 */
#include "gcode/gCode.h"

#include <algorithm>
#include <array>

namespace {

// Holds every GCode enumerator; gCodeFromTenths finds only what is listed here, so a new
// enumerator must be added here as well.
constexpr GCode kKnownCodes[] = {
    GCode::G0,    GCode::G1,  GCode::G2,    GCode::G3,    GCode::G4,    GCode::G10,   GCode::G15,
    GCode::G17,   GCode::G18, GCode::G19,   GCode::G20,   GCode::G21,   GCode::G28,   GCode::G30,
    GCode::G40,   GCode::G41, GCode::G42,   GCode::G43,   GCode::G44,   GCode::G49,   GCode::G50,
    GCode::G50_1, GCode::G52, GCode::G53,   GCode::G54,   GCode::G54_1, GCode::G55,   GCode::G56,
    GCode::G57,   GCode::G58, GCode::G59,   GCode::G59_1, GCode::G59_2, GCode::G59_3, GCode::G61,
    GCode::G64,   GCode::G65, GCode::G66,   GCode::G67,   GCode::G69,   GCode::G73,   GCode::G74,
    GCode::G76,   GCode::G80, GCode::G81,   GCode::G82,   GCode::G83,   GCode::G84,   GCode::G85,
    GCode::G86,   GCode::G87, GCode::G88,   GCode::G89,   GCode::G90,   GCode::G90_1, GCode::G91,
    GCode::G91_1, GCode::G92, GCode::G92_1, GCode::G92_2, GCode::G92_3, GCode::G94,   GCode::G95,
    GCode::G98,   GCode::G99,
};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::optional<GCode> gCodeFromTenths(int tenths) {
    // A linear search over a few dozen entries, matched by value, so the order of the table does
    // not matter.
    const auto found = std::find_if(std::begin(kKnownCodes), std::end(kKnownCodes),
                                    [tenths](GCode code) { return tenthsOf(code) == tenths; });
    if (found == std::end(kKnownCodes)) return std::nullopt;
    return *found;
}

std::optional<GCode> parseGCode(std::string_view number) {
    std::size_t i = 0;
    int whole = 0;
    for (; i < number.size() && isDigit(number[i]); ++i) {
        // Traced on "12345": after four digits whole is 1234, so the fifth digit returns none
        // before the sum grows further.
        if (whole > 1000) return std::nullopt;  // no code is that large; keeps the sum small
        whole = whole * 10 + (number[i] - '0');
    }
    if (i == 0) return std::nullopt;
    // "91" gives 910 here, and with no point it goes straight to the lookup.
    int tenths = whole * 10;
    if (i == number.size()) return gCodeFromTenths(tenths);
    if (number[i] != '.') return std::nullopt;
    // Only the first decimal digit adds tenths, so "54.2" gives 542, which has no entry. "1." has
    // no digit after the point and stays 10, which is G1.
    if (++i < number.size() && isDigit(number[i])) tenths += number[i++] - '0';
    for (; i < number.size(); ++i) {  // further decimals must be zeros: "91.10" is G91.1
        if (number[i] != '0') return std::nullopt;
    }
    return gCodeFromTenths(tenths);
}
