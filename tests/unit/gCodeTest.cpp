#include "gcode/gCode.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "gcode/blockText.h"

TEST(ParseGCode, ReadsTheCodeByItsValue) {
    struct Row {
        std::string_view number;
        std::optional<GCode> code;
        const char* why;
    };
    const Row rows[] = {
        {"1", GCode::G1, "plain code"},
        {"01", GCode::G1, "a leading zero does not count"},
        {"0", GCode::G0, "zero is a code"},
        {"91.1", GCode::G91_1, "the decimal makes another code: G91.1 is not G91"},
        {"91.10", GCode::G91_1, "trailing decimal zeros do not count"},
        {"1.", GCode::G1, "a point without decimals is the whole number"},
        {"54.1", GCode::G54_1, "a decimal code of its own"},
        {"92.4", std::nullopt, "not a known decimal"},
        {"5", std::nullopt, "not a known code"},
        {"", std::nullopt, "no digits"},
        {".1", std::nullopt, "no whole part"},
        {"1A", std::nullopt, "a letter is not part of the number"},
        {"99999999999", std::nullopt, "too large to be a code, without overflow"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        EXPECT_EQ(parseGCode(r.number), r.code) << r.number;
    }
}

TEST(ParseGCode, GroupsTheCyclesAndWorkSystems) {
    EXPECT_TRUE(isCannedCycle(GCode::G73));
    EXPECT_TRUE(isCannedCycle(GCode::G89));
    EXPECT_FALSE(isCannedCycle(GCode::G80));
    EXPECT_TRUE(isWorkSystem(GCode::G59_3));
    EXPECT_TRUE(isWorkSystem(GCode::G54_1));
    EXPECT_FALSE(isWorkSystem(GCode::G53));
}

TEST(FindCodeEnd, StopsAtTheFirstSemicolonOutsideComments) {
    struct Row {
        std::string_view block;
        std::size_t end;
    };
    const Row rows[] = {
        {"G0 Z5. ; clear\n", 7}, {"X5. (a;b) Y2.\n", 14}, {"((a) ;\n", 5}, {"(a) (b;\n", 8},
        {"(a(b)c;)\n", 6},       {"(OPEN ;\n", 8},        {"; all\n", 0},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(findCodeEnd(r.block), r.end) << r.block;
    }
}
