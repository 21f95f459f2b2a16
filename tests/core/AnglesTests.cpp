/*
 * Checks angle conversion and wrapping into the range from 0 up to 360 degrees, for floating-point
 * and integer arguments.
 */
#include "CorvaneCore/imaging/Angles.h"

#include <gtest/gtest.h>

#include <numbers>

namespace corvane {
namespace {

TEST(Angles, ConvertAndNormalizeInTheArgumentsType)
{
    EXPECT_DOUBLE_EQ(degreesToRadians(180.0), std::numbers::pi);
    EXPECT_DOUBLE_EQ(radiansToDegrees(std::numbers::pi / 2), 90.0);
    EXPECT_FLOAT_EQ(degreesToRadians(90.0f), std::numbers::pi_v<float> / 2);
    EXPECT_DOUBLE_EQ(gradiansToDegrees(100.0), 90.0);
    // In integers the order counts: 100 * 9 / 10 is 90, but 9 / 10 taken first would be 0.
    EXPECT_EQ(gradiansToDegrees(100), 90);
    EXPECT_DOUBLE_EQ(turnsToDegrees(0.5), 180.0);
    EXPECT_EQ(turnsToDegrees(2), 720);
    EXPECT_DOUBLE_EQ(normalizedDegrees(-30.0), 330.0);
    EXPECT_DOUBLE_EQ(normalizedDegrees(725.5), 5.5);
    EXPECT_DOUBLE_EQ(normalizedDegrees(-360.0), 0.0);
    EXPECT_EQ(normalizedDegrees(-720), 0);
    // The % operator keeps the sign, so -30 % 360 is -30 and takes another 360 to reach 330.
    EXPECT_EQ(normalizedDegrees(-30), 330);
    EXPECT_EQ(normalizedDegrees(370), 10);
}

} // namespace
} // namespace corvane
