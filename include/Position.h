#pragma once

// The axes a program moves, in the order the conversion keeps them: the linear X, Y and Z, the
// rotary A, B and C (in degrees), and the linear U, V and W.
inline constexpr int kAxisCount = 9;
inline constexpr char kAxisLetters[kAxisCount] = {'X', 'Y', 'Z', 'A', 'B', 'C', 'U', 'V', 'W'};

// The index of an upper-case axis letter in kAxisLetters; -1 for any other character.
constexpr int axisIndexOf(char letter) {
    switch (letter) {
        case 'X':
            return 0;
        case 'Y':
            return 1;
        case 'Z':
            return 2;
        case 'A':
            return 3;
        case 'B':
            return 4;
        case 'C':
            return 5;
        case 'U':
            return 6;
        case 'V':
            return 7;
        case 'W':
            return 8;
        default:
            return -1;
    }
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
    double& axis(int index) {
        switch (index) {
            case 0:
                return x;
            case 1:
                return y;
            case 2:
                return z;
            case 3:
                return a;
            case 4:
                return b;
            case 5:
                return c;
            case 6:
                return u;
            case 7:
                return v;
            default:
                return w;
        }
    }
};
