#pragma once

// A point in the program's coordinates, in the input's units.
struct Position {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    double& axis(char letter) { return letter == 'X' ? x : letter == 'Y' ? y : z; }
    double& axis(int index) { return index == 0 ? x : index == 1 ? y : z; }
};
