#pragma once
// Turns a player's own image (PNG, JPEG or SVG line art) into a picture to colour, the way the
// picture builder makes the library's: placed on the picture's square page, cut into regions,
// assembled into the level file, its line image and thumbnails. Plain C++; runs on any thread.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "model/image_io.h"
#include "model/segmentation.h"

namespace huebook::authoring {

// The detail a player chooses: fewer colours and larger regions at 1, more of both at 5.
inline constexpr int kFewestDetail = 1;
inline constexpr int kMostDetail = 5;
inline constexpr int kDefaultDetail = 3;

struct ImportedPicture {
    // The level file, gzip, as pictures travel.
    std::vector<std::uint8_t> levelFile;
    // Outline, dark on transparency; the finished and the uncoloured thumbnails, RGB.
    Image lineImage, coloredThumbnail, lineThumbnail;
    int colors = 0;
    int regions = 0;
    // The detail the picture was made at: lower than asked when the image held more than a
    // picture can (then the next level down was tried).
    int detail = kDefaultDetail;
    // Empty when the picture was made; else, in plain words, why not.
    std::string error;
    bool ok() const { return error.empty(); }
};

// The builder's settings for a detail level (clamped into range).
SegmentationSettings importSettings(int detail);

// Reads the file within the limits and makes the picture. progress (0..1) is called from the
// calling thread as the work goes on; cancelled, when set and true, ends the work early with an
// error.
ImportedPicture importPicture(const std::filesystem::path& file, int detail,
                              const std::function<void(float)>& progress = {},
                              const std::function<bool()>& cancelled = {},
                              const ImageLimits& limits = {});

}  // namespace huebook::authoring
