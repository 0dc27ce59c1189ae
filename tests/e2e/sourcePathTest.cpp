// Programs whose copied blocks must run on a control as their source ran: the distance mode the
// output is in, frames that lose the position, lower-case words, dwells, arc-centre modes and lines
// that open with a comment. Each row is converted with "-d -s 0,0,0".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/runCase.h"

namespace {

// One conversion to check: a label for the run, the blocks written to in.nc, and the exact lines
// out.nc must hold.
struct ProgramCase {
    const char* why;
    std::vector<std::string> source;  // one block a line, each written with "\n"
    std::vector<std::string> output;  // one line each, each written with "\r\n"
};

// Joins each row's blocks with line feeds into in.nc and its expected lines with CR LF into
// out.nc, then runs one conversion per row. No console answers are given and none are expected,
// and the status must be 0, because -s supplies the start point. For instance, {"G21", "X4."}
// becomes "G21\nX4.\n".
void checkPrograms(const ProgramCase* cases, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const ProgramCase& c = cases[i];
        std::string source;
        for (const std::string& line : c.source)
            source += line + "\n";
        std::string output;
        for (const std::string& line : c.output)
            output += line + "\r\n";
        checkRun({c.why,
                  {"in.nc", "out.nc", "-d", "-s", "0,0,0"},
                  "",
                  {{"in.nc", source}},
                  "",
                  0,
                  {{"out.nc", output}}});
    }
}

// With the start point at 0,0,0, an absolute X4. after X1. comes out as X3. (4 - 1). The G91 line
// is inserted only in front of the first block that writes a coordinate. A block whose only
// coordinate is X0. at the start moves nothing, so that word is dropped and no G91 is needed yet.
TEST(SourcePath, TheOutputIsInG91BeforeItsFirstIncrement) {
    const ProgramCase cases[] = {
        {"a program that never selects G90 gets a G91 before its first increment",
         {"G21", "G0 X1. Y2. Z3.", "X4."},
         {"G21", "G91", "G0 X1. Y2. Z3.", "X3."}},
        {"a G91 in a comment selects nothing", {"G0 X1. (G91)"}, {"G91", "G0 X1. (G91)"}},
        {"a block that writes no coordinate needs no G91 yet",
         {"G0 X0. M3", "X2."},
         {"G0  M3", "G91", "X2."}},
        {"a G90 rewritten as G91 selects it", {"G90 G0 X1.", "X2."}, {"G91 G0 X1.", "X1."}},
    };
    checkPrograms(cases, std::size(cases));
}

// Blocks that change the frame are written between their own G90 and G91 lines. An axis they leave
// unknown is written absolute, wrapped the same way, until an absolute word for it comes. For
// instance, after G43 Z5. H1 the Z position is known at 5, so X2. Z6. converts to X1. Z1. with no
// wrapping.
TEST(SourcePath, FrameBlocksRunInTheirSourcesModeAndLostAxesAreAnchoredAgain) {
    const ProgramCase cases[] = {
        {"G53 moves in machine coordinates: Z is lost until an absolute Z",
         {"G90 G0 X1. Y2. Z3.", "G53 Z0.", "Z5.", "X2."},
         {"G91 G0 X1. Y2. Z3.", "G90", "G53 Z0.", "G91", "G90", "Z5.", "G91", "X1."}},
        {"G28 in its own G91; the G90 after it anchors Z again",
         {"G90 X1.", "G28 G91 Z0.", "G90", "Z2."},
         {"G91 X1.", "G28 G91 Z0.", "G91", "G90", "Z2.", "G91"}},
        {"G43 with Z in absolute mode: Z is known at its value",
         {"G90 G0 X1.", "G43 Z5. H1", "X2. Z6."},
         {"G91 G0 X1.", "G90", "G43 Z5. H1", "G91", "X1. Z1."}},
        {"G43 without Z loses Z",
         {"G90 G0 Z1.", "G43 H1", "Z2."},
         {"G91 G0 Z1.", "G43 H1", "G90", "Z2.", "G91"}},
        {"G92 is copied, not converted, and sets the position",
         {"G90 G0 X1.", "G92 X0 Y0", "X2."},
         {"G91 G0 X1.", "G90", "G92 X0 Y0", "G91", "X2."}},
        {"another work system loses the axes it does not name",
         {"G90 X1. Y1. Z1.", "G55", "X2. Y2.", "Z2."},
         {"G91 X1. Y1. Z1.", "G55", "G90", "X2. Y2.", "G91", "G90", "Z2.", "G91"}},
        {"the work system in force is only tracked",
         {"G90 X1. Y1. Z1.", "G54", "X2."},
         {"G91 X1. Y1. Z1.", "G54", "X1."}},
        {"G40 after G41 loses the plane's axes it does not name",
         {"G90 G0 X0. Y0.", "G41 D1", "G1 X10. Y0.", "G40", "X20. Y5."},
         {"G91 G0  ", "G41 D1", "G1 X10. ", "G40", "G90", "X20. Y5.", "G91"}},
        {"G40 without G41 or G42 before it is no frame block",
         {"G90 G0 X1.", "G40", "X2."},
         {"G91 G0 X1.", "G40", "X1."}},
        {"an incremental block does not anchor, and leaves the axis lost",
         {"G90 G0 Z1.", "G53 Z0.", "G91 Z-1.", "G90 Z2."},
         {"G91 G0 Z1.", "G90", "G53 Z0.", "G91", "G91 Z-1.", "G90 Z2.", "G91"}},
        {"G10 L2 sets an offset in G90 and loses every axis",
         {"G90 G0 X1.", "G10 L2 P1 X5.", "G10 L1 P1 Z2. R1.", "X2."},
         {"G91 G0 X1.", "G90", "G10 L2 P1 X5.", "G91", "G10 L1 P1 Z2. R1.", "G90", "X2.", "G91"}},
        {"G28 without axes loses all three",
         {"G90 G0 X1. Y1. Z1.", "G28", "X2. Y2.", "Z3."},
         {"G91 G0 X1. Y1. Z1.", "G28", "G90", "X2. Y2.", "G91", "G90", "Z3.", "G91"}},
    };
    checkPrograms(cases, std::size(cases));
}

// These rows check that letter case, leading zeros and a leading comment do not change how a word
// is read. G090 becomes G091, neither G91 nor G010. A dwell's X stays as written and does not move
// the position, so X3. after X1. still converts to X2. G90.1 and G91.1 are left alone.
TEST(SourcePath, WordsDwellsArcCentresAndCommentFirstLines) {
    const ProgramCase cases[] = {
        {"lower-case words convert and keep their case",
         {"g90 g0 x1.", "x4. y2.", "g53 z0.", "z5."},
         {"g91 g0 x1.", "x3. y2.", "G90", "g53 z0.", "G91", "G90", "z5.", "G91"}},
        {"a G90 with a leading zero becomes G091 (G010 would be a data-setting code)",
         {"G90 G0 X1.", "G090 X2.", "g090 x4."},
         {"G91 G0 X1.", "G091 X1.", "g091 x2."}},
        {"a dwell's X is a time: copied, and nothing moves",
         {"G90 G0 X1.", "G4 X2.", "G04 P500", "X3."},
         {"G91 G0 X1.", "G4 X2.", "G04 P500", "X2."}},
        {"G90.1 and G91.1 are arc-centre modes, never rewritten",
         {"G90 G0 X1.", "G90.1", "G2 X3. I2. J0", "G91.1 X4."},
         {"G91 G0 X1.", "G90.1", "G2 X2. I2. ", "G91.1 X1."}},
        {"a line that opens with a comment is read by its words",
         {"G90 G0 X1.", "(RAPID) G00 X10.", "(X ONLY HERE)"},
         {"G91 G0 X1.", "(RAPID) G00 X9.", "(X ONLY HERE)"}},
    };
    checkPrograms(cases, std::size(cases));
}

}  // namespace
