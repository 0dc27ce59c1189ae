/*
 * Console input and output over C streams. Prompts are flushed before anything is read, and each
 * answer is one token, so several answers may come on a single line.
 */
#include "frontend/console.h"

#include <cstdio>

namespace {

// The six characters isspace accepts in the C locale, without depending on the locale.
bool isWhiteSpace(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

void holdStandardStreams() {
    // Each open takes the lowest free descriptor: a closed 0, 1 or 2 first, else one above them.
    for (int i = 0; i < 3; ++i)
        std::fopen("/dev/null", "r+");
}

void showText(Console& console, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), console.out);
    std::fflush(console.out);
}

std::optional<std::string> readToken(Console& console) {
    int c = std::getc(console.in);
    while (c != EOF && isWhiteSpace(c))
        c = std::getc(console.in);
    if (c == EOF) return std::nullopt;
    std::string token;
    while (c != EOF && !isWhiteSpace(c)) {
        token.push_back(static_cast<char>(c));
        c = std::getc(console.in);
    }
    // The delimiter is pushed back so the rest of the line stays with it; the next readToken skips
    // it.
    if (c != EOF) std::ungetc(c, console.in);
    return token;
}
