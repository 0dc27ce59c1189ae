/*
 * Turns the command line into CheckOptions. scanCheckOptions walks the arguments once: dash-led
 * arguments go to takeOption, and up to two others become the program names. A Scan holds what
 * must wait for the end of the line: how many names were seen, whether -d appeared, and the raw -s
 * text. The -s text is read only after the loop, because its unit rule depends on -d, which may
 * come later on the line.
 */
#include "check/commandLine.h"

#include <cmath>
#include <string_view>

#include "gcode/decimalChars.h"
#include "gcode/startOption.h"
#include "gcode/valueText.h"

namespace {

// "0.01" -> 0.01; anything that is not a whole non-negative number -> false.
bool readTolerance(std::string_view text, double& tolerance) {
    double value = 0.0;
    const auto result = readDecimalChars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: "0.01mm" stops early and is refused.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
    // Infinity, NaN and negative values are refused, so a tolerance is always finite and not below
    // zero.
    if (!std::isfinite(value) || value < 0.0) return false;
    tolerance = value;
    return true;
}

// "1000000" -> 1000000; anything that is not a whole number from 1 up -> false.
bool readCount(std::string_view text, long& count) {
    long value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars reports a value too large for long as an error; a value of 0 or below is refused
    // as well.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || value < 1) {
        return false;
    }
    count = value;
    return true;
}

// "fanuc" or "linuxcnc": only that control model is run.
bool readControl(std::string_view text, CheckOptions& options) {
    for (int i = 0; i < kControls; ++i) {
        if (text == controlName(static_cast<Control>(i))) {
            // Exactly one model is left on, so with two --control options the last one wins.
            for (int j = 0; j < kControls; ++j)
                options.controls[j] = j == i;
            return true;
        }
    }
    return false;
}

// Carries state across takeOption calls that only the end of the scan can use.
struct Scan {
    int names = 0;
    bool sawD = false;
    const char* startText = nullptr;
};

// Takes the option at argv[i]; returns the index of the last argument it used, or -1 on error.
int takeOption(int argc, const char* const* argv, int i, CheckOptions& options, Scan& scan,
               std::string& error) {
    const std::string_view argument = argv[i];
    if (argument == "-d") {
        scan.sawD = true;
    } else if (argument == "-n") {  // as written, which is also what holds without -d
    } else if (argument == "--all") {
        options.all = true;
    } else if (argument == "-h" || argument == "--help") {
        options.help = true;
    } else if (argument == "--version") {
        options.version = true;
    } else if (argument == "-s" || argument == "--tolerance" || argument == "--svg" ||
               argument == "--angle-tolerance" || argument == "--control" || argument == "--path" ||
               argument == "--max-blocks") {
        // An option that needs a value fails when it is the last argument.
        if (i + 1 >= argc) {
            error = std::string(argument) + " needs a value";
            return -1;
        }
        if (argument == "-s") {
            // Kept as text: how it is read depends on -d, which a later argument may still set.
            scan.startText = argv[i + 1];
        } else if (argument == "--control") {
            if (!readControl(argv[i + 1], options)) {
                error =
                    "--control needs fanuc or linuxcnc, not \"" + std::string(argv[i + 1]) + "\"";
                return -1;
            }
        } else if (argument == "--path") {
            // Each --path adds one entry, so the option can be repeated.
            options.paths.emplace_back(argv[i + 1]);
        } else if (argument == "--max-blocks") {
            if (!readCount(argv[i + 1], options.maxBlocks)) {
                error = "--max-blocks needs a whole number of at least 1, not \"" +
                        std::string(argv[i + 1]) + "\"";
                return -1;
            }
        } else if (argument == "--angle-tolerance") {
            if (!readTolerance(argv[i + 1], options.angleTolerance)) {
                error = "--angle-tolerance needs a number of at least 0, not \"" +
                        std::string(argv[i + 1]) + "\"";
                return -1;
            }
        } else if (argument == "--svg") {
            options.svg = argv[i + 1];
            if (options.svg.empty()) {
                error = "--svg needs a file name";
                return -1;
            }
        } else if (!readTolerance(argv[i + 1], options.tolerance)) {
            error = "--tolerance needs a number of at least 0, not \"" + std::string(argv[i + 1]) +
                    "\"";
            return -1;
        }
        // Returning the value's index makes the caller's ++i step past the value.
        return i + 1;
    } else {
        error = "unknown option " + std::string(argument);
        return -1;
    }
    return i;
}

bool takeStart(const char* text, bool decimalPoint, Vec3& start, std::string& error) {
    const auto parts = splitStartOption(text);
    if (!parts) {
        error = "-s needs a value of the form x,y,z, not \"" + std::string(text) + "\"";
        return false;
    }
    for (int axis = 0; axis < 3; ++axis) {
        // Each axis follows the same unit rule as the programs, using the -d setting from the
        // whole line.
        start[axis] = applyUnitRule((*parts)[axis], decimalPoint);
        if (!std::isfinite(start[axis])) {
            error = "-s value \"" + std::string(text) + "\" is out of range";
            return false;
        }
    }
    return true;
}

}  // namespace

bool scanCheckOptions(int argc, const char* const* argv, CheckOptions& options,
                      std::string& error) {
    Scan scan;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // Only the first "--" ends the options; any later "--" or "-x" counts as a program name.
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            i = takeOption(argc, argv, i, options, scan, error);
            if (i < 0) return false;
        } else if (scan.names < 2) {
            options.names[scan.names++] = std::string(argument);
        } else {
            error =
                "only two programs can be compared; \"" + std::string(argument) + "\" is a third";
            return false;
        }
    }
    // With help or version the names are not needed, and -s is never read.
    if (options.help || options.version) return true;
    if (scan.names < 2) {
        error = "two programs are needed: the source and its conversion";
        return false;
    }
    // Set only here, after the loop, so -d counts wherever it stands on the line and -n changes
    // nothing.
    options.decimalPoint = scan.sawD;
    if (scan.startText != nullptr)
        return takeStart(scan.startText, options.decimalPoint, options.start, error);
    return true;
}
