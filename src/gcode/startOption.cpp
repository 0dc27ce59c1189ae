/*
 * Splits the start-point option at its first two commas into three copied strings.
 */
#include "gcode/startOption.h"

std::optional<std::array<std::string, 3>> splitStartOption(std::string_view value) {
    const std::size_t first = value.find(',');
    if (first == std::string_view::npos) return std::nullopt;
    const std::size_t second = value.find(',', first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    // Any piece can be empty: ",," gives three empty strings, and "1,2," gives Z "".
    return std::array<std::string, 3>{std::string(value.substr(0, first)),
                                      std::string(value.substr(first + 1, second - first - 1)),
                                      std::string(value.substr(second + 1))};
}
