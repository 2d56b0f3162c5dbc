#pragma once
// Turns a segmentation into the files of one picture: the level file, the line image and the
// two thumbnails.

#include <cstdint>
#include <string>
#include <vector>

#include "model/image_io.h"
#include "model/segmentation.h"

namespace huebook::authoring {

// Row of the picture (0 at the bottom, as the level file counts) of a raster row (0 at the
// top). The only place where the two row orders meet.
constexpr int pictureRowOf(int rasterRow, int height) {
    return height - 1 - rasterRow;
}

// The files of one picture and its figures.
struct AssembledPicture {
    // The raw level file.
    std::vector<std::uint8_t> levelFile;
    // Outline, dark on transparency (grey + alpha), top row = top of the picture.
    Image lineImage;
    // The finished picture and the uncoloured line art, RGB, a quarter of the size.
    Image coloredThumbnail;
    Image lineThumbnail;
    int colors = 0;
    int regions = 0;
    int smallestNumberSize = 0;
    int largestColorRegions = 0;
    int nearBlackRegions = 0;
    // Empty when the picture is sound; else why it cannot ship.
    std::string error;
};

// Builds the picture: palette sorted dark to light, regions of a colour in the order of their
// first run, Bounds and labels from Region::CalibrateBounds. Fails (error set) when a region's
// NumberSize comes out below minNumberSize, when there are more than 255 colours or 256
// regions of one colour, or when the picture has no region.
AssembledPicture assemblePicture(const Segmentation& segmentation, int minNumberSize);

}  // namespace huebook::authoring
