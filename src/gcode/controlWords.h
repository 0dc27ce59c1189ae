#pragma once

#include <string>
#include <string_view>

#include "gcode/BlockWords.h"

// Reads one line of a program into its words, as a control reads it:
//   "n3020 g0 x+0.0 y-0.25"   -> N, G0, X 0, Y -0.25 (N and O numbers are read and left aside)
//   "G 0 1 X 1 0 . 5 (CUT)"   -> G1, X 10.5
//   "/G0 X1. ; end"           -> G0, X1 (block delete is off, so a "/" block runs)
//   "%" or "(ONLY TEXT)"      -> no words ("%" is marked as a percent line)
// With `decimalPoint`, an X, Y, Z, I, J, K, R, Q, A, B, C, U, V or W number without a point counts
// in thousandths
// ("X12500" -> 12.5). `firstLine` lets a UTF-8 byte-order mark pass. `scratch` holds a number
// that has blanks inside it.
void readBlockWords(std::string_view line, bool decimalPoint, bool firstLine, BlockWords& words,
                    std::string& scratch);

// Whether a converter that reads upper-case words only must see this G code: a code that changes
// how coordinates are meant (G90, G91, G92, G52, G10, G28, G30, G53 to G59).
bool isConverterCode(int tenths);
