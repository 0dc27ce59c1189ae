// Pairs of a program and a conversion, each written with one construct of a language shops use:
// parameters and expressions, subprograms, loops and jumps, in LinuxCNC's way and a Fanuc-style
// control's. Each row gives the verdict of each control model: a correct conversion agrees, a
// conversion with one fault parts, and a model whose control would not run the source (the other
// kind's language) does not apply. Where LinuxCNC runs a pair, its own interpreter gives the same
// verdict (scripts/compare-on-control).
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <vector>

#include "check/checkDriver.h"

namespace {

namespace fs = std::filesystem;

// A folder of its own for a row's files, removed afterwards.
class Folder {
public:
    // The process id and a per-process counter make each folder's name unique, both among the
    // Folders of one run and between test processes running at the same time.
    Folder() {
        static int counter = 0;
        path_ = fs::temp_directory_path() /
                ("kovren-language-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::create_directories(path_);
    }
    ~Folder() {
        // The error_code form of remove_all does not throw, so a folder that cannot be removed
        // does not end the test from the destructor.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    std::string write(const std::string& name, const std::string& text) const {
        // The stream is a temporary that is closed at the end of this statement, so the file is
        // complete before its path is used. Binary mode writes each \n unchanged.
        std::ofstream(path_ / name, std::ios::binary) << text;
        return (path_ / name).string();
    }

private:
    fs::path path_;
};

// The exit status of kovren-check on the pair, on one control model.
int statusOn(const char* control, const Folder& folder, const std::string& source,
             const std::string& converted, std::string& report) {
    // The files keep the same names in the folder, so the second model's run overwrites the first
    // run's files with the same texts.
    const std::string a = folder.write("a.ngc", source);
    const std::string b = folder.write("b.ngc", converted);
    // -s 0,0,0 gives the start point. --max-blocks stops a program that never ends, and the rows
    // with endless loops expect status 3 from that limit.
    const char* argv[] = {"kovren-check", a.c_str(), b.c_str(),      "-s",    "0,0,0",
                          "--control",    control,   "--max-blocks", "100000"};
    // The CheckRun is static to keep a large object off the stack. Each call assigns a fresh
    // CheckRun, so no state from the previous run remains.
    static CheckRun run;  // large
    run = CheckRun{};
    char* bytes = nullptr;
    std::size_t size = 0;
    // open_memstream collects the report in memory. bytes and size are only settled by fclose, so
    // the report is copied after it and the buffer is then freed.
    std::FILE* out = open_memstream(&bytes, &size);
    // 9 is the number of entries in argv.
    const CheckStatus status = runCheck(9, argv, run, out, stderr);
    std::fclose(out);
    report.assign(bytes, size);
    std::free(bytes);
    closeCheckRun(run);
    // The rows' numbers are compared with this process exit code, not with the CheckStatus itself.
    return exitCodeOf(status);
}

// One row: a source, its conversion, and the exit status kovren-check is expected to give on each
// control model.
struct Pair {
    std::string source;
    std::string converted;
    int fanuc;  // the status on each model: 0 agree, 1 part, 3 cannot decide or does not apply
    int linuxcnc;
    const char* why;
};

// The program after a first block that sets the units, the frame and a feed rate.
std::string program(const char* body) {
    // Every program starts at X0 Y0 Z1, absolute and in millimetres, so a conversion's first
    // increments are measured from that point.
    return std::string("G21 G90 G0 X0 Y0 Z1. F100\n") + body;
}

void expectVerdicts(const std::vector<Pair>& pairs, const char* besideName = "",
                    const char* besideText = "") {
    // Each pair gets a fresh folder, removed when the iteration ends. A file beside the program is
    // written before either model runs, so both models find it.
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.why);
        Folder folder;
        if (*besideName != '\0') folder.write(besideName, besideText);
        std::string report;
        // The report is printed on a failure to show why the status differed.
        EXPECT_EQ(statusOn("fanuc", folder, pair.source, pair.converted, report), pair.fanuc)
            << report;
        EXPECT_EQ(statusOn("linuxcnc", folder, pair.source, pair.converted, report), pair.linuxcnc)
            << report;
    }
}

// Worked numbers: the first pair moves to X20 and then X25, giving increments X20 and X5. The
// named-parameter pair goes from Z1 to -2.5 (-3.5) and then to 5 (+7.5). In the function pair X is
// 4 + 1 = 5 and Y is 3 - 2 - 1 = 0, so there is no Y word, while Z is 8 - 1 = 7, which from Z1 is
// +6.
TEST(Language, ParametersAndExpressions) {
    // In the vacant pair Y#1 is dropped, #2 = 0 + 2 gives Y2, and the jump to N20 skips X99, so Z
    // goes from 1 to -1, an increment of -2. On the linuxcnc model that pair gives 3.
    expectVerdicts({
        {program("#1=20.\nG0 X#1 Y10.\nG1 X[#1+5] F100\nM30\n"),
         program("#1=20.\nG91 G0 X20. Y10.\nG1 X5.\nM30\n"), 0, 0,
         "numbered parameters, read alike by both"},
        {program("#1=20.\nG0 X#1 Y10.\nG1 X[#1+5] F100\nM30\n"),
         program("#1=20.\nG91 G0 #1 Y10.\nG1 [#1+5] F100\nM30\n"), 1, 1,
         "the axis letters lost: a control stops at the conversion's second block"},
        {program("#<depth>=-2.5\n#<_safe>=5.\nG1 Z#<depth>\nG0 Z#<_safe>\nM30\n"),
         program("G91 G1 Z-3.5\nG0 Z7.5\nM30\n"), 3, 0, "named parameters: LinuxCNC's alone"},
        {program("G1 X[SQRT[16]+ABS[-1]] Y[ROUND[2.5]+FIX[-1.5]+FUP[-1.5]] Z[2**3-7 MOD 3]\n"
                 "M30\n"),
         program("G91 G1 X5. Z6.\nM30\n"), 3, 0,
         "LinuxCNC's FIX and FUP go down and up, MOD takes the divisor's sign; ** is its own"},
        {program("#1=3\n#1=7 G1 X#1\nG1 Y#1\nM30\n"), program("G91 G1 X3.\nY7.\nM30\n"), 3, 0,
         "LinuxCNC sets parameters once the block's words are read; a Fanuc-style control keeps "
         "them to blocks of their own"},
        {program("G1 X[#5420+3.]\nM30\n"), program("G91 G1 X3.\nM30\n"), 3, 0,
         "LinuxCNC's #5420 is where the tool stands; a Fanuc-style control's is not kept"},
        {program("#1=#0\nG1 X5. Y#1\n#2=#1+2\nG1 Y#2\nIF [#1 EQ #0] GOTO 20\nG1 X99.\n"
                 "N20 G1 Z-1.\nM30\n"),
         program("G91 G1 X5.\nY2.\nZ-2.\nM30\n"), 0, 3,
         "vacant: a word with it is no word, arithmetic takes it as 0, EQ tells it from 0"},
        {program("G1 X[1/0]\nM30\n"), program("G1 X[1/0]\nM30\n"), 3, 3,
         "a control stops at a division by zero: neither model applies"},
    });
}

// In the while pair each pass takes Z to -.5 and back to 1 (-1.5, +1.5) and X to 1, 2, then 3, one
// more each pass, and G0 X0 then returns -3. In the break-and-continue pair, X1 is written for #1
// = 1, #1 = 2 is skipped, X3 (+2) is written for #1 = 3, and the loop stops at #1 = 4.
TEST(Language, LinuxCncOWords) {
    expectVerdicts({
        {program("#1=0\no101 while [#1 LT 3]\nG1 Z-.5\nG0 Z1.\nX[#1+1]\n#1=[#1+1]\n"
                 "o101 endwhile\nG0 X0 Y0\nM30\n"),
         program("G91 G1 Z-1.5\nG0 Z1.5\nX1.\nG1 Z-1.5\nG0 Z1.5\nX1.\nG1 Z-1.5\nG0 Z1.5\nX1.\n"
                 "G0 X-3.\nM30\n"),
         3, 0, "while, unrolled in the conversion"},
        {program("#1=0\no101 while [#1 LT 3]\nG1 Z-.5\nG0 Z1.\nX1.\n#1=[#1+1]\no101 endwhile\n"
                 "G0 X0 Y0\nM30\n"),
         program("#1=0\no101 while [#1 LT 3]\nG91 G1 Z-1.5\nG0 Z1.5\nX1.\n#1=[#1+1]\n"
                 "o101 endwhile\nG0 X-1.\nM30\n"),
         3, 1, "the body converted as if it ran once: X1. an increment three times"},
        {program("o100 sub\nG1 X#1 Y#2\no100 endsub\no100 call [10.] [20.]\no100 call [5.] [5.]\n"
                 "M30\n"),
         program("G91 G1 X10. Y20.\nX-5. Y-15.\nM30\n"), 3, 0, "a subroutine with arguments"},
        {program("o100 sub\nG1 X#1 Y#2\no100 endsub\no100 call [10.] [20.]\nM30\n"),
         program("o100 sub\nG91 G1 #1 #2\no100 endsub\no100 call [10.] [20.]\nM30\n"), 3, 1,
         "the subroutine's axis letters lost"},
        {program("o1 repeat [3]\nG91 G1 X2.\nG90\no1 endrepeat\nG1 Y4.\nM30\n"),
         program("G91 G1 X6.\nY4.\nM30\n"), 3, 0, "repeat"},
        {program("#1=5\no2 if [#1 GT 6]\nG1 X1.\no2 elseif [#1 GT 4]\nG1 X2.\no2 else\nG1 X3.\n"
                 "o2 endif\nM30\n"),
         program("G91 G1 X2.\nM30\n"), 3, 0, "if, elseif, else"},
        {program("#1=0\no3 do\nG1 X[#1*2]\n#1=[#1+1]\no3 while [#1 LT 3]\nM30\n"),
         program("G91 G1 X0\nX2.\nX2.\nM30\n"), 3, 0, "do ... while"},
        {program("#1=0\no1 while [1]\n#1=[#1+1]\no2 if [#1 EQ 2]\no1 continue\no2 endif\n"
                 "o3 if [#1 GT 3]\no1 break\no3 endif\nG1 X#1\no1 endwhile\nM30\n"),
         program("G91 G1 X1.\nX2.\nM30\n"), 3, 0, "break and continue"},
        {program("o<nowhere> call\nM30\n"), program("o<nowhere> call\nM30\n"), 3, 3,
         "a subroutine found nowhere leaves the verdict open"},
        {program("o1 while [1]\nG91 G1 X1.\no1 endwhile\nM30\n"),
         program("o1 while [1]\nG91 G1 X1.\no1 endwhile\nM30\n"), 3, 3,
         "a loop that never ends runs to the block limit"},
    });
}

// In the first pair Z goes from 1 to -.5 (-1.5) and then between .1 and -.5 (+.6, -.6). For P30100
// on the fanuc model, 3 is the run count and 0100 the program, so X ends at 3. In the G65 pair Z0
// from Z1 is an increment of -1.
TEST(Language, FanucStyleMacros) {
    expectVerdicts({
        {program("#1=0\nWHILE [#1 LT 3] DO1\nG1 Z-.5\nG0 Z.1\nX[#1+1]\n#1=#1+1\nEND1\n"
                 "G0 X0 Y0\nM30\n"),
         program("G91 G1 Z-1.5\nG0 Z.6\nX1.\nG1 Z-.6\nG0 Z.6\nX1.\nG1 Z-.6\nG0 Z.6\nX1.\n"
                 "G0 X-3.\nM30\n"),
         0, 3, "WHILE ... DO1 ... END1, unrolled in the conversion"},
        {program("#1=0\nWHILE [#1 LT 3] DO1\nG1 Z-.05 F10.\nG0 Z.1\nX1.\n#1=#1+1\nEND1\n"
                 "G0 X0. Y0.\nM30\n"),
         program("#1=0\nWHILE [#1 LT 3] DO1\nG91 G1 Z-1.05 F10.\nG0 Z.15\nX1.\n#1=#1+1\nEND1\n"
                 "G0 X-1. Y0.\nM30\n"),
         1, 3, "the body converted as if it ran once"},
        {program("#1=0\nN10 G1 X[#1*2]\n#1=#1+1\nIF [#1 LT 3] GOTO 10\nM30\n"),
         program("G91 G1 X0\nX2.\nX2.\nM30\n"), 0, 3, "IF ... GOTO back"},
        {program("#1=5\nIF [#1 GT 4] THEN #2=7\nG1 X#2\nM30\n"), program("G91 G1 X7.\nM30\n"), 0, 3,
         "IF ... THEN"},
        {program("M98 P2000 L3\nG0 X0 Y0\nM30\nO2000\nG91 G1 X1.\nG90\nM99\n%\n"),
         program("G91 G1 X1.\nX1.\nX1.\nG0 X-3.\nM30\n"), 0, 0,
         "M98 P L: a subprogram after the main program, run three times (LinuxCNC runs it too)"},
        {program("M98 P2000 L3\nG0 X0 Y0\nM30\nO2000\nG1 X1.\nM99\n%\n"),
         program("G91\nM98 P2000 L3\nG0 X0 Y0\nM30\nO2000\nG1 X1.\nM99\n%\n"), 1, 1,
         "the subprogram's position run as an increment three times"},
        {program("M98 P30100\nM30\nO0100\nG91 G1 X1.\nG90\nM99\n"), program("G91 G1 X3.\nM30\n"), 0,
         3, "P30100: O0100 three times on a Fanuc-style control; LinuxCNC looks for o<30100>"},
        {program("G65 P9010 X3. Y4.\nG1 Z0\nM30\nO9010\nG1 X#24 Y#25\nM99\n"),
         program("G91 G1 X3. Y4.\nZ-1.\nM30\n"), 0, 3, "G65 with its arguments as locals"},
        {program("M97 P100 L2\nG0 X0\nM30\nN100 G91 G1 X1.\nG90\nM99\n"),
         program("G91 G1 X1.\nX1.\nG0 X-2.\nM30\n"), 0, 3, "M97: a block of the same program"},
        {program("M98 P7777\nM30\n"), program("M98 P7777\nM30\n"), 3, 3,
         "a subprogram found nowhere leaves the verdict open"},
        {program("N10 G91 G1 X1.\nGOTO 10\n"), program("N10 G91 G1 X1.\nGOTO 10\n"), 3, 3,
         "a jump back that never ends runs to the block limit"},
    });
}

// The other axes are positions compared like X, Y and Z, and a change of unit inside a program
// compares in one unit.
TEST(Language, OtherAxesAndUnitChanges) {
    // Unit arithmetic: after X10 mm, G20 X1 is 25.4 mm, so the increment is 15.4 mm, or 0.6063
    // inch. U goes from 5 mm to 1 inch, which is 20.4 mm or 0.80315 inch. A goes 0, 90, 180, 0, so
    // its increments are +90, +90 and -180.
    expectVerdicts({
        {program("G0 X10. Y10. A0\nG1 X20. A90.\nG1 X30. A180.\nG0 A0\nM30\n"),
         program("G0 X10. Y10. A0\nG91 G1 X10. A90.\nX10. A90.\nG0 A-180.\nM30\n"), 0, 0,
         "a rotary axis turning with X, and alone"},
        {program("G0 X10. Y10. A0\nG1 X20. A90.\nG1 X30. A180.\nM30\n"),
         program("G0 X10. Y10. A0\nG91 G1 X10. A90.\nX10. A180.\nM30\n"), 1, 1,
         "the table turns to 270 degrees where the source stops at 180"},
        {program("G0 A90.\nG0 A0\nM30\n"), program("G91 G0 A90.\nG0 A90.\nM30\n"), 1, 1,
         "a turn alone, the wrong way"},
        {program("G2 X10. Y0 I5. A45.\nM30\n"), program("G91 G2 X10. I5. A45.\nM30\n"), 0, 0,
         "an arc turns A evenly along its way"},
        {program("G1 U5. W-2.\nG20 G1 U1.\nM30\n"),
         program("G91 G1 U5. W-2.\nG20 G1 U0.80315\nM30\n"), 0, 0, "U, V, W in the program's unit"},
        {program("G0 X10.\nG20\nG1 X1.\nM30\n"), program("G91 G0 X10.\nG20\nG1 X0.6063\nM30\n"), 0,
         0, "G20 inside a millimetre program: 15.4 mm on"},
        {program("G0 X10.\nG20\nG1 X1.\nM30\n"), program("G91 G0 X10.\nG20\nG1 X-9.\nM30\n"), 1, 1,
         "nine inches back instead of 15.4 mm on"},
    });
}

// A subroutine kept in a file of its own beside the program, as "o<pocket> call" finds it.
TEST(Language, SubroutineInAFileBeside) {
    // pocket.ngc is written into the same folder as a.ngc, and the call passes 3. as #1, so X goes
    // from 0 to 3. The fanuc model gives 3 because it does not run o-word calls.
    expectVerdicts({{program("o<pocket> call [3.]\nM30\n"), program("G91 G1 X3.\nM30\n"), 3, 0,
                     "o<pocket> is in pocket.ngc"}},
                   "pocket.ngc", "o<pocket> sub\nG1 X#1\no<pocket> endsub\nM2\n");
}

}  // namespace
