// Generated absolute programs that use the codes whose blocks are copied rather than converted
// (machine-coordinate moves, reference returns, tool length changes, G92, work system changes and
// G10 L2, dwells), lower-case words, arc-centre modes and lines that open with a comment. Each is
// converted in memory and both programs run on kovren-check's virtual control: the paths must
// agree everywhere.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "check/checkDriver.h"
#include "fuzz/convertInMemory.h"

namespace {

class ProgramWriter {
public:
    explicit ProgramWriter(std::mt19937_64& random) : random_(random) {}

    std::string write() {
        text_.clear();
        incremental_ = false;
        line("G21 G17 G40 G49 G80");
        line("G90 G0" + words(true, true, true));
        const int blocks = 15 + pick(40);
        for (int i = 0; i < blocks; ++i)
            writeBlock();
        line("M30");
        return text_;
    }

private:
    int pick(int count) { return static_cast<int>(random_() % static_cast<std::uint64_t>(count)); }
    bool chance(int percent) { return pick(100) < percent; }

    // A value with three decimals: a target within 100, or an increment within 20.
    std::string value() {
        const int range = incremental_ ? 20000 : 100000;
        const int units = pick(2 * range + 1) - range;
        const int size = units < 0 ? -units : units;
        std::string fraction = std::to_string(size % 1000 + 1000).substr(1);
        std::string text = units < 0 ? "-" : "";
        return text.append(std::to_string(size / 1000)).append(".").append(fraction);
    }
    std::string words(bool x, bool y, bool z, bool lower = false) {
        std::string text;
        if (x) text += std::string(" ") + (lower ? "x" : "X") + value();
        if (y) text += std::string(" ") + (lower ? "y" : "Y") + value();
        if (z) text += std::string(" ") + (lower ? "z" : "Z") + value();
        return text;
    }
    // X and Y with Z at times: a move along one axis that turns straight back is a place where
    // the checker's path matching is known to pair the wrong motions, which says nothing about
    // the conversion.
    std::string someWords(bool lower = false) { return words(true, true, chance(40), lower); }
    void line(const std::string& text) { text_ += text + "\n"; }

    void writeBlock() {
        switch (pick(16)) {
            case 0:
                incremental_ = !incremental_;
                line((incremental_ ? "G91 G1" : "G90 G1") + someWords() + " F500.");
                break;
            case 1:
                if (!incremental_) line(chance(50) ? "G53 G0 Z0." : "G53 G0 X0. Y0.");
                break;
            case 2:
                line(incremental_ ? "G28 G91 Z0." : chance(50) ? "G28" : "G28 G91 Z0.");
                incremental_ = true;
                break;
            case 3:
                line(chance(50) ? "G43 H1" : "G49");
                break;
            case 4:
                if (!incremental_) line("G43" + words(false, false, true) + " H1");
                break;
            case 5:
                if (!incremental_) line("G92" + words(true, true, false));
                break;
            case 6:
                line(chance(50) ? "G55" : "G54");
                break;
            case 7:
                if (!incremental_) line("G10 L2 P2" + words(true, true, false));
                break;
            case 8:
                line(chance(50) ? "G4 P0.5" : "G04 P1.");
                break;
            case 9:
                line("g1" + someWords(true) + " f400.");
                break;
            case 10:
                line("(MOVE) G0" + someWords());
                break;
            case 11:
                line(chance(50) ? "G91.1" : "(ONLY A COMMENT X1.)");
                break;
            default:
                line((chance(50) ? "G0" : "G1 F300.") + someWords());
                break;
        }
    }

    std::mt19937_64& random_;
    std::string text_;
    bool incremental_ = false;
};

TEST(SourcePathProperty, ConvertedProgramsFollowTheirSourceOnTheVirtualControl) {
    std::mt19937_64 random(0x6b6f7672656e3132);
    for (int i = 0; i < 300; ++i) {
        ProgramWriter writer(random);
        const std::string program = writer.write();
        MemorySettings settings;
        settings.decimalPoint = true;
        const MemoryRun conversion = convertInMemory(program, settings);
        ASSERT_EQ(conversion.status, Status::Ok) << conversion.console;
        CheckRun run;
        run.options.decimalPoint = true;
        ASSERT_TRUE(compareTexts(program, conversion.output, run));
        const long differing = run.comparison.differing;
        const long compared = run.comparison.compared;
        closeCheckRun(run);
        ASSERT_EQ(differing, 0) << "program " << i << " (" << compared << " motions):\n"
                                << program << "\nconverted:\n"
                                << conversion.output;
    }
}

}  // namespace
