// Runs of the real program against hostile surroundings: a full disk, closed standard streams,
// huge lines, huge counts of lines, bytes that are no program at all, and awkward console answers.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "fuzz/convertInMemory.h"
#include "support/runCase.h"

namespace {

const std::string kQuestion = "\nIs your input ABS_FILE with the decimal-point? (Y/N): ";
const std::string kPrompts = "\nINPUT START-X: \nINPUT START-Y: \nINPUT START-Z: ";
const std::string kNames = "\nINPUT-FILE NAME: \nOUTPUT-FILE NAME :";
const std::string kWarning = "Warning:in input file the location of G92/G90/G91 maybe wrong!\n";
const std::string kFull = "ERROR: can't write /dev/full\n";

// One run of kovren on "in.nc": its arguments, what is typed, the status, the console text and
// the exact bytes of "out.nc" (none: the file must not exist or is not looked at).
struct FaultRow {
    const char* why;
    std::vector<std::string> args;
    std::string typed;
    std::string input;
    std::string console;
    int status;
    std::optional<std::string> output;
    Streams streams = Streams::Open;
};

// Equal bytes, or where they first differ (a 50 MB text is not worth printing).
testing::AssertionResult sameBytes(const std::string& actual, const std::string& expected) {
    if (actual == expected) return testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    return testing::AssertionFailure()
           << "sizes " << actual.size() << " and " << expected.size() << ", first difference at "
           << at << ": \"" << actual.substr(at, 40) << "\" instead of \"" << expected.substr(at, 40)
           << "\"";
}

void checkFault(const FaultRow& row) {
    SCOPED_TRACE(row.why);
    ScratchDir dir;
    dir.write("in.nc", row.input);
    const RunResult result = runProgram(KOVREN_BINARY, dir, row.args, row.typed, row.streams);
    EXPECT_EQ(result.console, row.console);
    EXPECT_EQ(result.status, row.status);
    // Standard error holds nothing but the notes on blocks kept as read.
    std::size_t at = 0;
    while (at < result.errors.size()) {
        const std::size_t end = result.errors.find('\n', at);
        const std::string line = result.errors.substr(at, end - at);
        EXPECT_EQ(line.rfind("kovren: ", 0), 0u) << line;
        EXPECT_NE(line.find(" kept absolute: "), std::string::npos) << line;
        at = end == std::string::npos ? result.errors.size() : end + 1;
    }
    EXPECT_TRUE(sameBytes(dir.read("in.nc"), row.input)) << "the input was changed";
    if (row.output) {
        ASSERT_TRUE(dir.exists("out.nc"));
        EXPECT_TRUE(sameBytes(dir.read("out.nc"), *row.output));
    }
}

std::string repeat(const std::string& text, std::size_t count) {
    std::string all;
    all.reserve(text.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        all += text;
    return all;
}

// Bytes of every value but Ctrl-Z, which would end the input within its first few hundred bytes.
std::string randomBytes(std::size_t count) {
    std::mt19937 random(20240611);
    std::string bytes(count, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(random() & 0xff);
        if (byte == 26) byte = 'X';
    }
    return bytes;
}

TEST(Faults, HostileFilesAndSurroundings) {
    // Each pair is a word and its return: "X1.\r\nX-1\r\n" without decimal points.
    const std::string pairs = repeat("X1.\nX0\n", 40000);  // 280 kB: more than one read or write
    const std::string pairsOut = "G91 \r\n" + repeat("X1\r\nX-1\r\n", 40000);
    const std::string comment(50'000'000, 'c');
    const std::string noise = randomBytes(1 << 20);
    const MemoryRun noiseRun = convertInMemory(noise, MemorySettings{});

    const FaultRow rows[] = {
        {"a full disk met in the middle of the run stops it with 255",
         {"in.nc", "/dev/full", "-n", "-s", "0,0,0"},
         "",
         "G90 X0\n" + pairs,
         kFull,
         255,
         std::nullopt},
        {"a run that fails keeps status 1 when the disk is full too",
         {"in.nc", "/dev/full", "-d"},
         "",
         "%\nX1.\nG90 X2.\n",
         kWarning + kFull,
         1,
         std::nullopt},
        {"standard input closed: the question meets its end and reads nothing of the input",
         {"in.nc", "out.nc", "-s", "0,0,0"},
         "",
         "G90 X0\n" + pairs,
         kQuestion,
         0,
         pairsOut,
         Streams::InputClosed},
        {"standard input and output closed: no prompt lands in the output file",
         {"in.nc", "out.nc", "-s", "0,0,0"},
         "",
         "G90 X10\nY20.\n",
         "",
         0,
         "G91 X10\r\nY20\r\n",
         Streams::InputOutputClosed},
        {"a 50 MB line without a line feed is converted whole",
         {"in.nc", "out.nc", "-d", "-s", "0,0,0"},
         "",
         "G90 X1. (" + comment + ") Y2.",
         "",
         0,
         "G91 X1. (" + comment + ") Y2."},
        {"a million empty lines, LF and CR LF, in the header and in the block loop",
         {"in.nc", "out.nc", "-d"},
         "",
         repeat("\n", 500000) + "G92 X0 Y0 Z0\n" + repeat("\r\n", 500000) + "G90 X1.\nX3.",
         "",
         0,
         "G92 X0 Y0 Z0\r\nG91 X1.\r\nX2."},
        {"a megabyte of random bytes: the file gives what the conversion in memory gives",
         {"in.nc", "out.nc", "-d", "-s", "0,0,0"},
         "",
         noise,
         "",
         0,
         noiseRun.output},
        {"a file that is only a Ctrl-Z is empty", {"in.nc", "out.nc"}, "", "\x1a", "", 1, ""},
    };
    ASSERT_EQ(noiseRun.status, Status::Ok);
    for (const FaultRow& row : rows)
        checkFault(row);
}

// AddressSanitizer reserves far more address space than the limit below allows.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

TEST(Faults, AMemoryShortageEndsTheRunWithAMessage) {
    if (kAddressSanitizer) GTEST_SKIP() << "needs a limit on the address space";
    ScratchDir dir;
    dir.write("in.nc", "G90 X1.\n(" + std::string(40'000'000, 'c') + ")\n");
    // 50 MB of address space cannot hold a line of 40 MB while it grows.
    std::string command = "ulimit -v 51200 && cd ";
    command.append(shellQuote(dir.work().string())).append(" && ").append(KOVREN_BINARY);
    command.append(" in.nc out.nc -d -s 0,0,0 </dev/null >");
    command.append(shellQuote((dir.root() / "console-out").string())).append(" 2>&1");
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    EXPECT_EQ(ScratchDir::readFile(dir.root() / "console-out"), "ERROR: out of memory\n");
    EXPECT_EQ(dir.read("out.nc"), "G91 X1.\r\n");  // what came before the line is kept
}

TEST(Faults, ConsoleAnswers) {
    const std::string program = "G90 X5. Y5. Z5.\n";
    const std::string longAnswer = std::string(9999, 'n') + "y";
    const FaultRow rows[] = {
        {"every answer typed ahead, split by tabs and carriage returns",
         {},
         "in.nc\tout.nc\r\ny\r1.\t2.\r\n3.\r\n",
         program,
         kNames + kQuestion + kPrompts,
         0,
         "G91 X4. Y3. Z2.\r\n"},
        {"an answer of 10,000 characters is taken whole: its last letter is the y",
         {"in.nc", "out.nc"},
         longAnswer + " 1. 2. 3.\n",
         program,
         kQuestion + kPrompts,
         0,
         "G91 X4. Y3. Z2.\r\n"},
        {"a name of 10,000 characters is taken whole, not cut",
         {},
         std::string(10000, 'i') + "\n",
         program,
         "\nINPUT-FILE NAME: \nCan't open " + std::string(10000, 'i') + "\n",
         1,
         std::nullopt},
        {"the console closes in the middle of the last answer: what was typed counts",
         {"in.nc", "out.nc", "-d"},
         "1. 2. 3",
         program,
         kPrompts,
         0,
         "G91 X4. Y3. Z4.997\r\n"},
    };
    for (const FaultRow& row : rows)
        checkFault(row);
}

}  // namespace
