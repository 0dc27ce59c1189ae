// Which names a run takes, which it asks for, and how it refuses to overwrite its own input.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/runCase.h"

namespace {

// Console prompts the run prints before reading each file name; a case expects them only when the
// name is not given as an argument.
const std::string kIn = "\nINPUT-FILE NAME: ";
const std::string kOut = "\nOUTPUT-FILE NAME :";
// The whole console text when the output names the same file as the input; the run then ends with
// status 1.
const std::string kSame = "ERROR: input output files are same\n";
const std::string kProgram = "G90 X1.\n";
// The expected output for kProgram: G90 becomes G91, and each line ends in CR LF.
const std::string kConverted = "G91 X1.\r\n";

TEST(FileNames, NamesFromTheCommandLineOrTheConsole) {
    // Every case starts from the same single input file, so any other file that appears afterwards
    // was written by the run.
    const std::vector<FileBytes> in = {{"in.nc", kProgram}};
    // A refused run must leave in.nc holding kProgram byte for byte, which is why those rows list
    // it among the expected files.
    const RunCase cases[] = {
        {"both names asked; one line answers both",
         {"-d", "-s", "0,0,0"},
         "in.nc out.nc\n",
         in,
         kIn + kOut,
         0,
         {{"out.nc", kConverted}}},
        {"both asked on two lines",
         {"-d", "-s", "0,0,0"},
         "in.nc\nout.nc\n",
         in,
         kIn + kOut,
         0,
         {{"out.nc", kConverted}}},
        {"-o: only the input name is asked",
         {"-o", "-d", "-s", "0,0,0"},
         "in.nc\n",
         in,
         kIn,
         0,
         {{"in_inc.nc", kConverted}}},
        {"the output name asked after argument 1",
         {"in.nc", "-d", "-s", "0,0,0"},
         "out.nc",
         in,
         kOut,
         0,
         {{"out.nc", kConverted}}},
        {"the typed output name equals the input name",
         {"in.nc", "-d"},
         "in.nc\n",
         in,
         kOut + kSame,
         1,
         {{"in.nc", kProgram}}},
        {"the typed name is another path to the input",
         {"in.nc", "-d"},
         "./in.nc\n",
         in,
         kOut + kSame,
         1,
         {{"in.nc", kProgram}}},
        {"argument 2 is another path to the input",
         {"in.nc", "../work/in.nc", "-d"},
         "",
         in,
         kSame,
         1,
         {{"in.nc", kProgram}}},
        {"the console ends before the input name", {}, "", in, kIn + "\nCan't open \n", 1, {}},
        {"the console ends before the output name",
         {"in.nc", "-d"},
         "",
         in,
         kOut + "\nCan't open \n",
         1,
         {{"in.nc", kProgram}}},
        {"a typed name is taken whole",
         {"-d", "-s", "0,0,0"},
         "in.nc " + std::string(250, 'o') + "\n",
         in,
         kIn + kOut,
         0,
         {{std::string(250, 'o'), kConverted}}},
        {"a name longer than the file system allows",
         {"in.nc", std::string(300, 'o'), "-d"},
         "",
         in,
         "\nCan't open " + std::string(300, 'o') + "\n",
         1},
    };
    // checkRun gets one row and checks its console text, status and files.
    for (const RunCase& c : cases)
        checkRun(c);
}

// With -o the name gets "_inc" before the last dot anywhere in the path, or at its end when there
// is no dot.
TEST(FileNames, DerivedOutputNames) {
    struct Row {
        const char* input;
        const char* output;
    };
    // "work.d/part" gives "work_inc.d/part" because the dot in the directory is the last one, so
    // the output lands in another directory.
    const Row rows[] = {{"test.nc", "test_inc.nc"}, {"part", "part_inc"},
                        {"a.b.nc", "a.b_inc.nc"},   {"part.", "part_inc."},
                        {".nc", "_inc.nc"},         {"work.d/part", "work_inc.d/part"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.input);
        ScratchDir dir;
        // Both directories are made for every row so the work.d row has somewhere to read and
        // somewhere to write.
        std::filesystem::create_directories(dir.work() / "work.d");
        std::filesystem::create_directories(dir.work() / "work_inc.d");
        dir.write(r.input, kProgram);
        const RunResult result =
            runProgram(KOVREN_BINARY, dir, {r.input, "-o", "-d", "-s", ",,"}, "");
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(dir.read(r.output), kConverted);
    }
}

// Links and other spellings of the input's path name the same file: opening one for writing
// would empty the input before it is read.
TEST(FileNames, NeverOverwritesItsOwnInput) {
    // Three other spellings of in.nc: a relative symbolic link, a hard link, and the absolute
    // path.
    enum Link { Symbolic, Hard, Absolute };
    for (Link link : {Symbolic, Hard, Absolute}) {
        for (bool derived : {false, true}) {
            // The unscoped enum converts to int, so the trace shows 0, 1 or 2.
            SCOPED_TRACE(std::to_string(link) + (derived ? " derived" : " named"));
            ScratchDir dir;
            dir.write("in.nc", kProgram);
            std::string output = "in_inc.nc";
            // The link target is relative and resolves inside the scratch directory, so in_inc.nc
            // reaches in.nc.
            if (link == Symbolic) std::filesystem::create_symlink("in.nc", dir.work() / output);
            if (link == Hard)
                std::filesystem::create_hard_link(dir.work() / "in.nc", dir.work() / output);
            if (link == Absolute) {
                // The Absolute spelling is the only one not reached through in_inc.nc.
                if (derived) continue;  // a derived name is never an absolute spelling of the input
                output = (dir.work() / "in.nc").string();
            }
            std::vector<std::string> args = {"in.nc"};
            // In the derived runs, -o builds in_inc.nc, which is the link made above.
            if (!derived) args.push_back(output);
            for (const char* option : {"-o", "-d", "-s", "0,0,0"}) {
                // Only "-o" has 'o' second, so a named run gets in.nc, output, -d, -s, 0,0,0.
                if (derived || option[1] != 'o') args.push_back(option);
            }
            const RunResult result = runProgram(KOVREN_BINARY, dir, args, "");
            // The refusal must come before any prompt, and in.nc must remain whole afterwards.
            EXPECT_EQ(result.console, kSame);
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(dir.read("in.nc"), kProgram);
        }
    }
}

}  // namespace
