// Generated absolute programs are converted in memory, and kovren-check's virtual control runs the
// output from the start point. After every block it must stand where the absolute program puts
// the tool: exactly (to 1e-6) when every value has three decimals, or every value four to six
// (which the output keeps); within half a millionth when values have seven or eight, of which the
// output keeps six; within half a thousandth when trailing zeros leave some words with three
// decimals or fewer, which the output writes with three.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "check/machine/controlState.h"
#include "check/machine/machineModel.h"
#include "fuzz/convertInMemory.h"
#include "gcode/controlWords.h"

namespace {

using Point = std::array<double, 3>;  // x, y, z
constexpr char kAxes[3] = {'X', 'Y', 'Z'};

// A generated program with what it commands: one entry per block that the output keeps (every
// non-empty line), the point after that block, or nothing for header lines before the start point.
struct Program {
    std::string text;
    std::vector<std::optional<Point>> after;
    Point start{};
    MemorySettings settings;
};

// Writes random absolute programs whose values have `decimals` decimals, and keeps track of where
// each block puts the tool, read the way an absolute program is meant.
class ProgramWriter {
public:
    ProgramWriter(std::mt19937_64& random, int decimals, bool decimalPoint, bool keepZeros)
        : random_(random), decimals_(decimals), decimalPoint_(decimalPoint), keepZeros_(keepZeros) {
        for (int i = 0; i < decimals; ++i)
            scale_ *= 10;
    }

    Program write() {
        program_ = Program{};
        program_.settings.decimalPoint = decimalPoint_;
        program_.settings.startOption = chance(50);
        incremental_ = false;
        line_ = 0;
        for (int axis = 0; axis < 3; ++axis)
            position_[axis] = randomValue(500, program_.settings.start[axis]);
        program_.start = position_;
        writeHeader();
        block(std::string("G90 G00") + words({true, true, chance(50)}));
        const int blocks = 10 + pick(40);
        for (int i = 0; i < blocks; ++i)
            writeBlock();
        return program_;
    }

private:
    bool chance(int percent) { return pick(100) < percent; }
    int pick(int count) { return static_cast<int>(random_() % static_cast<std::uint64_t>(count)); }

    // A value of up to `range` in either direction, as a double and as text in one of the ways a
    // program may write it: "12.345", "12.3450", ".5", "-0.25", "12.", "12" (without decimal
    // points), or in thousandths "12345" (with decimal points, three decimals only).
    double randomValue(int range, std::string& text) {
        const std::int64_t units =
            static_cast<std::int64_t>(random_() % (2 * range * scale_ + 1)) - range * scale_;
        const std::int64_t size = units < 0 ? -units : units;
        const std::string whole = std::to_string(size / scale_);
        std::string fraction = std::to_string(size % scale_ + scale_).substr(1);
        if (decimalPoint_ && decimals_ == 3 && chance(20)) {
            text = std::to_string(units);
            return static_cast<double>(units) / static_cast<double>(scale_);
        }
        if (!keepZeros_ && chance(50)) {
            while (!fraction.empty() && fraction.back() == '0')
                fraction.pop_back();
        }
        if (fraction.empty() && !decimalPoint_ && chance(50)) {
            text = whole;
        } else {
            text = (whole == "0" && chance(30) ? "" : whole) + "." + fraction;
        }
        if (units < 0) text.insert(0, 1, '-');
        return static_cast<double>(units) / static_cast<double>(scale_);
    }

    // " X.. Y.. Z.." for the chosen axes: targets, or increments while the program is in G91.
    std::string words(std::array<bool, 3> axes) {
        std::string text;
        for (int axis = 0; axis < 3; ++axis) {
            if (!axes[axis]) continue;
            std::string number;
            const double value = randomValue(incremental_ ? 50 : 500, number);
            position_[axis] = incremental_ ? position_[axis] + value : value;
            text += std::string(" ") + kAxes[axis] + number;
        }
        return text;
    }
    std::array<bool, 3> someAxes() {
        std::array<bool, 3> axes{chance(60), chance(60), chance(40)};
        if (!axes[0] && !axes[1] && !axes[2]) axes[pick(3)] = true;
        return axes;
    }

    void line(const std::string& text, std::optional<Point> after) {
        program_.text.append(text).append("\n");
        program_.after.push_back(after);
    }
    // A numbered block, so that no converted block can read as a lone "G90" or "G91".
    void block(const std::string& text) {
        line_ += 10;
        line(std::string("N").append(std::to_string(line_)).append(" ").append(text), position_);
    }

    void writeHeader() {
        line("%", std::nullopt);
        if (program_.settings.startOption) return;
        line(std::string("O") + std::to_string(1000 + pick(9000)), std::nullopt);
        line(std::string("(PART ") + std::to_string(pick(100)) + ")", std::nullopt);
        std::string g92 = chance(30) ? "G90 G92" : "G92";
        for (int axis = 0; axis < 3; ++axis)
            g92 += std::string(" ") + kAxes[axis] + program_.settings.start[axis];
        line(g92, position_);
    }

    void writeBlock() {
        const int kind = pick(100);
        if (kind < 45) {
            static const char* const kMotions[] = {"", "G00", "G01", "G02", "G03"};
            const char* motion = kMotions[pick(5)];
            std::string text = motion + words(someAxes());
            if (motion[0] == 'G' && motion[2] >= '2') text += " I5.25 J-0.5";
            if (chance(30)) text.append(" F").append(std::to_string(50 + pick(500)));
            if (chance(10)) text += " (CUT)";
            if (chance(5)) text += " ; FEED";
            block(text);
        } else if (kind < 55) {
            incremental_ = !incremental_;  // a G91 stretch begins or ends
            block((incremental_ ? "G91" : "G90") + words(someAxes()));
        } else if (kind < 67) {
            writeWorkOffset();
        } else if (kind < 75) {
            static const char* const kReturns[] = {"G28 Z0", "G30 X0 Y0", "G10 L2 P1 X0 Y0"};
            block(incremental_ && chance(50) ? "G91 G28 Z0" : kReturns[pick(3)]);
        } else if (kind < 83) {
            line(std::string("(ROUGH PASS ") + std::to_string(pick(10)) + ")", position_);
        } else if (kind < 93) {
            static const char* const kOthers[] = {"M03 S1200", "G04 P500", "T2 M06", "M05"};
            block(kOthers[pick(4)]);
        } else {
            program_.text += chance(50) ? "\n" : "\r\n";  // an empty line: dropped, not counted
        }
    }

    // G54 to G59 or G53, selecting G90, G91 or neither; its coordinates set the position (G90) or
    // move it (G91). G53 goes to machine positions even in G91, so it is written in G90 only.
    void writeWorkOffset() {
        const int code = 3 + pick(7);
        std::string text = std::string("G5") + std::to_string(code);
        int mode = pick(3);
        if (code == 3 && (mode == 2 || (mode == 0 && incremental_))) mode = 1;
        if (mode == 1) {
            text += " G90";
            incremental_ = false;
        } else if (mode == 2) {
            text += " G91";
            incremental_ = true;
        }
        block(text + (chance(80) ? words(someAxes()) : ""));
    }

    std::mt19937_64& random_;
    const int decimals_;
    const bool decimalPoint_;
    const bool keepZeros_;  // "12.5000" keeps its zeros, so every word has all the decimals
    std::int64_t scale_ = 1;
    Program program_;
    Point position_{};
    bool incremental_ = false;
    int line_ = 0;
};

// The output run on kovren-check's virtual control, read by the control's rules, from the start
// point. Every work offset is set to zero, so that program and machine coordinates are one (G53
// included), as the generator means them. The generator lets G28 and G30 move nothing, since no
// conversion can know where the reference point lies: those blocks are not run.
class Replay {
public:
    Replay(Point start, bool decimalPoint) : decimalPoint_(decimalPoint) {
        state_ = powerOn(start);
        state_.workOffsets = {};
    }

    void run(std::string_view line) {
        readBlockWords(line, decimalPoint_, false, words_, scratch_);
        for (int i = 0; i < words_.gCount; ++i) {
            const int code = words_.gCodes[i];
            if (code == tenthsOf(GCode::G28) || code == tenthsOf(GCode::G30)) return;
        }
        runBlock(words_, state_, queue_, events_);
    }
    // Where the tool stands in program coordinates.
    Point position() const {
        if (!state_.placed) return state_.start;
        const Vec3 origin = programOrigin(state_);
        Point at;
        for (int axis = 0; axis < 3; ++axis)
            at[axis] = (state_.machine[axis] - origin[axis]) / unitFactor(state_);
        return at;
    }

private:
    bool decimalPoint_;
    MachineState state_;
    MotionQueue queue_;
    BlockEvents events_;
    BlockWords words_;
    std::string scratch_;
};

// Converts the program and runs the output; the first block whose point is off, or an empty text.
std::string replay(const Program& program, double tolerance) {
    const MemoryRun run = convertInMemory(program.text, program.settings);
    if (run.status != Status::Ok) return std::string("the conversion failed: ") + run.console;
    Replay machine(program.start, program.settings.decimalPoint);
    std::size_t block = 0;
    std::string_view output = run.output;
    while (!output.empty()) {
        const std::size_t end = output.find("\r\n");
        const std::string_view line = output.substr(0, end);
        output.remove_prefix(end == std::string_view::npos ? output.size() : end + 2);
        machine.run(line);
        if (line == "G90" || line == "G91") continue;  // put around work offsets by the converter
        if (block == program.after.size()) return "more output lines than blocks";
        const std::optional<Point>& expected = program.after[block++];
        for (int axis = 0; expected && axis < 3; ++axis) {
            if (std::fabs(machine.position()[axis] - (*expected)[axis]) > tolerance) {
                return std::string("block ") + std::to_string(block) + " (" + std::string(line) +
                       "): " + kAxes[axis] + " " + std::to_string(machine.position()[axis]) +
                       " instead of " + std::to_string((*expected)[axis]) + "\noutput:\n" +
                       run.output;
            }
        }
    }
    if (block != program.after.size())
        return std::string("fewer output lines than blocks\n") + run.output;
    return "";
}

// 1000 programs: decimal-point mode on and off, start points from "-s" and from a G92 block.
void checkRoundTrips(std::uint64_t seed, int minDecimals, int maxDecimals, double tolerance,
                     bool keepZeros) {
    std::mt19937_64 random(seed);
    for (int i = 0; i < 1000; ++i) {
        const int decimals =
            minDecimals + static_cast<int>(random() % (maxDecimals - minDecimals + 1));
        ProgramWriter writer(random, decimals, i % 2 == 0, keepZeros);
        const Program program = writer.write();
        const std::string fault = replay(program, tolerance);
        ASSERT_EQ(fault, "") << "program " << i << " of seed " << seed << " ("
                             << (program.settings.decimalPoint ? "-d" : "-n") << ", "
                             << (program.settings.startOption ? "-s " : "G92 ")
                             << program.settings.start[0] << "," << program.settings.start[1] << ","
                             << program.settings.start[2] << "):\n"
                             << program.text;
    }
}

TEST(RoundTrip, ThreeDecimalsReplayExactly) {
    checkRoundTrips(0x6b6f7672656e3031, 3, 3, 1e-6, false);
}

TEST(RoundTrip, FourToSixDecimalsReplayExactly) {
    checkRoundTrips(0x6b6f7672656e3032, 4, 6, 1e-6, true);
}

TEST(RoundTrip, SevenOrEightDecimalsStayWithinHalfAMillionth) {
    checkRoundTrips(0x6b6f7672656e3033, 7, 8, 0.0000005001, true);
}

TEST(RoundTrip, MixedDecimalsStayWithinHalfAThousandth) {
    checkRoundTrips(0x6b6f7672656e3034, 4, 8, 0.0005001, false);
}

}  // namespace
