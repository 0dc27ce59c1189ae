#pragma once

#include <array>
#include <string>

// The converter's and the checker's headers each name a type Plane, so no file includes both: a
// test that runs conversions on the virtual control converts through this.

struct TextConversion {
    bool ok = false;
    std::string output;  // the converted program, or the console's messages when it failed
};

// Converts `program` in memory as "kovren IN OUT -d|-n -s x,y,z" would.
TextConversion convertText(const std::string& program, bool decimalPoint,
                           const std::array<std::string, 3>& start);
