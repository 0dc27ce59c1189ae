// Generated absolute programs are converted in memory and run beside their source on kovren-check's
// virtual control: the two paths must agree within the check's tolerance. A third set adds unit
// changes and comments that hold codes; a fourth, other axes, parameters, expressions, loops,
// branches and subprograms in both dialects. The programs use
// what a control reads from more than the block's own words: values with four to six decimals, tiny
// arcs and arcs in each plane, canned cycles with G98/G99 and changing R planes, and stretches in
// G91; and, in a second set, G53 retracts, G28 returns, work-system switches, tool lengths, G92,
// lower-case words, dwells, lines that open with a comment and programs that never write G90.
// A failure prints the settings, the source as generated, its conversion and the check's report.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "check/checkDriver.h"
#include "check/report/report.h"
#include "fuzz/blockPaths.h"
#include "fuzz/convertInMemory.h"
#include "support/tempFile.h"

namespace {

constexpr char kAxes[3] = {'X', 'Y', 'Z'};

// A plane: its two axes (X 0, Y 1, Z 2), the letters of their centre words and its code.
struct Plane {
    int first;
    int second;
    char firstCentre;
    char secondCentre;
    const char* code;
};
constexpr Plane kPlanes[3] = {
    {0, 1, 'I', 'J', "G17"}, {2, 0, 'K', 'I', "G18"}, {1, 2, 'J', 'K', "G19"}};

// The start points both programs are run from: as "-s" gives them.
constexpr const char* kStarts[2][3] = {{"0", "0", "0"}, {"12.5", "-20.25", "100."}};

// What a generated program may hold beyond moves, arcs and canned cycles.
enum class Kinds {
    Plain,
    Frames,    // G53, G28, work systems, tool lengths, G92, lower case, dwells, comments first
    Units,     // frames, and G20/G21 changes and comments that hold codes
    Language,  // frames and units, and other axes, parameters, expressions, loops, branches and
               // subprograms in both dialects
};

// Writes a random absolute program and keeps, per axis, where the source puts the tool, so that
// arcs end on their circle and cycles drill below their R plane. Straight moves name two or three
// axes, and R planes lie below the start height and only come down: where a path runs back along
// itself, a rapid against a feed, the check may pair a point with the wrong pass.
class SourceWriter {
public:
    // `frames`: the program also uses the blocks after which the output cannot know where the tool
    // stands (G53, G28, a new work system, a tool length, G92), lower-case words, dwells and lines
    // that open with a comment, and some never write G90.
    // `bothControls`: the program is one LinuxCNC runs too: a feed rate from the start, a "%" tape
    // closed by M30, a dwell by P, no G53 in G91, every cycle's R at or above its Z.
    SourceWriter(std::mt19937_64& random, Kinds kinds, bool thousandths = false,
                 bool bothControls = false)
        : random_(random),
          frames_(kinds != Kinds::Plain),
          units_(kinds == Kinds::Units || kinds == Kinds::Language),
          language_(kinds == Kinds::Language),
          thousandths_(thousandths),
          bothControls_(bothControls) {}

    // Whether a word was written as a whole number of thousandths without a point ("X-7548").
    bool wroteThousandths() const { return wroteThousandths_; }

    std::string write(const std::array<double, 3>& start) {
        text_.clear();
        decimals_ = 3 + pick(4);
        mixed_ = chance(50);
        position_ = start;
        incremental_ = false;
        plane_ = 0;
        straight_ = true;
        known_ = {true, true, true};
        workSystem_ = 54;
        noG90_ = frames_ && chance(25);
        lengthSet_ = false;
        inches_ = false;
        bodyCalled_ = false;
        text_ += "%\n";
        if (chance(50)) text_.append("O").append(std::to_string(1000 + pick(9000))).append("\n");
        if (chance(50)) text_ += chance(50) ? "G21\n" : "G17 G21\n";
        if (language_) text_ += "o200 sub\nG1 X#1 Y#2\no200 endsub\n";
        std::string first = noG90_ ? "G0" : "G90 G0";
        for (int axis = 0; axis < 3; ++axis)
            first += word(axis, randomValue(100));
        if (bothControls_) first += " F500.";
        line(first);
        const int blocks = 15 + pick(40);
        for (int i = 0; i < blocks; ++i)
            writeBlock();
        if (bothControls_ || chance(50) || bodyCalled_) line("M30");
        if (bodyCalled_) text_ += "O3000\nG91 G1 X1. F100\nG90\nM99\n";
        return text_;
    }

private:
    bool chance(int percent) { return pick(100) < percent; }
    int pick(int count) { return static_cast<int>(random_() % static_cast<std::uint64_t>(count)); }

    // In a program of mixed precision, as CAM output has it, some words have three decimals.
    int wordDecimals() { return mixed_ && chance(25) ? 3 : decimals_; }

    // A value within `range` either way, on the grid of the program's decimals.
    double randomValue(int range) {
        const double scale = std::pow(10.0, decimals_);
        const std::int64_t units = static_cast<std::int64_t>(range * scale);
        return static_cast<double>(static_cast<std::int64_t>(random_() % (2 * units + 1)) - units) /
               scale;
    }

    // " X12.3450", " X12.345", " X-.5" or " X12.": `value` rounded to the word's decimals, with its
    // trailing zeros kept or dropped. The word's own value is returned through `value`.
    std::string number(double& value, int decimals) {
        char text[48];
        if (thousandths_ && !exact_ && chance(20)) {
            const long long units = std::llround(value * 1000.0);
            value = static_cast<double>(units) / 1000.0;
            wroteThousandths_ |= units != 0;
            return std::to_string(units);
        }
        std::snprintf(text, sizeof text, "%.*f", decimals, value);
        value = std::strtod(text, nullptr);
        std::string written = text;
        if (mixed_ && chance(50)) {
            while (written.back() == '0')
                written.pop_back();
        }
        const bool fraction = written.back() != '.';
        if (fraction && written.rfind("0.", 0) == 0 && chance(30)) written.erase(0, 1);
        if (fraction && written.rfind("-0.", 0) == 0 && chance(30)) written.erase(1, 1);
        return written;
    }

    // The word that sends `axis` to `target` (absolute) or by `target` (incremental).
    std::string word(int axis, double target) {
        std::string text = std::string(" ") + kAxes[axis] + number(target, wordDecimals());
        position_[axis] = incremental_ ? position_[axis] + target : target;
        if (!incremental_) known_[axis] = true;
        return text;
    }

    // In G90, a rapid to where the axes the next block starts from are, unless it knows them.
    void anchor(int first, int second) {
        if (incremental_ || (known_[first] && known_[second])) return;
        std::string text = "G0";
        for (int axis = 0; axis < 3; ++axis) {
            if (axis == first || axis == second) text += word(axis, randomValue(100));
        }
        straight_ = true;
        line(text);
    }
    std::string moveWords(int axis, double to) {
        return word(axis, incremental_ ? to - position_[axis] : to);
    }

    // A line of the program; with frames some are written in lower case, or after a comment.
    void line(const std::string& text) {
        std::string written = text;
        if (frames_ && chance(8)) {
            for (char& c : written)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        if (frames_ && chance(5)) written.insert(0, "(NEXT) ");
        if (units_ && chance(6)) {  // codes in a comment are no codes
            static const char* const kComments[] = {" (G91 HERE)", " (NOT G90)", " (G28 FIRST)",
                                                    " (G54 ZERO X1. Y2.)", " (G20 INCH?)"};
            written.append(kComments[pick(5)]);
        }
        text_.append(written).append("\n");
    }

    void writeBlock() {
        if (frames_ && chance(20)) {
            writeFrame();
            return;
        }
        if (units_ && chance(4)) {
            writeUnitChange();
            return;
        }
        if (language_ && chance(20)) {
            writeLanguage();
            return;
        }
        const int kind = pick(100);
        if (kind < 30) {
            writeMove();
        } else if (kind < 50) {
            writeArc();
        } else if (kind < 58) {
            if (!mixed_ && !thousandths_ && decimals_ > 3) writeTinyArc();
        } else if (kind < 75) {
            writeCycleRun();
        } else if (kind < 83) {
            if (noG90_) return;
            incremental_ = !incremental_;
            std::string text = incremental_ ? "G91" : "G90";
            if (chance(70)) {
                text.append(" G1").append(word(pick(3), randomValue(incremental_ ? 20 : 100)));
                straight_ = true;
            }
            line(text);
        } else if (kind < 90) {
            static const char* const kOthers[] = {"M3 S1200", "(ROUGH PASS)", "M5", "T2 M6",
                                                  "F250."};
            line(kOthers[pick(5)]);
        } else {
            plane_ = pick(3);
            line(kPlanes[plane_].code);
        }
    }

    void writeMove() {
        // A block without a motion code moves as the one in force: after G0 or G1 only.
        static const char* const kMotions[] = {"G0", "G1", "G00", "G01", ""};
        std::string text = kMotions[pick(straight_ ? 5 : 4)];
        straight_ = true;
        const int still = pick(4);  // the axis that stays, or none
        for (int axis = 0; axis < 3; ++axis) {
            if (axis != still) text += word(axis, randomValue(incremental_ ? 20 : 100));
        }
        if (chance(20)) text.append(" F").append(std::to_string(100 + pick(900))).append(".");
        line(text);
    }

    void choosePlane(int plane, std::string& text) {
        if (plane == plane_ && chance(70)) return;
        plane_ = plane;
        text += kPlanes[plane].code;
        text += " ";
    }

    // An arc of 10 to 300 degrees in a random plane, from the tool's position round a centre up to
    // 20 away; its end on the circle up to the rounding of its words.
    void writeArc() {
        const int chosen = pick(3);
        anchor(kPlanes[chosen].first, kPlanes[chosen].second);
        std::string text;
        choosePlane(chosen, text);
        const Plane& plane = kPlanes[plane_];
        const bool clockwise = chance(50);
        text += clockwise ? "G2" : "G3";
        straight_ = false;
        double i = randomValue(20);
        double j = randomValue(20);
        const std::string iText = number(i, wordDecimals());
        const std::string jText = number(j, wordDecimals());
        const double radius = std::hypot(i, j);
        if (radius < 0.5) return;
        const double sweep = (10.0 + pick(290)) * M_PI / 180.0 * (clockwise ? -1.0 : 1.0);
        const double angle = std::atan2(-j, -i) + sweep;
        const double centreFirst = position_[plane.first] + i;
        const double centreSecond = position_[plane.second] + j;
        text += moveWords(plane.first, centreFirst + radius * std::cos(angle));
        text += moveWords(plane.second, centreSecond + radius * std::sin(angle));
        text += std::string(" ") + plane.firstCentre + iText + " " + plane.secondCentre + jText;
        line(text);
    }

    // An arc whose end lies 0.0001 to 0.0009 beside its start, the short way round, written with
    // the program's four to six decimals.
    void writeTinyArc() {
        const int chosen = pick(3);
        anchor(kPlanes[chosen].first, kPlanes[chosen].second);
        std::string text;
        choosePlane(chosen, text);
        const Plane& plane = kPlanes[plane_];
        const double radius = 1.0 + pick(20);
        const double start = pick(360) * M_PI / 180.0;
        const double step = (1 + pick(9)) * 0.0001 / radius;
        const bool clockwise = chance(50);
        text += clockwise ? "G2" : "G3";
        straight_ = false;
        const double i = -radius * std::cos(start);
        const double j = -radius * std::sin(start);
        const double end = start + (clockwise ? -step : step);
        const int decimals = decimals_;
        exact_ = true;
        for (int k = 0; k < 2; ++k) {
            const int axis = k == 0 ? plane.first : plane.second;
            const double centre = position_[axis] + (k == 0 ? i : j);
            double to = centre + radius * (k == 0 ? std::cos(end) : std::sin(end));
            double value = incremental_ ? to - position_[axis] : to;
            text += std::string(" ") + kAxes[axis] + number(value, decimals);
            position_[axis] = incremental_ ? position_[axis] + value : value;
        }
        double first = i;
        double second = j;
        text += std::string(" ") + plane.firstCentre + number(first, 4) + " " + plane.secondCentre +
                number(second, 4);
        exact_ = false;
        line(text);
    }

    // A run of G81 or G83 holes in G17 and G90 from a clearance height, with G98 or G99, later
    // blocks moving in X and Y and changing R or Z; ended by G80 or by a motion code. The check
    // may pair a hole's retract with the next hole's plunge along the same line wrongly, so a run
    // keeps its G98 or G99, and pecks of a whole number and 0.123 never divide a depth exactly
    // (else an R plane written a hair above the source's, three decimals while the tool stands a
    // fraction of a thousandth off, adds a last peck of that hair).
    void writeCycleRun() {
        if (plane_ != 0) line("G17");
        plane_ = 0;
        if (incremental_) line("G90");
        incremental_ = false;
        if (!known_[2] || chance(70)) line(std::string("G0").append(word(2, 5.0 + pick(40))));
        const bool peck = !lengthSet_ && chance(40);
        const double startZ = position_[2];
        bool toR = chance(50);
        std::string text = toR ? "G99 " : "G98 ";
        text += peck ? "G83" : "G81";
        double r = startZ - 0.5 - pick(10);
        double z = r - 0.5 - pick(20);
        text += word(0, randomValue(100)) + word(1, randomValue(100));
        text.append(" Z").append(number(z, wordDecimals()));
        text.append(" R").append(number(r, wordDecimals()));
        if (peck) text.append(" Q").append(std::to_string(1 + pick(4))).append(".123");
        line(text.append(" F").append(std::to_string(50 + pick(300))).append("."));
        const int holes = pick(5);
        for (int h = 0; h < holes; ++h) {
            text.clear();
            if (chance(80)) text += word(0, randomValue(100));
            if (chance(60) || text.empty()) text += word(1, randomValue(100));
            if (chance(25)) {
                r -= 0.1 + pick(50) / 10.0;
                text.append(" R").append(number(r, wordDecimals()));
            }
            if (chance(25) || (bothControls_ && r < z)) {
                z = r - 0.5 - pick(20);
                text.append(" Z").append(number(z, wordDecimals()));
            }
            if (chance(20)) text.insert(0, toR ? "G99" : "G98");
            line(text);
        }
        position_[2] = toR ? r : std::max(startZ, r);  // where the last hole leaves Z
        straight_ = chance(50);
        line(straight_ ? std::string("G0").append(word(2, 5.0 + pick(40))) : "G80");
    }

    // G20 or G21 in turn: the control converts where the tool stands into the new unit.
    void writeUnitChange() {
        inches_ = !inches_;
        for (double& p : position_)
            p = inches_ ? p / 25.4 : p * 25.4;
        line(inches_ ? "G20" : "G21");
    }

    // A value's text on the grid of the program's decimals, and the value it stands for.
    std::string valueText(double& value) { return number(value, decimals_); }

    // Parameters, expressions, other axes and the flow of both dialects, each ending with the
    // tool where the generator knows it stands.
    void writeLanguage() {
        const bool absolute = !incremental_;
        switch (pick(8)) {
            case 0: {  // a parameter in an axis word
                double x = randomValue(incremental_ ? 20 : 100);
                const std::string name = chance(50) ? "#1" : "#<px>";
                line(name + "=" + valueText(x));
                line("G1 X" + name + " F200.");
                position_[0] = absolute ? x : position_[0] + x;
                straight_ = true;
                return;
            }
            case 1: {  // an expression
                double y = randomValue(50);
                const std::string text = valueText(y);
                line("G1 Y[" + text + "+1.]");
                position_[1] = absolute ? y + 1.0 : position_[1] + y + 1.0;
                straight_ = true;
                return;
            }
            case 2: {  // other axes beside X, Y and Z
                static const char* const kOthers[] = {" A", " B", " C", " U", " V", " W"};
                double other = randomValue(90);
                line(std::string("G1") + word(0, randomValue(incremental_ ? 20 : 100)) +
                     kOthers[pick(6)] + valueText(other) + " F300.");
                straight_ = true;
                return;
            }
            case 3: {  // a loop that runs twice, its body in absolute words
                if (!absolute) return;
                double x = randomValue(100);
                double y = randomValue(100);
                line(chance(50) ? "#5=0" : "#5=0 (COUNT)");
                line("o101 while [#5 LT 2]");
                line("G1 X" + valueText(x) + " Y" + valueText(y) + " F150.");
                line("#5=[#5+1]");
                line("o101 endwhile");
                position_[0] = x;
                position_[1] = y;
                straight_ = true;
                return;
            }
            case 4: {  // a branch whose taken side is known
                if (!absolute) return;
                double x = randomValue(100);
                double other = randomValue(100);
                line("o102 if [1 GT 0]");
                line("G1 X" + valueText(x) + " F150.");
                line("o102 else");
                line("G1 X" + valueText(other) + " F150.");
                line("o102 endif");
                position_[0] = x;
                straight_ = true;
                return;
            }
            case 5: {  // a call of the subprogram defined at the top
                if (!absolute) return;
                double x = randomValue(100);
                double y = randomValue(100);
                line("o200 call [" + valueText(x) + "] [" + valueText(y) + "]");
                position_[0] = x;
                position_[1] = y;
                straight_ = true;
                return;
            }
            case 6: {  // a Fanuc-style loop
                if (!absolute) return;
                double z = randomValue(20);
                line("#7=0");
                line("WHILE [#7 LT 2] DO1");
                line("G1 Z" + valueText(z) + " F100.");
                line("#7=#7+1");
                line("END1");
                position_[2] = z;
                straight_ = true;
                return;
            }
            default:  // a Fanuc-style call of a body after the end: the rest is copied
                if (!absolute || bodyCalled_) return;
                bodyCalled_ = true;
                line("M98 P3000");
                position_[0] += 1.0;
                return;
        }
    }

    // A block after which the output cannot know some axis's position, or a dwell.
    void writeFrame() {
        switch (pick(7)) {
            case 0:  // a retract in machine coordinates
                if (bothControls_ && incremental_) {
                    line("G90");
                    incremental_ = false;
                }
                line(straight_ && chance(50) ? "G53 Z0." : "G53 G0 Z0.");
                straight_ = true;
                known_[2] = false;
                return;
            case 1:  // a return to the reference point, through the point the words give
                // (G28 through a point in G90 can run back along the move before it: see above.)
                if (noG90_) return;
                line(chance(50) ? "G91 G28 Z0." : "G28 G91 Z0.");
                incremental_ = true;
                known_[2] = false;
                if (chance(60)) {
                    line("G90");
                    incremental_ = false;
                }
                return;
            case 2: {  // another work system, with or without a move in it
                int system = 54 + pick(3);
                if (system == workSystem_) system = system == 56 ? 54 : system + 1;
                workSystem_ = system;
                std::string text = "G" + std::to_string(system);
                const bool move = !incremental_ && chance(50);
                known_ = {false, false, false};
                if (move) text.append(" G0").append(word(0, randomValue(100)));
                if (move) text.append(word(1, randomValue(100)));
                if (move) straight_ = true;
                line(text);
                return;
            }
            case 3: {  // a tool length, with the Z that takes it up or without
                if (chance(25)) {
                    line("G49");
                    known_[2] = false;
                    return;
                }
                lengthSet_ = true;
                std::string text = "G43 H" + std::to_string(1 + pick(3));
                if (chance(50) && !incremental_) {
                    text.append(" G0").append(word(2, 5.0 + pick(40)));
                    straight_ = true;
                } else {
                    known_[2] = false;
                }
                line(text);
                return;
            }
            case 4: {  // a position set where the tool stands
                std::string text = "G92";
                for (int axis = 0; axis < 2; ++axis) {
                    double value = randomValue(50);
                    text += std::string(" ") + kAxes[axis] + number(value, wordDecimals());
                    position_[axis] = value;
                    known_[axis] = !incremental_;
                }
                line(text);
                return;
            }
            case 5: {  // a dwell: its X is a time
                static const char* const kDwells[] = {"G4 P0.5", "G04 P500", "G4 X1.5"};
                line(kDwells[pick(bothControls_ ? 2 : 3)]);
                return;
            }
            default:
                writeMove();
                return;
        }
    }

    std::mt19937_64& random_;
    const bool frames_;
    const bool units_;
    const bool language_;
    const bool thousandths_;  // some words are whole thousandths without a point, as -d reads them
    const bool bothControls_;
    bool wroteThousandths_ = false;
    bool exact_ = false;       // words keep all their decimals: a tiny arc is being written
    bool inches_ = false;      // G20 is in force
    bool bodyCalled_ = false;  // M98 P3000 is written: its body follows the end
    std::string text_;
    int decimals_ = 3;
    // Words of fewer decimals leave the tool up to half a thousandth beside the source's point,
    // and the next word of more decimals takes that up: on a tiny arc it may send the end to the
    // other side of the start, so tiny arcs are written only where every word has all decimals.
    bool mixed_ = false;
    std::array<double, 3> position_{};
    bool incremental_ = false;
    int plane_ = 0;
    bool straight_ = false;        // G0 or G1 is in force
    std::array<bool, 3> known_{};  // per axis: position_ is where the tool stands
    int workSystem_ = 54;
    bool noG90_ = false;  // the program never writes G90
    // A tool length is in force: the check counts a G83 hole's pecks one fewer or more in one
    // of the two programs, although both drill the same depth.
    bool lengthSet_ = false;
};

// The check's report on the two programs, as kovren-check prints it.
std::string reportOf(const CheckRun& run) {
    char* bytes = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&bytes, &size);
    printReport(out, run.comparison, run.source, run.converted, run.comparison.runs > 0);
    std::fclose(out);
    std::string report(bytes, size);
    std::free(bytes);
    return report;
}

// Whether a place where the paths part is only the corner where one program ends a feed and the
// other starts a rapid from the same point (or the other way round): the check may pair that one
// point with the neighbouring motion of the other program. Anything more is a real difference.
bool onlyACorner(const Difference& difference, double tolerance) {
    if (!difference.kindDiffers || difference.motions != 1 || difference.largest > tolerance)
        return false;
    for (const MotionSide& side : difference.sides) {
        if (side.present && distance(side.position, side.motion.end) <= tolerance) return true;
    }
    return false;
}

// Converts the program and checks the conversion against it; what is wrong, or an empty text.
std::string followsSource(const std::string& program, bool decimalPoint,
                          const std::array<std::string, 3>& start) {
    MemorySettings settings;
    settings.decimalPoint = decimalPoint;
    settings.start = start;
    const MemoryRun conversion = convertInMemory(program, settings);
    if (conversion.status != Status::Ok) {
        return std::string("the conversion failed: ").append(conversion.console);
    }
    CheckRun run;
    const double tolerance = run.options.tolerance;
    run.options.decimalPoint = decimalPoint;
    for (int axis = 0; axis < 3; ++axis)
        run.options.start[axis] = std::strtod(start[axis].c_str(), nullptr);
    std::string fault;
    if (!compareTexts(program, conversion.output, run)) {
        fault = "the check could not keep its differences";
    } else if (run.source.notes.unmodelled != 0 || run.converted.notes.unmodelled != 0) {
        fault = std::string("a block the virtual control does not model: no verdict\n");
        fault.append(reportOf(run));
    } else if (std::any_of(run.comparison.listed.begin(), run.comparison.listed.end(),
                           [&](const Difference& d) { return !onlyACorner(d, tolerance); }) ||
               run.comparison.runs > static_cast<long>(run.comparison.listed.size())) {
        fault = std::string("conversion:\n").append(conversion.output).append("\nreport:\n");
        fault.append(reportOf(run));
    }
    closeCheckRun(run);
    return fault;
}

// The lines a converted program must hold as they were read, in their order: those with a
// parameter, an expression or a word of the program's flow.
std::string keptLinesMissing(const std::string& program, const std::string& output) {
    std::size_t from = 0;
    std::size_t at = 0;
    while (at < program.size()) {
        const std::size_t feed = program.find('\n', at);
        const std::string line = program.substr(at, feed - at);
        at = feed == std::string::npos ? program.size() : feed + 1;
        const bool kept = line.find_first_of("#[") != std::string::npos ||
                          line.rfind("o1", 0) == 0 || line.rfind("o2", 0) == 0 ||
                          line.rfind("WHILE", 0) == 0 || line.rfind("END", 0) == 0 ||
                          line.rfind("M98", 0) == 0 || line.rfind("O3000", 0) == 0;
        if (!kept) continue;
        const std::size_t found = output.find(line + "\r\n", from);
        if (found == std::string::npos) return "the line \"" + line + "\" is not kept as read";
        from = found + line.size();
    }
    return "";
}

// A program with parameters and flow: the conversion must succeed, keep its comments, lines and
// notes in form, keep every line of parameters and flow as read, and take each block the same way
// on the one-pass and the general path.
std::string keepsLanguage(const std::string& program, bool decimalPoint,
                          const std::array<std::string, 3>& start) {
    MemorySettings settings;
    settings.decimalPoint = decimalPoint;
    settings.start = start;
    const MemoryRun conversion = convertInMemory(program, settings);
    if (conversion.status != Status::Ok) {
        return std::string("the conversion failed: ").append(conversion.console);
    }
    std::string fault = findFault(program, conversion);
    if (fault.empty()) fault = keptLinesMissing(program, conversion.output);
    if (fault.empty()) fault = findPathDifference(program, pathStart(decimalPoint));
    if (!fault.empty()) fault.append("\nconversion:\n").append(conversion.output);
    return fault;
}

void checkPrograms(std::uint64_t seed, Kinds kinds) {
    std::mt19937_64 random(seed);
    for (int i = 0; i < 400; ++i) {
        const bool decimalPoint = i % 2 == 0;
        const int startSet = static_cast<int>(random() % 2);
        std::array<std::string, 3> startTexts;
        std::array<double, 3> start{};
        for (int axis = 0; axis < 3; ++axis) {
            startTexts[axis] = kStarts[startSet][axis];
            start[axis] = std::strtod(kStarts[startSet][axis], nullptr);
        }
        SourceWriter writer(random, kinds);
        const std::string program = writer.write(start);
        std::string fault = kinds == Kinds::Language
                                ? keepsLanguage(program, decimalPoint, startTexts)
                                : std::string();
        if (fault.empty()) fault = followsSource(program, decimalPoint, startTexts);
        ASSERT_EQ(fault, "") << "program " << i << " of seed " << seed << " ("
                             << (decimalPoint ? "-d" : "-n") << " -s " << startTexts[0] << ","
                             << startTexts[1] << "," << startTexts[2] << "):\n"
                             << program;
    }
}

// Converts the program and checks the conversion against it as kovren-check does, with every
// control model: they agree, and a model that does not apply says why. What is wrong, or an empty
// text.
std::string agreesOnEveryModel(const std::string& program, bool decimalPoint,
                               const std::array<std::string, 3>& start, bool thousandths) {
    MemorySettings settings;
    settings.decimalPoint = decimalPoint;
    settings.start = start;
    const MemoryRun conversion = convertInMemory(program, settings);
    if (conversion.status != Status::Ok) {
        return std::string("the conversion failed: ").append(conversion.console);
    }
    const TempFile source(program);
    const TempFile converted(conversion.output);
    const TempFile report;
    const std::string startOption = start[0] + "," + start[1] + "," + start[2];
    const std::string sourceName = source.name();
    const std::string convertedName = converted.name();
    const char* argv[] = {
        "kovren-check", sourceName.c_str(), convertedName.c_str(), decimalPoint ? "-d" : "-n",
        "-s",           startOption.c_str()};
    static CheckRun run;  // large
    run = CheckRun{};
    std::FILE* out = std::fopen(report.name().c_str(), "wb");
    const CheckStatus status = runCheck(6, argv, run, out, stderr);
    std::fclose(out);
    closeCheckRun(run);
    const std::string text = report.contents();
    const bool notApplying = text.find("linuxcnc does not apply: ") != std::string::npos;
    std::string fault;
    if (status != CheckStatus::Agree) {
        fault = "not agree";
    } else if (notApplying != (decimalPoint && thousandths)) {
        fault =
            notApplying ? "the LinuxCNC model left out" : "no line says LinuxCNC does not apply";
    }
    if (!fault.empty()) {
        fault.append(":\nconversion:\n").append(conversion.output).append("\nreport:\n");
        fault.append(text);
    }
    return fault;
}

// Generated programs of every kind, in both number modes, some with whole thousandths without a
// point: every model that applies agrees, and with -d the LinuxCNC model, which reads "X-7548" as
// -7548, says it does not apply.
TEST(FollowsSource, EveryControlModelThatAppliesAgrees) {
    std::mt19937_64 random(0x6b6f7672656e3134);
    for (int i = 0; i < 240; ++i) {
        const bool decimalPoint = i % 2 == 0;
        const bool frames = i % 4 < 2;
        std::array<std::string, 3> startTexts;
        std::array<double, 3> start{};
        const int startSet = static_cast<int>(random() % 2);
        for (int axis = 0; axis < 3; ++axis) {
            startTexts[axis] = kStarts[startSet][axis];
            start[axis] = std::strtod(kStarts[startSet][axis], nullptr);
        }
        SourceWriter writer(random, frames ? Kinds::Frames : Kinds::Plain,
                            decimalPoint && i % 3 == 0, true);
        const std::string program = writer.write(start);
        const std::string fault =
            agreesOnEveryModel(program, decimalPoint, startTexts, writer.wroteThousandths());
        ASSERT_EQ(fault, "") << "program " << i << " (" << (decimalPoint ? "-d" : "-n") << " -s "
                             << startTexts[0] << "," << startTexts[1] << "," << startTexts[2]
                             << "):\n"
                             << program;
    }
}

TEST(FollowsSource, PrecisionArcsAndCannedCycles) {
    checkPrograms(0x6b6f7672656e3132, Kinds::Plain);
}

TEST(FollowsSource, FramesToolLengthsLowerCaseDwellsAndCommentFirstLines) {
    checkPrograms(0x6b6f7672656e3133, Kinds::Frames);
}

TEST(FollowsSource, UnitChangesAndCodesInComments) {
    checkPrograms(0x6b6f7672656e3134, Kinds::Units);
}

// Other axes, parameters and flow: held to what the conversion must keep (keepsLanguage) and to
// the check's verdict.
TEST(FollowsSource, OtherAxesParametersLoopsAndSubprogramsAreKeptAsRead) {
    checkPrograms(0x6b6f7672656e3135, Kinds::Language);
}

}  // namespace
