// The floor for any program that rewrites a file's line ends in user space: reads 1 MiB at a
// time, finds each LF with memchr and writes it as CR LF, in large writes.
//   crlf-copy IN OUT
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr std::size_t kChunk = 1 << 20;

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: crlf-copy IN OUT\n");
        return 2;
    }
    const int in = ::open(argv[1], O_RDONLY);
    const int out = ::open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0) {
        std::perror("crlf-copy");
        return 1;
    }
    const auto input = std::make_unique<char[]>(kChunk);
    const auto output = std::make_unique<char[]>(2 * kChunk);  // every byte could be a LF
    for (;;) {
        const ssize_t got = ::read(in, input.get(), kChunk);
        if (got < 0) return 1;
        if (got == 0) break;
        const char* p = input.get();
        const char* const end = p + got;
        char* o = output.get();
        while (p < end) {
            const char* feed = static_cast<const char*>(std::memchr(p, '\n', end - p));
            const char* stop = feed != nullptr ? feed : end;
            std::memcpy(o, p, stop - p);
            o += stop - p;
            if (feed == nullptr) break;
            *o++ = '\r';
            *o++ = '\n';
            p = feed + 1;
        }
        if (!writeAll(out, output.get(), o - output.get())) return 1;
    }
    return ::close(out) == 0 ? 0 : 1;
}
