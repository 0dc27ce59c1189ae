#include "coordinates/valueText.h"

#include <gtest/gtest.h>

TEST(ApplyUnitRule, Smoke) {
    EXPECT_EQ(applyUnitRule("12345", true), 12.345);
}
