#include "frontend/options.h"

Options scanOptions(int argc, const char* const* argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "-o") {
            options.autoNamePos = i;
            options.optionCount += 1;
        }
        if (argument == "-s") {
            options.startPointPos = i;
            options.optionCount += 2;
        }
        if (argument == "-d") {
            options.decimalPointPos = i;
            options.optionCount += 1;
        }
        if (argument == "-n") {
            options.noDecimalPointPos = i;
            options.optionCount += 1;
        }
        if (argument == "-h" || argument == "--help") {
            options.helpPos = i;
            options.optionCount += 1;
        }
    }
    return options;
}

bool asksForVersion(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--version") return true;
    }
    return false;
}

int nameCount(int argc, const Options& options) {
    return argc - 1 - options.optionCount;
}

std::optional<std::array<std::string, 3>> splitStartOption(std::string_view value) {
    const std::size_t first = value.find(',');
    if (first == std::string_view::npos) return std::nullopt;
    const std::size_t second = value.find(',', first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    return std::array<std::string, 3>{std::string(value.substr(0, first)),
                                      std::string(value.substr(first + 1, second - first - 1)),
                                      std::string(value.substr(second + 1))};
}
