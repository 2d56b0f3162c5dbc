/*
 * Turns a segmented image into a finished picture: the serialized level file, the line image, two
 * thumbnails and some counts. It collects each region's pixel runs, sorts the colours into a
 * palette, files the regions under their colours and finally draws the images. Failed checks
 * return early with error set, possibly after some counts have been filled in, so callers must
 * look at error first. The level file and images are produced only once the checks have passed.
 */
#include "model/picture_assembly.h"

#include <algorithm>
#include <limits>

#include "model/level_file.h"
#include "model/picture_data.h"

namespace huebook::authoring {
namespace {

// Grey of the line image; dark but not black, so lines read softer over colours.
constexpr std::uint8_t kLineGrey = 0x24;

}  // namespace

AssembledPicture assemblePicture(const Segmentation& seg, int minNumberSize) {
    AssembledPicture out;
    const int w = seg.width, h = seg.height;
    // Runs are stored as single offsets, row times kRangePitch plus x. With the width equal to the
    // pitch, such an offset counts every pixel without gaps between rows.
    if (w != kRangePitch) {
        out.error = "pictures must be " + std::to_string(kRangePitch) + " pixels wide";
        return out;
    }
    if (h <= 0 || h > kMaxPictureHeight) {
        out.error = "pictures must be 1 to " + std::to_string(kMaxPictureHeight) + " pixels tall";
        return out;
    }
    const int regionCount = static_cast<int>(seg.regionColor.size());
    // Runs of every region in picture order: rows from the bottom, left to right.
    std::vector<std::vector<Range>> runs(regionCount);
    for (int y = 0; y < h; ++y) {
        const std::int32_t* row = seg.pixelRegion.data() + static_cast<std::size_t>(y) * w;
        const std::int32_t base = pictureRowOf(y, h) * kRangePitch;
        // Each pass handles one run of equal values and jumps to its end. A row of 5 5 5 -1 5
        // gives region 5 the runs base+0 to base+3 and base+4 to base+5, the end being one past
        // the last pixel. Negative values belong to no region and leave no run.
        for (int x = 0; x < w;) {
            int end = x + 1;
            while (end < w && row[end] == row[x])
                ++end;
            if (row[x] >= 0)
                runs[row[x]].emplace_back(base + x, base + end);
            x = end;
        }
    }
    // Runs were gathered in image row order, while their offsets use picture rows. Sorting also
    // puts the lowest offset in front, which the ordering of the regions below depends on.
    for (auto& r : runs)
        std::sort(r.begin(), r.end(),
                  [](const Range& a, const Range& b) { return a.Start < b.Start; });

    std::vector<std::array<std::uint8_t, 3>> colors;
    for (const auto& c : seg.regionColor)
        if (std::find(colors.begin(), colors.end(), c) == colors.end())
            colors.push_back(c);
    // Darkest colour first. Equal lightness is settled by the colour components, so the palette
    // does not depend on the order of the regions.
    std::stable_sort(colors.begin(), colors.end(), [](const auto& a, const auto& b) {
        double la = lightnessOf(a), lb = lightnessOf(b);
        return la != lb ? la < lb : a < b;
    });
    if (colors.empty()) {
        out.error = "the picture has no region";
        return out;
    }
    if (colors.size() > static_cast<std::size_t>(kMaxColors)) {
        out.error = "more than " + std::to_string(kMaxColors) + " colours";
        return out;
    }
    PictureData picture;
    picture.Width = w;
    picture.Height = h;
    picture.ColorDatas.resize(colors.size());
    for (std::size_t k = 0; k < colors.size(); ++k)
        picture.ColorDatas[k].Color = {colors[k][0], colors[k][1], colors[k][2], 255};
    std::vector<int> order(regionCount);
    for (int r = 0; r < regionCount; ++r)
        order[r] = r;
    // Regions are ordered by their first pixel in picture order. Every region needs at least one
    // run here, since front() is undefined on an empty list. No two starts are equal because a
    // pixel has one region, so the order is unambiguous.
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return runs[a].front().Start < runs[b].front().Start; });
    out.smallestNumberSize = std::numeric_limits<int>::max();
    for (int r : order) {
        // The search succeeds for every region, as the palette was built from these same colours.
        auto k = static_cast<std::size_t>(
            std::find(colors.begin(), colors.end(), seg.regionColor[r]) - colors.begin());
        Region region;
        // Empties runs[r], which is why the regions had to be sorted beforehand.
        region.Ranges = std::move(runs[r]);
        if (!region.CalibrateBounds(w, h)) {
            out.error = "a region's runs do not fit its bounds";
            return out;
        }
        // Recorded before the check, so on failure the result still holds the size that was too
        // small.
        out.smallestNumberSize = std::min(out.smallestNumberSize, region.NumberSize);
        if (region.NumberSize < minNumberSize) {
            out.error =
                "a region's number size " + std::to_string(region.NumberSize) + " (bounds " +
                std::to_string(region.Bounds.x) + "," + std::to_string(region.Bounds.y) + " " +
                std::to_string(region.Bounds.width) + "x" + std::to_string(region.Bounds.height) +
                ", runs " + std::to_string(region.Ranges.size()) + ")" + " is below the minimum " +
                std::to_string(minNumberSize);
            return out;
        }
        if (lightnessOf(colors[k]) < kNearBlackLightness)
            ++out.nearBlackRegions;
        picture.ColorDatas[k].Regions.push_back(std::move(region));
    }
    for (const ColorData& c : picture.ColorDatas)
        out.largestColorRegions =
            std::max(out.largestColorRegions, static_cast<int>(c.Regions.size()));
    if (out.largestColorRegions > kMaxRegionsPerColor) {
        out.error = "a colour has more than " + std::to_string(kMaxRegionsPerColor) + " regions";
        return out;
    }
    picture.indexRegions();
    BinaryWriter writer;
    picture.Serialize(writer);
    out.levelFile = writer.bytes();
    out.colors = static_cast<int>(colors.size());
    out.regions = regionCount;

    out.lineImage = Image(w, h, 2);
    // The line image has two channels, grey and alpha, for drawing over a picture. These two are
    // opaque, with the lines already blended in, and serve only as sources for the thumbnails.
    Image colored(w, h, 3), line(w, h, 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::size_t i = static_cast<std::size_t>(y) * w + x;
            std::uint8_t alpha = seg.lineAlpha[i];
            std::uint8_t* l = out.lineImage.at(x, y);
            l[0] = alpha > 0 ? kLineGrey : 0;
            l[1] = alpha;
            std::int32_t region = seg.pixelRegion[i];
            for (int c = 0; c < 3; ++c) {
                // Pixels without a region are white beneath the line.
                int base = region >= 0 ? seg.regionColor[region][c] : 255;
                // Weighted average of colour and line grey: base 200 with alpha 128 gives (200 *
                // 127 + 36 * 128) / 255 = 117, rounded down. Alpha 0 returns the base and 255 the
                // line grey, so the result fits a byte.
                colored.at(x, y)[c] =
                    static_cast<std::uint8_t>((base * (255 - alpha) + kLineGrey * alpha) / 255);
                line.at(x, y)[c] =
                    static_cast<std::uint8_t>((255 * (255 - alpha) + kLineGrey * alpha) / 255);
            }
        }
    out.coloredThumbnail = downscale(colored, 4);
    out.lineThumbnail = downscale(line, 4);
    return out;
}

}  // namespace huebook::authoring
