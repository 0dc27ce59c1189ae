/*
 * Holds a file in the system temporary folder that starts with the given bytes, can be read back
 * whole, and is removed when the object is destroyed; copying is deleted so that one object owns
 * each file.
 */
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// A file in the temporary folder that is removed when the object goes.
class TempFile {
public:
    explicit TempFile(const std::string& bytes = "") {
        // The process id and a counter that rises with each object keep the names apart across
        // processes and across objects.
        static int counter = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("kovren-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::ofstream(path_, std::ios::binary) << bytes;
    }
    ~TempFile() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    std::string name() const { return path_.string(); }
    std::string contents() const {
        std::ifstream in(path_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::filesystem::path path_;
};
