#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// What a run of a built program left behind.
struct BinaryRun {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string quoted(const std::string& text) {
    std::string result(1, '\'');
    for (char c : text) {
        if (c == '\'') {
            result.append("'\\''");
        } else {
            result.push_back(c);
        }
    }
    result.push_back('\'');
    return result;
}

// Runs `program` with `arguments` in `directory`, catching its console output in files there.
inline BinaryRun runBinary(const std::filesystem::path& directory, const std::string& program,
                           const std::vector<std::string>& arguments) {
    std::string command = "cd ";
    command.append(quoted(directory.string())).append(" && ").append(quoted(program));
    for (const std::string& argument : arguments)
        command.append(" ").append(quoted(argument));
    command.append(" > run.out 2> run.err");
    BinaryRun run;
    const int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = readFile(directory / "run.out");
    run.err = readFile(directory / "run.err");
    return run;
}

// A directory of its own for one test, removed with it.
struct ScratchDirectory {
    std::filesystem::path path;
    explicit ScratchDirectory(const std::string& name)
        : path(std::filesystem::temp_directory_path() /
               ("kovren_check_" + name + "_" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

// The parts of a check report a test looks at.
struct ReportSummary {
    std::string verdict;   // the first line
    long firstMotion = 0;  // the number of the first differing motion; 0 when none is listed
    std::string why;       // the text after "why: " of the first difference
};

inline ReportSummary summarize(const std::string& report) {
    ReportSummary summary;
    std::istringstream lines(report);
    std::string line;
    std::getline(lines, summary.verdict);
    while (std::getline(lines, line)) {
        if (summary.firstMotion == 0 && line.rfind("motion ", 0) == 0) {
            summary.firstMotion = std::stol(line.substr(7));
        }
        const std::size_t why = line.find("why: ");
        if (summary.why.empty() && why != std::string::npos) summary.why = line.substr(why + 5);
    }
    return summary;
}
