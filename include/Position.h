#pragma once

#include <array>

// The axes a program moves, in the order the conversion keeps them: the linear X, Y and Z, the
// rotary A, B and C (in degrees), and the linear U, V and W.
inline constexpr int kAxisCount = 9;
inline constexpr char kAxisLetters[kAxisCount] = {'X', 'Y', 'Z', 'A', 'B', 'C', 'U', 'V', 'W'};

// The index of each upper-case axis letter in kAxisLetters, -1 for every other character: one
// load in the conversion's inner loop.
inline constexpr std::array<signed char, 256> kAxisIndexes = [] {
    std::array<signed char, 256> indexes{};
    indexes.fill(-1);
    for (int i = 0; i < kAxisCount; ++i)
        indexes[static_cast<unsigned char>(kAxisLetters[i])] = static_cast<signed char>(i);
    return indexes;
}();

// The index of an upper-case axis letter in kAxisLetters; -1 for any other character.
constexpr int axisIndexOf(char letter) {
    return kAxisIndexes[static_cast<unsigned char>(letter)];
}

// A point in the program's coordinates, in the input's units (degrees on A, B and C).
struct Position {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double a = 0.0;
    double b = 0.0;
    double c = 0.0;
    double u = 0.0;
    double v = 0.0;
    double w = 0.0;

    double& axis(char letter) { return axis(axisIndexOf(letter)); }
    double& axis(int index) { return this->*kMembers[index]; }

private:
    static constexpr double Position::*kMembers[kAxisCount] = {
        &Position::x, &Position::y, &Position::z, &Position::a, &Position::b,
        &Position::c, &Position::u, &Position::v, &Position::w};
};
