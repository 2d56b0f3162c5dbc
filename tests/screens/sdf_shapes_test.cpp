/*
 * Checks the signed distance functions for simple shapes, and the steps that turn a distance into
 * pixels: coverage, conversion to a byte, painting a bitmap and laying one colour over another.
 * Distances come from a table of named cases run by one parameterised test, the rest from small
 * direct tests with values that can be worked out by hand.
 */
#include "screens/sdf_shapes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace huebook::art;

struct DistanceCase {
    std::string what;
    // A closure, because the shape functions take different arguments; it is called only in the
    // test body.
    std::function<float()> distance;
    float expected;
};

// GoogleTest finds this by argument lookup, so it must stay in the same namespace as the struct. A
// failure then shows the case's name.
void PrintTo(const DistanceCase& c, std::ostream* out) {
    *out << c.what;
}

class SdfShapesTest : public ::testing::TestWithParam<DistanceCase> {};

TEST_P(SdfShapesTest, MeasuresPixelsFromTheEdgeNegativeInside) {
    EXPECT_NEAR(GetParam().distance(), GetParam().expected, 1e-4f);
}

// Strokes, rings and arcs take a full width, half of it on each side of the line. A ring of radius
// 10 and width 4 covers 8 to 12, so its hole's centre is 8 away. For the rounded corner, the
// corner circle's centre is (8, 3), and (11, 6) lies 3 off on both axes, giving 3 * 1.414 - 2.
// Past the stroke's end, (13, 4) is 5 from (10, 0), less 1 for half the width.
INSTANTIATE_TEST_SUITE_P(
    Shapes, SdfShapesTest,
    ::testing::Values(
        DistanceCase{"circle centre", [] { return circleDistance(3, 4, 3, 4, 5); }, -5.0f},
        DistanceCase{"beyond a circle", [] { return circleDistance(6, 8, 0, 0, 4); }, 6.0f},
        DistanceCase{"ring middle", [] { return ringDistance(10, 0, 0, 0, 10, 4); }, -2.0f},
        DistanceCase{"ring hole", [] { return ringDistance(0, 0, 0, 0, 10, 4); }, 8.0f},
        DistanceCase{"arc inside its angles",
                     [] { return arcDistance(0, 10, 0, 0, 10, 2, 0.5f, 2.5f); }, -1.0f},
        DistanceCase{"arc past its end, from the round end",
                     [] { return arcDistance(10, -3, 0, 0, 10, 2, 0.0f, 3.0f); }, 2.0f},
        DistanceCase{"box side", [] { return boxDistance(14, 0, 0, 0, 10, 5, 2); }, 4.0f},
        DistanceCase{"box centre", [] { return boxDistance(0, 0, 0, 0, 10, 5, 2); }, -5.0f},
        DistanceCase{"past a rounded corner", [] { return boxDistance(11, 6, 0, 0, 10, 5, 2); },
                     3.0f * 1.4142135f - 2.0f},
        DistanceCase{"pixel centre of an image's box",
                     [] { return roundedBoxDistance(0, 4, 10, 10, 5, 5, 0); }, -0.5f},
        DistanceCase{"beside a stroke", [] { return segmentDistance(5, 3, 0, 0, 10, 0, 2); }, 2.0f},
        DistanceCase{"past a stroke's round end",
                     [] { return segmentDistance(13, 4, 0, 0, 10, 0, 2); }, 4.0f}));

TEST(SdfShapes, CoverageRampsAcrossOnePixelAtTheEdge) {
    EXPECT_EQ(coverage(-3.0f), 1.0f);
    EXPECT_EQ(coverage(-0.5f), 1.0f);
    EXPECT_EQ(coverage(0.0f), 0.5f);
    EXPECT_EQ(coverage(0.5f), 0.0f);
    EXPECT_EQ(coverage(3.0f), 0.0f);
    // Half of 255 is 127.5, which rounds up to 128; values outside 0 to 1 are clamped.
    EXPECT_EQ(toByte(coverage(0.0f)), 128);
    EXPECT_EQ(toByte(2.0f), 255);
    EXPECT_EQ(toByte(-1.0f), 0);
}

TEST(SdfShapes, PaintsWhiteWithTheCoverageAsAlphaAtEachPixelCentre) {
    const engine::gfx::Bitmap bitmap =
        paintCoverage(2, 1, [](float x, float y) { return x == 0.5f && y == 0.5f ? 1.0f : 0.25f; });
    ASSERT_EQ(bitmap.width, 2);
    EXPECT_EQ(bitmap.at(0, 0).a, 255);
    // The second pixel is sampled at (1.5, 0.5) and gets 0.25, and 0.25 * 255 = 63.75 rounds to
    // 64.
    EXPECT_EQ(bitmap.at(1, 0).a, 64);
    EXPECT_EQ(bitmap.at(1, 0).r, 255);
}

TEST(SdfShapes, LaysAColourOverByCoverageKeepingTheStrongerAlpha) {
    const engine::gfx::Rgba8 mixed = over({0, 0, 0, 200}, {255, 255, 255, 255}, 0.5f);
    EXPECT_EQ(mixed.r, 128);
    // Coverage 0.5 of an opaque colour is worth 128, less than the 200 already there, so 200
    // stays. Over a transparent pixel the 128 wins.
    EXPECT_EQ(mixed.a, 200);
    EXPECT_EQ(over({0, 0, 0, 0}, {255, 0, 0, 255}, 0.5f).a, 128);
}

}  // namespace
