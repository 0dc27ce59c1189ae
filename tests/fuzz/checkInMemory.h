#pragma once

// One case of kovren-check's fuzz target: how its bytes are read and what its run must keep to.
// The fuzz target and the replay of the stored cases share it.
//
// The input's first byte picks the options (bit 0: -d; bit 1: a zero tolerance; bit 2: the
// LinuxCNC control model instead of the Fanuc-style one; bit 3: --all; bits 4-7: the start point's
// X). The rest is cut into the source and its conversion at the first byte 0x1E, or in the middle
// when there is none.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "check/checkDriver.h"
#include "check/report/pathPicture.h"
#include "check/run/hazards.h"
#include "check/run/notes.h"

struct CheckCase {
    CheckOptions options;
    std::string_view source;
    std::string_view converted;
};

inline CheckCase readCheckCase(const std::uint8_t* data, std::size_t size) {
    CheckCase c;
    if (size == 0) return c;
    const std::uint8_t flags = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::size_t cut = text.find('\x1E');
    const bool marked = cut != std::string_view::npos;
    if (!marked) cut = text.size() / 2;
    c.source = text.substr(0, cut);
    c.converted = text.substr(marked ? cut + 1 : cut);
    c.options.decimalPoint = (flags & 1) != 0;
    c.options.tolerance = (flags & 2) != 0 ? 0.0 : 0.001;
    c.options.controls[0] = (flags & 4) == 0;
    c.options.controls[1] = (flags & 4) != 0;
    c.options.all = (flags & 8) != 0;
    c.options.start = {static_cast<double>(flags >> 4), 0.0, 100.0};
    return c;
}

namespace check_case {

// Makes every text the report would print, so that their code runs too.
inline std::size_t reportTexts(const CheckRun& run) {
    std::size_t length = 0;
    for (const Difference& difference : run.comparison.listed) {
        const ProgramRun& side = difference.hazardSide == 0 ? run.source : run.converted;
        if (difference.hasHazard) {
            length += hazardText(difference.hazard, side.firstIncrementalLine).size();
        }
    }
    for (const ProgramRun* program : {&run.source, &run.converted}) {
        for (int i = 0; i < program->notes.size; ++i)
            length += noteText(program->notes.entries[i].event).size();
    }
    return length;
}

// Whether an attribute holds numbers: coordinates, sizes, a path's points, a dash pattern.
inline bool numeric(std::string_view attribute) {
    for (std::string_view name :
         {"x", "y", "x1", "y1", "x2", "y2", "cx", "cy", "r", "width", "height", "viewBox", "d",
          "stroke-width", "font-size", "stroke-dasharray"}) {
        if (attribute == name) return true;
    }
    return false;
}

// What is wrong with a numeric attribute's value: each of its words a finite number, a path's
// led by M or L, a size perhaps in per cent.
inline std::string numbersFault(std::string_view value) {
    while (!value.empty()) {
        const std::size_t start = value.find_first_not_of(' ');
        if (start == std::string_view::npos) break;
        value.remove_prefix(start);
        std::size_t end = value.find(' ');
        if (end == std::string_view::npos) end = value.size();
        std::string word(value.substr(0, end));
        value.remove_prefix(end);
        if (word[0] == 'M' || word[0] == 'L') word.erase(0, 1);
        if (!word.empty() && word.back() == '%') word.pop_back();
        char* stop = nullptr;
        const double number = std::strtod(word.c_str(), &stop);
        if (word.empty() || *stop != '\0' || !std::isfinite(number)) return "the number " + word;
    }
    return "";
}

// What is wrong with the picture as an SVG document: a tag left open or closed out of turn, an
// attribute not written name="value", a number that is not finite. Empty when it is well formed.
inline std::string svgFault(std::string_view svg) {
    std::vector<std::string> open;
    bool root = false;
    std::size_t at = 0;
    while ((at = svg.find('<', at)) != std::string_view::npos) {
        const std::size_t end = svg.find('>', at);
        if (end == std::string_view::npos) return "a tag without its >";
        std::string_view tag = svg.substr(at + 1, end - at - 1);
        at = end + 1;
        if (tag.starts_with('?')) continue;
        if (tag.starts_with('/')) {
            if (open.empty() || open.back() != tag.substr(1))
                return "</" + std::string(tag.substr(1)) + "> closes no open tag";
            open.pop_back();
            continue;
        }
        const bool empty = tag.ends_with('/');
        if (empty) tag.remove_suffix(1);
        const std::size_t nameEnd = std::min(tag.find(' '), tag.size());
        const std::string name(tag.substr(0, nameEnd));
        if (name.empty()) return "a tag without a name";
        if (!root && name != "svg") return "<" + name + "> before <svg>";
        if (root && open.empty()) return "<" + name + "> after the document";
        root = true;
        std::string_view attributes = tag.substr(nameEnd);
        for (;;) {
            const std::size_t start = attributes.find_first_not_of(" \n");
            if (start == std::string_view::npos) break;
            attributes.remove_prefix(start);
            const std::size_t equals = attributes.find("=\"");
            if (equals == std::string_view::npos) return "an attribute of <" + name;
            const std::string_view attribute = attributes.substr(0, equals);
            attributes.remove_prefix(equals + 2);
            const std::size_t quote = attributes.find('"');
            if (quote == std::string_view::npos) return "an unquoted attribute of <" + name;
            const std::string_view value = attributes.substr(0, quote);
            attributes.remove_prefix(quote + 1);
            if (!numeric(attribute)) continue;
            const std::string fault = numbersFault(value);
            if (!fault.empty())
                return fault + " in " + std::string(attribute) + " of <" + name + ">";
        }
        if (!empty) open.push_back(name);
    }
    if (!root) return "no <svg>";
    if (!open.empty()) return "<" + open.back() + "> left open";
    return "";
}

// Whether two comparisons of the same programs found the same: the verdict, the runs and their
// first places.
inline bool sameFindings(const Comparison& a, const Comparison& b) {
    if (a.compared != b.compared || a.differing != b.differing || a.runs != b.runs) return false;
    if (a.listed.size() != b.listed.size()) return false;
    if (std::fabs(a.maxDeviation - b.maxDeviation) > 1e-6) return false;
    for (std::size_t i = 0; i < a.listed.size(); ++i) {
        const Difference& x = a.listed[i];
        const Difference& y = b.listed[i];
        if (x.number != y.number || x.motions != y.motions || x.kindDiffers != y.kindDiffers)
            return false;
        for (int side = 0; side < 2; ++side) {
            if (x.sides[side].line != y.sides[side].line || x.lastLine[side] != y.lastLine[side])
                return false;
        }
        if (x.hasHazard != y.hasHazard || (x.hasHazard && x.hazard.line != y.hazard.line))
            return false;
    }
    return true;
}

// Compares the case with motions that agree closely taken whole, and point by point throughout
// (neither draws a picture): what they find differently, or an empty text.
inline std::string lockstepFault(const CheckCase& c, CheckRun& run) {
    static CheckRun pointwise;  // large
    for (CheckRun* each : {&run, &pointwise}) {
        *each = CheckRun{};
        each->options = c.options;
        each->options.lockstep = each == &run;
    }
    std::string fault;
    if (!compareTexts(c.source, c.converted, run) ||
        !compareTexts(c.source, c.converted, pointwise)) {
        fault = "the comparison could not keep its differences";
    } else if (!sameFindings(run.comparison, pointwise.comparison)) {
        fault = "motions taken whole find otherwise than point by point";
    }
    closeCheckRun(run);
    closeCheckRun(pointwise);
    return fault;
}

}  // namespace check_case

// Runs the case with `run` (reset first) and draws its picture into memory: what went wrong, or
// an empty text. The comparison must keep its differences, count no more differing motions than
// it compared, draw a well-formed picture, and find the same with motions taken whole as point
// by point.
inline std::string findCheckFault(const CheckCase& c, CheckRun& run) {
    run = CheckRun{};
    run.options = c.options;
    run.comparison.trace = &run.trace;
    std::string fault;
    if (!compareTexts(c.source, c.converted, run)) {
        fault = "the comparison could not keep its differences";
    } else if (run.comparison.differing > run.comparison.compared) {
        fault = "more motions differ than were compared";
    } else {
        volatile std::size_t sink = check_case::reportTexts(run);
        (void)sink;
        char* buffer = nullptr;
        std::size_t length = 0;
        std::FILE* picture = open_memstream(&buffer, &length);
        if (picture == nullptr) {
            fault = "no memory for the picture";
        } else {
            const bool drawn =
                drawPathPicture(picture, run.comparison, run.source.name, run.converted.name);
            std::fclose(picture);
            const std::string svg(buffer, length);
            std::free(buffer);
            fault = drawn ? check_case::svgFault(svg) : "the picture could not be drawn";
            if (!fault.empty()) fault = "picture: " + fault;
        }
    }
    closeCheckRun(run);
    if (fault.empty()) fault = check_case::lockstepFault(c, run);
    return fault;
}
