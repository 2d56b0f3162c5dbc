#pragma once

#include <cstdint>
#include <vector>

#include "model/picture_data.h"
#include "synthetic_picture.h"

// Helpers shared by the randomized equivalence tests.
namespace huebook::test {

using synthetic::Random;

// A picture with the same colours, regions and runs; the lookup index is left to be rebuilt.
inline PictureData copyOf(const PictureData& picture) {
    PictureData copy;
    copy.Width = picture.Width;
    copy.Height = picture.Height;
    copy.ColorDatas = picture.ColorDatas;
    copy.indexRegions();
    return copy;
}

// A column that is often near one of the row's ends, where the widening and the lookups have
// their special cases, and otherwise close to the others so that runs overlap.
inline std::int32_t randomColumn(Random& random) {
    static constexpr std::int32_t kEdges[] = {0, 1, 2, 2045, 2046, 2047};
    switch (random.below(5)) {
        case 0:
            return kEdges[random.below(6)];
        case 1:
            return kRangePitch - 1 - random.below(48);
        case 2:
            return random.below(kRangePitch);
        default:
            return random.below(48);
    }
}

// A run on row y: empty now and then, reaching the row end now and then.
inline Range randomRun(Random& random, std::int32_t y) {
    const std::int32_t x0 = randomColumn(random);
    std::int32_t x1 = x0 + (random.below(10) == 0 ? 0 : random.below(40));
    if (x1 > kRangePitch || random.below(8) == 0) {
        x1 = kRangePitch;
    }
    return Range(y * kRangePitch + x0, y * kRangePitch + x1);
}

}  // namespace huebook::test
