#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

// The value of "-s", which both programs take as the start point of a program:
// "0,0,100." -> "0", "0", "100.": X before the first comma, Y up to the second, Z the rest
// ("1,2,3,4" -> Z "3,4"). Empty when the value has fewer than two commas.
std::optional<std::array<std::string, 3>> splitStartOption(std::string_view value);
