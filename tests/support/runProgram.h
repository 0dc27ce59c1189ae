#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// A fresh folder for one run of a program, removed afterwards. The program runs inside `work()`;
// the console streams are kept beside it so that they never show among the program's files.
class ScratchDir {
public:
    ScratchDir() {
        static int counter = 0;
        root_ = std::filesystem::temp_directory_path() /
                ("kovren-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "work");
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::filesystem::path root() const { return root_; }
    std::filesystem::path work() const { return root_ / "work"; }

    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(work() / name, std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const { return readFile(work() / name); }
    bool exists(const std::string& name) const { return std::filesystem::exists(work() / name); }

    static std::string readFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::filesystem::path root_;
};

struct RunResult {
    int status = -1;      // the exit status, or -1 when the program did not exit normally
    std::string console;  // everything it printed on standard output
    std::string errors;   // standard error: empty unless something went badly wrong
};

inline std::string shellQuote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// How the program's standard streams are set up: redirected to files, or closed.
enum class Streams {
    Open,               // standard input from the console answers, output to a file
    InputClosed,        // no standard input at all
    InputOutputClosed,  // neither standard input nor standard output
    InputPiped,         // standard input through a pipe that hands out the console answers once
};

// Runs `program` with `args` in dir.work(), `consoleInput` on standard input (then its end).
inline RunResult runProgram(const std::string& program, const ScratchDir& dir,
                            const std::vector<std::string>& args,
                            const std::string& consoleInput = "", Streams streams = Streams::Open) {
    std::ofstream(dir.root() / "console-in", std::ios::binary) << consoleInput;
    std::string command = "cd ";
    command.append(shellQuote(dir.work().string())).append(" && ");
    if (streams == Streams::InputPiped)
        command.append("cat ")
            .append(shellQuote((dir.root() / "console-in").string()))
            .append(" | ");
    command.append(shellQuote(program));
    for (const std::string& arg : args)
        command.append(" ").append(shellQuote(arg));
    if (streams == Streams::Open) {
        command.append(" <").append(shellQuote((dir.root() / "console-in").string()));
    } else if (streams != Streams::InputPiped) {
        command.append(" <&-");
    }
    if (streams == Streams::InputOutputClosed) {
        command.append(" >&-");
    } else {
        command.append(" >").append(shellQuote((dir.root() / "console-out").string()));
    }
    command.append(" 2>").append(shellQuote((dir.root() / "console-err").string()));
    const int raw = std::system(command.c_str());
    RunResult result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.console = ScratchDir::readFile(dir.root() / "console-out");
    result.errors = ScratchDir::readFile(dir.root() / "console-err");
    return result;
}
