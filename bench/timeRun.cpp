// Runs a command and prints its wall-clock time, its processor time (user and system) and its
// peak resident memory, as the kernel accounts them for the child:
//   time-run [-o FILE] COMMAND ARGS...   ->   "<seconds> <peak KiB> <exit status> <cpu seconds>"
// With -o the command's standard output goes to FILE (created or emptied), as a shell's
// "> FILE" would send it.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    int first = 1;
    const char* outputName = nullptr;
    if (argc > 2 && std::strcmp(argv[1], "-o") == 0) {
        outputName = argv[2];
        first = 3;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: time-run [-o FILE] COMMAND ARGS...\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child < 0) {
        std::perror("fork");
        return 2;
    }
    if (child == 0) {
        if (outputName != nullptr) {
            const int fd = ::open(outputName, O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || ::dup2(fd, STDOUT_FILENO) < 0) _exit(127);
            ::close(fd);
        }
        ::execvp(argv[first], argv + first);
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (::wait4(child, &status, 0, &usage) < 0) {
        std::perror("wait4");
        return 2;
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    std::printf("%.6f %ld %d %.6f\n", elapsed.count(), usage.ru_maxrss, code, cpu);
    return 0;
}
