#include "game/tap_rule.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/picture_data.h"
#include "picture_builders.h"

namespace huebook {
namespace {

using Kind = TapOutcome::Kind;

// Four rows of one strip: A (colour 0) at columns 0..3, B (colour 1) at 6..9,
// C (colour 0) at 11..12, D (colour 1) at 20..29; columns between are outline.
PictureData strip() {
    auto box = [](std::int32_t x0, std::int32_t x1) {
        std::vector<Range> runs;
        for (std::int32_t y = 0; y < 4; ++y)
            runs.push_back(test::run(y, x0, x1));
        return test::region({float(x0), 0, float(x1 - x0), 4}, runs);
    };
    return test::picture(4, {test::color({200, 0, 0, 255}, {box(0, 4), box(11, 13)}),
                             test::color({0, 0, 200, 255}, {box(6, 10), box(20, 30)})});
}

TEST(TapRule, ATapColoursTheNearestRegionOfTheSelectedColourOrCuesAWrongColour) {
    constexpr int kA = 0, kC = 1, kB = 2, kNone = -1;
    struct Case {
        const char* name;
        std::int32_t x, c;
        std::vector<int> colouredFirst;
        Kind kind;
        int region;  // global index, or kNone
    };
    const Case cases[] = {
        {"on A", 1, 2, {}, Kind::Feedback, kA},
        {"on the outline beside A", 5, 2, {}, Kind::ColorNear, kA},
        {"on B, nothing red in reach", 7, 2, {}, Kind::WrongColor, kB},
        {"on B, C in reach", 9, 3, {}, Kind::ColorNear, kC},
        // From column 8, A (at 3) comes first in a scan from the left; C (at 11) is nearer.
        {"on B, the nearer of A and C", 8, 5, {}, Kind::ColorNear, kC},
        {"on B, C coloured: A", 8, 5, {kC}, Kind::ColorNear, kA},
        {"on a coloured B, nothing red in reach", 7, 2, {kB}, Kind::Nothing, kNone},
        {"outside every region", 40, 4, {}, Kind::Nothing, kNone},
    };
    for (const Case& k : cases) {
        PictureData picture = strip();
        for (int index : k.colouredFirst)
            picture.AllRegions[static_cast<std::size_t>(index)]->IsColored = true;
        const TapOutcome outcome = plainTapOutcome(picture, k.x, 1, 0, {k.c, 1});
        EXPECT_EQ(outcome.kind, k.kind) << k.name;
        EXPECT_EQ(outcome.region ? outcome.region->GlobalIndex : kNone, k.region) << k.name;
    }
}

}  // namespace
}  // namespace huebook
