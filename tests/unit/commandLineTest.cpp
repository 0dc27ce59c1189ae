/*
 * Checks scanCheckOptions by giving it argument lists as a shell would and looking at what it
 * reports. The scan helper puts a program name in front of each list, calls the scanner once and
 * gathers its verdict, the options it filled in and its error text. Accepted rows check the
 * decimal-point rule, the start position and the tolerance. Rejected rows must fail and leave a
 * message. A lone -h must succeed and set help.
 */
#include "check/commandLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One call's verdict, with the options and the error text that the scanner wrote through its
// reference parameters.
struct Scanned {
    bool ok = false;
    CheckOptions options;
    std::string error;
};

Scanned scan(std::vector<const char*> arguments) {
    // The scanner takes argc and argv as main gets them, so element 0 is the program's own name;
    // adding it here keeps each row to the words a user types.
    arguments.insert(arguments.begin(), "kovren-check");
    Scanned result;
    result.ok = scanCheckOptions(static_cast<int>(arguments.size()), arguments.data(),
                                 result.options, result.error);
    return result;
}

TEST(ScanCheckOptions, TakesTheConvertersUnitRuleAndOptionsInAnyOrder) {
    struct Row {
        std::vector<const char*> arguments;
        bool decimalPoint;
        Vec3 start;
        double tolerance;
        const char* why;
    };
    // In the -d row, the start "0,0,100" has no point, so it is read in thousandths: 100 gives
    // 0.1. In the third row, "0,0,100." has a point and stays 100.
    const Row rows[] = {
        {{"a.nc", "b.nc"}, false, {0, 0, 0}, 0.001, "numbers as written, start 0,0,0"},
        {{"a.nc", "b.nc", "-d", "-s", "0,0,100"},
         true,
         {0, 0, 0.1},
         0.001,
         "-d: a start value without a point is in thousandths"},
        {{"-s", "0,0,100.", "a.nc", "-n", "b.nc"}, false, {0, 0, 100}, 0.001, "any order"},
        {{"a.nc", "b.nc", "-n", "-d"}, true, {0, 0, 0}, 0.001, "-d wins over -n"},
        {{"a.nc", "b.nc", "--tolerance", "0.01", "-s", "-5,2.5,1e1"},
         false,
         {-5, 2.5, 10},
         0.01,
         "negative start values and exponents"},
        {{"--", "-a.nc", "b.nc"}, false, {0, 0, 0}, 0.001, "-- lets a name begin with -"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        const Scanned result = scan(row.arguments);
        // ASSERT_TRUE leaves the whole test on failure, so the rows after a rejected one are not
        // checked. The scanner's message is printed.
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(result.options.decimalPoint, row.decimalPoint);
        EXPECT_EQ(result.options.start, row.start);
        // The doubles are compared exactly, so the scanned tolerance must be the very double that
        // the literal gives.
        EXPECT_EQ(result.options.tolerance, row.tolerance);
    }
}

TEST(ScanCheckOptions, RefusesWhatItCannotUse) {
    const std::vector<const char*> rows[] = {
        {"a.nc"},
        {"a.nc", "b.nc", "c.nc"},
        {"a.nc", "b.nc", "-x"},
        {"a.nc", "b.nc", "-s"},
        {"a.nc", "b.nc", "-s", "1,2"},
        {"a.nc", "b.nc", "--tolerance", "-1"},
        {"a.nc", "b.nc", "--tolerance", "0.01mm"},
        {"a.nc", "b.nc", "--tolerance", "nan"},
    };
    for (const auto& arguments : rows) {
        const Scanned result = scan(arguments);
        // The last argument is printed so that a failure shows which row was accepted.
        EXPECT_FALSE(result.ok) << arguments.back();
        EXPECT_FALSE(result.error.empty());
    }
}

TEST(ScanCheckOptions, HelpNeedsNoNames) {
    const Scanned result = scan({"-h"});
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.options.help);
}

}  // namespace
