#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "RunState.h"
#include "Status.h"
#include "frontend/driver.h"
#include "textio/textInput.h"
#include "textio/textOutput.h"

// How one in-memory conversion is set up.
struct MemorySettings {
    // The decimal-point mode, and whether it is typed ("y" or "n") instead of given as "-d"/"-n".
    bool decimalPoint = true;
    bool askDecimalPoint = false;
    // The start texts, given as with "-s" or else typed when the program asks for them.
    bool startOption = true;
    std::array<std::string, 3> start = {"0", "0", "0"};
    // The console has nothing to type: every question meets its end.
    bool consoleClosed = false;
};

// Start texts that make a difference: the origin, a point with a decimal point, and texts that the
// unit rule scales, with an exponent.
inline constexpr const char* kStartSets[3][3] = {
    {"0", "0", "0"}, {"0", "0", "100."}, {"10", "-20.5", "1e3"}};

struct MemoryRun {
    Status status = Status::Ok;
    std::string output;   // the bytes written to the output stream
    std::string console;  // prompts and messages
    std::string notes;    // standard error: the notes on blocks kept as read
};

namespace memory_run {

// The bytes an open_memstream stream holds once it is closed.
inline std::string takeStream(std::FILE* stream, char*& buffer, std::size_t& size) {
    std::fclose(stream);
    std::string bytes(buffer, size);
    std::free(buffer);
    return bytes;
}

inline std::string consoleAnswers(const MemorySettings& settings) {
    if (settings.consoleClosed) return "";
    std::string typed = settings.askDecimalPoint ? (settings.decimalPoint ? "y\n" : "n\n") : "";
    for (const std::string& text : settings.start)
        typed.append(text).append("\n");  // an empty text types only a line end: no answer
    return typed;
}

}  // namespace memory_run

// Converts `program` the way the driver does once both files are open (first block, decimal-point
// mode, start point, block loop, closing), with memory streams in place of the files and console.
inline MemoryRun convertInMemory(std::string_view program, const MemorySettings& settings) {
    std::string input(program);
    std::string typed = memory_run::consoleAnswers(settings);
    char* outputBytes = nullptr;
    std::size_t outputSize = 0;
    char* consoleBytes = nullptr;
    std::size_t consoleSize = 0;
    char* noteBytes = nullptr;
    std::size_t noteSize = 0;

    RunState run;
    run.inputName = "input";
    run.outputName = "output";
    attachTextInput(run.input, fmemopen(input.data(), input.size(), "rb"));
    attachTextOutput(run.output, open_memstream(&outputBytes, &outputSize));
    run.console.in = fmemopen(typed.data(), typed.size(), "r");
    run.console.out = open_memstream(&consoleBytes, &consoleSize);
    run.console.err = open_memstream(&noteBytes, &noteSize);
    if (!settings.askDecimalPoint) {
        (settings.decimalPoint ? run.options.decimalPointPos : run.options.noDecimalPointPos) = 3;
    }
    if (settings.startOption) {
        run.options.startPointPos = 4;
        for (int axis = 0; axis < 3; ++axis)
            run.startTexts[axis] = settings.start[axis];
    }

    MemoryRun result;
    result.status = closeFiles(run, convertFiles(run));
    std::fclose(run.console.in);
    result.output = outputBytes != nullptr ? std::string(outputBytes, outputSize) : std::string();
    std::free(outputBytes);
    result.console = memory_run::takeStream(run.console.out, consoleBytes, consoleSize);
    result.notes = memory_run::takeStream(run.console.err, noteBytes, noteSize);
    return result;
}

// A fuzz case: the first byte chooses the settings, the rest is the program.
//   bit 0: decimal-point mode      bit 1: start point as with "-s"
//   bits 2-3: the start texts: one of kStartSets, or (3) the program's first line, which then is
//             no part of the program, split at its first two commas as "-s" splits its value
//   bit 4: the console is closed   bit 5: the mode is asked for, and bit 0 is the answer
//   bits 6 and 7 both set: a comment line is put before the program, so long that the input's
//          first read ends in the middle of the program's bytes (lines and CR LF pairs cut between
//          two reads); costly, so kept to a quarter of the cases
struct FuzzCase {
    MemorySettings settings;
    std::string program;
};

// The text layer reads its input in chunks of this size.
inline constexpr std::size_t kInputChunk = std::size_t{1} << 17;

inline FuzzCase readFuzzCase(const std::uint8_t* data, std::size_t size) {
    FuzzCase c;
    if (size == 0) return c;
    const unsigned flags = data[0];
    c.settings.decimalPoint = (flags & 1) != 0;
    c.settings.startOption = (flags & 2) != 0;
    c.settings.consoleClosed = (flags & 16) != 0;
    c.settings.askDecimalPoint = (flags & 32) != 0;
    c.program.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
    const unsigned set = (flags >> 2) & 3;
    if (set < 3) {
        for (int axis = 0; axis < 3; ++axis)
            c.settings.start[axis] = kStartSets[set][axis];
    } else {
        const std::size_t feed = c.program.find('\n');
        std::string_view point = std::string_view(c.program).substr(0, feed);
        for (int axis = 0; axis < 3; ++axis) {
            const std::size_t comma = axis < 2 ? point.find(',') : std::string_view::npos;
            c.settings.start[axis] = point.substr(0, comma);
            point.remove_prefix(comma == std::string_view::npos ? point.size() : comma + 1);
        }
        c.program.erase(0, feed == std::string::npos ? c.program.size() : feed + 1);
    }
    if ((flags & 0xc0) == 0xc0 && c.program.size() / 2 + 3 < kInputChunk) {
        std::string comment(kInputChunk - c.program.size() / 2, '.');  // "(....)\n"
        comment.front() = '(';
        comment[comment.size() - 2] = ')';
        comment.back() = '\n';
        c.program.insert(0, comment);
    }
    return c;
}

// What must hold after any conversion, whatever the program: the output's line ends are CR LF, no
// Ctrl-Z is written (the input ends at one), the notes on standard error have their form and
// come only after a run that succeeds, and a run that succeeds has kept every line (each
// non-empty input line with a line feed gives at least one output line) and every parenthesised
// comment, byte for byte. A last line of one byte
// without a line feed is dropped like an empty line and is not looked at. Returns what went wrong,
// or an empty text.
inline std::string findFault(std::string_view program, const MemoryRun& run) {
    if (run.status != Status::Ok && run.status != Status::Failed) return "unexpected status";
    const std::string& out = run.output;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '\n' && (i == 0 || out[i - 1] != '\r')) return "line feed without CR";
        if (out[i] == 26) return "a Ctrl-Z byte was written";
    }
    if (run.status != Status::Ok) return run.notes.empty() ? "" : "notes after a failure";
    for (std::size_t at = 0; at < run.notes.size();) {
        const std::size_t end = run.notes.find('\n', at);
        if (end == std::string::npos) return "a note without its line end";
        const std::string_view note = std::string_view(run.notes).substr(at, end - at);
        if (note.rfind("kovren: ", 0) != 0 || note.find(" kept absolute: ") == note.npos ||
            note.find(", first at line ") == note.npos) {
            return "a note out of form: " + std::string(note);
        }
        at = end + 1;
    }

    program = program.substr(0, program.find('\x1a'));  // the input ends at a Ctrl-Z
    std::size_t inputLines = 0;
    std::size_t outputLines = 0;
    for (char c : out)
        outputLines += c == '\n';
    while (!program.empty()) {
        const std::size_t feed = program.find('\n');
        std::string_view line = program.substr(0, feed);
        program.remove_prefix(feed == std::string_view::npos ? program.size() : feed + 1);
        if (!line.empty() && line.back() == '\r' && feed != std::string_view::npos) {
            line.remove_suffix(1);
        }
        if (!line.empty() && feed != std::string_view::npos) ++inputLines;
        if (line.size() == 1 && feed == std::string_view::npos) break;  // dropped like "\n"
        for (std::size_t open = line.find('('); open != std::string_view::npos;) {
            const std::size_t close = line.find(')', open);
            const std::size_t end = close == std::string_view::npos ? line.size() : close + 1;
            const std::string comment(line.substr(open, end - open));
            if (out.find(comment) == std::string::npos) return "a comment was lost: " + comment;
            open = end < line.size() ? line.find('(', end) : std::string_view::npos;
        }
    }
    if (outputLines < inputLines) return "lines were lost";
    return "";
}
