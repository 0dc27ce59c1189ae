#include "check/programCopy.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <system_error>

namespace {

namespace fs = std::filesystem;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Whether `name` may be one whose bytes can be had only once: neither a regular file nor a folder.
bool mayReadOnce(const std::string& name) {
    std::error_code error;
    const fs::file_status status = fs::status(name, error);
    if (error) return false;
    return fs::is_fifo(status) || fs::is_character_file(status) || fs::is_socket(status);
}

// A new, empty file of a name no other file has, in the temporary folder; null when none can be
// made.
File makeTemporary(std::string& name) {
    std::error_code error;
    const fs::path folder = fs::temp_directory_path(error);
    if (error) return nullptr;
    std::random_device seed;
    std::mt19937_64 numbers(seed());
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string candidate =
            (folder / ("kovren-check-" + std::to_string(numbers()) + ".nc")).string();
        // "x": fails when the name exists, so no file of anyone else's is taken over.
        if (std::FILE* file = std::fopen(candidate.c_str(), "wbx")) {
            name = candidate;
            return File(file);
        }
    }
    return nullptr;
}

}  // namespace

CopyStatus copyProgramReadOnce(const std::string& name, std::string& copy) {
    copy.clear();
    if (!mayReadOnce(name)) return CopyStatus::Ok;
    const File in(std::fopen(name.c_str(), "rb"));
    if (in == nullptr) return CopyStatus::Ok;  // opening it fails again, as with any file
    // A device that can seek (/dev/null) hands out its bytes again; a pipe or a terminal cannot.
    if (std::fseek(in.get(), 0, SEEK_CUR) == 0) return CopyStatus::Ok;
    std::string made;
    File out = makeTemporary(made);
    if (out == nullptr) return CopyStatus::NoTemporary;
    char buffer[1 << 16];
    std::size_t length = 0;
    bool written = true;
    while (written && (length = std::fread(buffer, 1, sizeof buffer, in.get())) > 0)
        written = std::fwrite(buffer, 1, length, out.get()) == length;
    const bool readFailed = std::ferror(in.get()) != 0;
    written = written && std::fclose(out.release()) == 0;
    if (readFailed || !written) {
        removeProgramCopy(made);
        return readFailed ? CopyStatus::ReadFailed : CopyStatus::NoTemporary;
    }
    copy = made;
    return CopyStatus::Ok;
}

void removeProgramCopy(const std::string& copy) {
    if (copy.empty()) return;
    std::error_code ignored;
    fs::remove(copy, ignored);
}
