#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "RunState.h"
#include "Status.h"
#include "frontend/driver.h"
#include "frontend/helpScreen.h"

// The programs that a command line or a typed name can find in the scratch folder.
struct ScratchFile {
    const char* name;
    std::string_view bytes;
};
inline constexpr ScratchFile kScratchFiles[] = {
    {"in.nc", "%\nO1\nG92 X0 Y0 Z100.\nG90 G54 G00 X10. Y20.\nZ5.\nG01 Z-1. F100\nM30\n%\n"},
    {"p.nc", "(NO G92: THE START POINT IS ASKED FOR)\nG90 X1. Y2.\nZ-3.\n"},
    {"h.nc", "X1.\nG90 X2.\n"},  // coordinates before the mode block
    {"e.nc", ""},
    {"z.nc", "\x1aG90 X1.\n"},  // ends at once
};

// A fresh folder that becomes the working folder while the object lives, so that every name a case
// can spell stays inside it (cases never hold a '/').
class OptionsScratch {
public:
    OptionsScratch()
        : previous_(std::filesystem::current_path()),
          root_(std::filesystem::temp_directory_path() /
                ("kovren-options-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        std::filesystem::current_path(root_);
    }
    ~OptionsScratch() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
        std::filesystem::remove_all(root_, ignored);
    }
    OptionsScratch(const OptionsScratch&) = delete;
    OptionsScratch& operator=(const OptionsScratch&) = delete;

    // Removes what the last run left and lays out the programs again.
    void reset() const {
        for (const auto& entry : std::filesystem::directory_iterator(root_))
            std::filesystem::remove_all(entry.path());
        for (const ScratchFile& file : kScratchFiles)
            std::ofstream(root_ / file.name, std::ios::binary) << file.bytes;
    }

    // The names now in the folder, in no particular order.
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(root_))
            found.push_back(entry.path().filename().string());
        return found;
    }

    std::string read(const std::string& name) const {
        std::ifstream in(root_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::filesystem::path previous_;
    std::filesystem::path root_;
};

// A command line and what is typed at the console.
struct OptionsCase {
    std::vector<std::string> args;  // without the program's own name
    std::string typed;
};

// The bytes up to the first zero byte are the arguments, one per line (at most 24); the rest is
// typed. Every '/' becomes '_', so no name can leave the scratch folder.
inline OptionsCase readOptionsCase(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    for (char& c : bytes) {
        if (c == '/') c = '_';
    }
    OptionsCase c;
    const std::size_t zero = bytes.find('\0');
    std::string_view line(bytes.data(), zero == std::string::npos ? bytes.size() : zero);
    if (zero != std::string::npos) c.typed = bytes.substr(zero + 1);
    while (!line.empty() && c.args.size() < 24) {
        const std::size_t feed = line.find('\n');
        c.args.emplace_back(line.substr(0, feed));
        line.remove_prefix(feed == std::string_view::npos ? line.size() : feed + 1);
    }
    return c;
}

struct OptionsRun {
    Status status = Status::Ok;
    std::string console;
    std::string inputName;
};

// One whole run of the driver in this process, in the working folder, with a memory console.
inline OptionsRun runOptionsCase(const OptionsCase& c) {
    std::vector<const char*> argv = {"kovren"};
    for (const std::string& arg : c.args)
        argv.push_back(arg.c_str());
    std::string typed = c.typed;
    char* consoleBytes = nullptr;
    std::size_t consoleSize = 0;

    RunState run;
    run.console.in = fmemopen(typed.data(), typed.size(), "r");
    run.console.out = open_memstream(&consoleBytes, &consoleSize);
    OptionsRun result;
    result.status = closeFiles(run, runKovren(static_cast<int>(argv.size()), argv.data(), run));
    result.inputName = run.inputName;
    std::fclose(run.console.in);
    std::fclose(run.console.out);
    result.console.assign(consoleBytes, consoleSize);
    std::free(consoleBytes);
    return result;
}

// What must hold after any command line and any answers: "-h" (or "--help") shows the help screen
// and touches no file; "--version" without it prints one line and touches no file; nothing else
// ends as if it had been either; writing never fails here (no full disk); and the input program is
// never changed. Returns what went wrong, or an empty text.
inline std::string findOptionsFault(const OptionsCase& c, const OptionsRun& run,
                                    const OptionsScratch& scratch) {
    bool showsHelp = false;
    bool showsVersion = false;
    for (const std::string& arg : c.args) {
        showsHelp = showsHelp || arg == "-h" || arg == "--help";
        showsVersion = showsVersion || arg == "--version";
    }
    const bool help = showsHelp || showsVersion;  // both end the run before any file is opened
    if (help != (run.status == Status::Done)) return "help screen status";
    if (showsHelp && run.console != kHelpText) return "help screen text";
    if (run.status == Status::CloseFailed) return "the output could not be written";
    for (const ScratchFile& file : kScratchFiles) {
        if (scratch.read(file.name) == file.bytes) continue;
        if (run.inputName == file.name) return "the input file was changed";
        if (help) return "a file was changed after -h";
    }
    if (help && scratch.names().size() != std::size(kScratchFiles)) {
        return "a file was created after -h";
    }
    return "";
}
