#include "frontend/console.h"

#include <cstdio>

namespace {

bool isWhiteSpace(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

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
    if (c != EOF) std::ungetc(c, console.in);
    return token;
}
