#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/runProgram.h"

#ifndef KOVREN_BINARY
#error "KOVREN_BINARY must name the kovren program under test"
#endif

struct FileBytes {
    std::string name;
    std::string bytes;
};

// One run of kovren: the files before, the arguments and console answers; what it prints, its
// exit status, and the files after (exact bytes) or the files that must not exist.
struct RunCase {
    const char* why;
    std::vector<std::string> args;
    std::string consoleInput;
    std::vector<FileBytes> before;
    std::string console;
    int status;
    std::vector<FileBytes> after = {};
    std::vector<std::string> absent = {};
};

inline void checkRun(const RunCase& c) {
    SCOPED_TRACE(c.why);
    ScratchDir dir;
    for (const FileBytes& file : c.before)
        dir.write(file.name, file.bytes);
    const RunResult result = runProgram(KOVREN_BINARY, dir, c.args, c.consoleInput);
    EXPECT_EQ(result.console, c.console);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.errors, "");
    for (const FileBytes& file : c.after) {
        EXPECT_TRUE(dir.exists(file.name)) << file.name;
        EXPECT_EQ(dir.read(file.name), file.bytes) << file.name;
    }
    for (const std::string& name : c.absent)
        EXPECT_FALSE(dir.exists(name)) << name;
}

inline std::string fixture(const std::string& name) {
    return ScratchDir::readFile(std::string(KOVREN_FIXTURES) + "/" + name);
}
