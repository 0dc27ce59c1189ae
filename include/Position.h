#pragma once

// A point in the program's coordinates, in the input's units.
struct Position {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    double& axis(char letter) { return letter == 'X' ? x : letter == 'Y' ? y : z; }
    double& axis(int index) { return index == 0 ? x : index == 1 ? y : z; }
    // X, Y and Z by index 0, 1 and 2 (nothing else), without a test.
    double& operator[](unsigned index) {
        static constexpr double Position::*kAxes[] = {&Position::x, &Position::y, &Position::z};
        return this->*kAxes[index];
    }
};
