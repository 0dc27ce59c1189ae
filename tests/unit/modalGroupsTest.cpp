/*
 * Checks `sortGCode`, which takes a G code as a whole number of tenths (G54.1 is 541, G1 is 10),
 * files it into a `ModalGroups`, and returns a `CodeSort` telling whether it displaced another
 * code in the same group, joined its group, lies outside the groups, or is unknown. The first test
 * feeds each row's codes into fresh groups and compares only the last result; the second feeds one
 * sequence and reads back the named fields and flags.
 */
#include "gcode/modalGroups.h"

#include <gtest/gtest.h>

namespace {

// Each row sorts its codes, in tenths, into fresh groups; `last` is what the last code did.
TEST(SortGCode, PutsEachCodeInItsGroup) {
    struct Row {
        std::initializer_list<int> codes;
        CodeSort last;
        const char* why;
    };
    const Row rows[] = {
        {{0, 10}, CodeSort::Replaced, "G0 G1: one motion group, the last counts"},
        {{10, 10}, CodeSort::Grouped, "the same code twice replaces nothing"},
        {{0, 800}, CodeSort::Grouped, "G80 beside G0 is a flag, not a second motion code"},
        {{540, 541}, CodeSort::Replaced, "G54.1 is a work system like G54"},
        {{830}, CodeSort::Grouped, "a drilling cycle is a motion code"},
        {{900, 901},
         CodeSort::Grouped,
         "G90.1 sets the arc-centre mode, not the distance mode G90"},
        {{920, 921}, CodeSort::Grouped, "G92.1 is a flag beside G92"},
        {{400, 420}, CodeSort::Replaced, "G40 and G42: one cutter compensation group"},
        {{650}, CodeSort::Outside, "a macro call is left to the caller"},
        {{591, 540}, CodeSort::Replaced, "G59.1 is a work system like G54"},
        {{50}, CodeSort::Unknown, "G5"},
        {{542}, CodeSort::Unknown, "G54.2"},
        {{-1}, CodeSort::Unknown, "a number that is not whole tenths"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        ModalGroups groups;
        // Every row has at least one code, so this starting value is always overwritten.
        CodeSort last = CodeSort::Unknown;
        for (int code : row.codes)
            last = sortGCode(code, groups);
        EXPECT_EQ(last, row.last);
    }
}

TEST(SortGCode, FillsTheNamedGroups) {
    ModalGroups groups;
    // G28 fills the axis group, G53 sets the machine-coordinates flag and G4 sets the dwell flag;
    // neither G80 nor G92.1 is among the codes, so their flags stay false.
    for (int code : {10, 180, 200, 430, 541, 910, 990, 280, 530, 40})
        sortGCode(code, groups);
    EXPECT_EQ(groups.motion, GCode::G1);
    EXPECT_EQ(groups.plane, GCode::G18);
    EXPECT_EQ(groups.units, GCode::G20);
    EXPECT_EQ(groups.length, GCode::G43);
    EXPECT_EQ(groups.workSystem, GCode::G54_1);
    EXPECT_EQ(groups.distance, GCode::G91);
    EXPECT_EQ(groups.retract, GCode::G99);
    EXPECT_EQ(groups.axisUser, GCode::G28);
    EXPECT_TRUE(groups.machineCoordinates);
    EXPECT_TRUE(groups.dwell);
    EXPECT_FALSE(groups.cancelCycle);
    EXPECT_FALSE(groups.clearShift);
}

}  // namespace
