#include "model/picture_import.h"

#include <algorithm>

#include "model/picture_assembly.h"
#include "model/picture_data.h"

namespace huebook::authoring {
namespace {

// The page every picture is drawn on, and the white border around the art.
constexpr int kPageSize = kRangePitch;
constexpr int kPageMargin = 64;

struct DetailLevel {
    int maxColors;
    int minNumberSize;
    double mergeDistance;
};
// From a few large regions in few colours to the library's richest pictures.
constexpr DetailLevel kDetailLevels[] = {
    {8, 24, 18.0}, {12, 20, 12.0}, {18, 16, 8.0}, {24, 14, 6.0}, {30, 12, 4.0},
};

}  // namespace

SegmentationSettings importSettings(int detail) {
    const DetailLevel& level =
        kDetailLevels[std::clamp(detail, kFewestDetail, kMostDetail) - kFewestDetail];
    // As the library's pictures are made: strokes up to 31 pixels wide are lines, palette
    // colours a player can tell apart.
    SegmentationSettings settings;
    settings.maxColors = level.maxColors;
    settings.minNumberSize = level.minNumberSize;
    settings.mergeDistance = level.mergeDistance;
    settings.thickDarkRadius = 15;
    settings.minColorDistance = 6.0;
    settings.maxShadesPerHue = 5;
    return settings;
}

ImportedPicture importPicture(const std::filesystem::path& file, int detail,
                              const std::function<void(float)>& progress,
                              const std::function<bool()>& cancelled, const ImageLimits& limits) {
    auto report = [&](float done) {
        if (progress)
            progress(done);
    };
    auto stop = [&] { return cancelled && cancelled(); };
    ImportedPicture out;
    report(0.0f);
    ImageResult page = readImageOnWhite(file, kPageSize, kPageMargin, limits);
    if (!page.ok()) {
        out.error = page.error;
        return out;
    }
    report(0.2f);
    // An image with more than a picture can hold (too many regions of one colour, regions too
    // small for a number) is tried again at the next level down.
    detail = std::clamp(detail, kFewestDetail, kMostDetail);
    for (int level = detail; level >= kFewestDetail; --level) {
        if (stop()) {
            out.error = "cancelled";
            return out;
        }
        const SegmentationSettings settings = importSettings(level);
        Segmentation segmentation = segment(page.image, settings);
        report(0.2f + 0.7f * static_cast<float>(detail - level + 1) / detail);
        AssembledPicture picture = assemblePicture(segmentation, settings.minNumberSize);
        if (!picture.error.empty()) {
            out.error = "the image holds more detail than a picture can: " + picture.error;
            continue;
        }
        out.error.clear();
        out.levelFile = gzipBytes(picture.levelFile);
        out.lineImage = std::move(picture.lineImage);
        out.coloredThumbnail = std::move(picture.coloredThumbnail);
        out.lineThumbnail = std::move(picture.lineThumbnail);
        out.colors = picture.colors;
        out.regions = picture.regions;
        out.detail = level;
        report(1.0f);
        return out;
    }
    return out;
}

}  // namespace huebook::authoring
