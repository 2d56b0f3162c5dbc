#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/geometry.h"
#include "model/picture_data_index.h"

namespace huebook {

class BinaryReader;
class BinaryWriter;
struct PictureReadResult;

// Row pitch of every run's linear pixel index (index = y * kRangePitch + x); also the only
// picture width a level file may have.
inline constexpr std::int32_t kRangePitch = 2048;

// One horizontal run of a region's pixels: linear indices [Start, End) within one row.
struct Range {
    std::int32_t Start = 0;
    std::int32_t End = 0;
    // Working values of the load-time widening; 0 means unset.
    std::int32_t NextStart = 0;
    std::int32_t NextEnd = 0;
    // The widening has already moved this end.
    bool expandedStart = false;
    bool expandedEnd = false;

    Range() = default;
    Range(std::int32_t start, std::int32_t end) : Start(start), End(end) {}

    std::int32_t Length() const { return End - Start; }
    // Middle index, rounded toward zero.
    std::int32_t Mid() const;
    bool Contains(std::int32_t i) const { return Start <= i && i < End; }
    // Runs are equal when Start and End match; the working values are ignored.
    bool Equals(const Range& other) const { return Start == other.Start && End == other.End; }
    bool operator==(const Range& other) const { return Equals(other); }
    // Orders by Start: 1, -1 or 0.
    int CompareTo(const Range& other) const;
    // Moves the chosen ends outwards by up to value pixels (an end just short of the row's last
    // column may stay), never out of the run's own row of maxWidth pixels.
    void Expand2(std::int32_t value, std::int32_t maxWidth, bool expandStart, bool expandEnd);

    // Reads Start and End; on a short read the reader records the failure.
    static Range Deserialize(BinaryReader& reader);
    void Serialize(BinaryWriter& writer) const;
};

// One numbered area of a picture, filled with one palette colour.
struct Region {
    Rect Bounds;
    std::vector<Range> Ranges;
    // Centre and size of the number label, in pixels.
    Vector2 NumberPosition;
    std::int32_t NumberSize = 0;
    // Palette index, position within the colour, and position in PictureData::AllRegions;
    // derived on load, and what progress records store (GlobalIndex).
    std::int32_t ColorIndex = 0;
    std::int32_t Index = 0;
    bool IsColored = false;
    std::int32_t GlobalIndex = 0;
    // Working value of the label placement.
    Rect MaxRect;

    // True when a run of the region holds linear index i.
    bool Contains(std::int32_t i) const;
    // Orders by the Start of the first run; a region without runs comes first.
    int CompareTo(const Region& other) const;

    // Authoring: recomputes Bounds from the runs, then places the label. Returns false when a
    // run spans more than one row; the label then comes from the cells that fit.
    [[nodiscard]] bool CalibrateBounds(std::int32_t lineWidth, std::int32_t lineHeight);
    // Authoring: puts the label in the most square rectangle inside the region, on a grid of
    // regionWidth x regionHeight cells at (regionX, regionY). Returns false when a run does
    // not lie inside the grid; its cells outside are ignored.
    [[nodiscard]] bool FindNumberPosition(std::int32_t lineWidth, std::int32_t regionX,
                                          std::int32_t regionY, std::int32_t regionWidth,
                                          std::int32_t regionHeight);

    // Reads one region record as stored; the runs are not checked against any picture.
    static Region Deserialize(BinaryReader& reader);
    void Serialize(BinaryWriter& writer) const;
};

// One palette colour and the regions painted with it.
struct ColorData {
    Color32 Color;
    std::vector<Region> Regions;

    // True when every region is coloured (also for a colour without regions).
    bool IsCompletelyColored() const;
    void Serialize(BinaryWriter& writer) const;
};

// The geometry of one picture. AllRegions points into ColorDatas, so the picture cannot be
// copied; moving keeps the pointers valid. Lookups return regions owned by the picture and go
// through an index of the regions' Bounds and Ranges, built by the first lookup; ExpandRanges
// and indexRegions() (the last step of loading) drop it and the next lookup rebuilds it. Debug
// builds check every answer against a scan of all regions, so a change without indexRegions() is
// caught there.
struct PictureData {
    std::int32_t Width = kRangePitch;
    std::int32_t Height = 0;
    std::vector<ColorData> ColorDatas;
    std::vector<Region*> AllRegions;

    PictureData() = default;
    PictureData(const PictureData&) = delete;
    PictureData& operator=(const PictureData&) = delete;
    PictureData(PictureData&&) noexcept = default;
    PictureData& operator=(PictureData&&) noexcept = default;

    // Rebuilds AllRegions and every ColorIndex, Index and GlobalIndex from ColorDatas, and drops
    // the lookup index; call it after building or changing a picture's regions in memory
    // (their number, Bounds or Ranges).
    void indexRegions();

    // Reads a level file, derives the indices and widens the runs. Never throws; on bad input
    // the result holds no picture and says what is wrong and where.
    static PictureReadResult Deserialize(BinaryReader& reader);
    // Writes the level file layout (runs as they are now, so widened ones stay widened).
    void Serialize(BinaryWriter& writer) const;

    // The region under pixel (x, y), any colour: the only region whose Bounds hold the point,
    // else the first of those whose runs hold the pixel; null when none.
    Region* GetRegion(std::int32_t x, std::int32_t y);
    // The first region of colour colorIndex whose runs hold pixel (x, y); Bounds are not
    // looked at, and a column outside the picture matches nothing. colorIndex must be a valid
    // palette index.
    Region* GetRegion(std::int32_t x, std::int32_t y, std::int32_t colorIndex);
    // Every region whose Bounds overlap rect (strictly), in AllRegions order.
    std::vector<Region*> GetAllRegionsInArea(const Rect& rect);
    // A new list of every region, in AllRegions order.
    std::vector<Region*> GetAllRegions();

    // True when the runs lie in adjacent rows of lineWidth pixels and overlap in columns.
    static bool IsConnected(const Range& a, const Range& b, std::int32_t lineWidth);
    // The load-time widening that closes the gaps along the outlines (Deserialize widens each
    // region as it reads it, to the same result); the next lookup builds a fresh index. Expects
    // every run to lie in one row of the picture, as Deserialize checks; runs then stay in their
    // rows.
    static void ExpandRanges(PictureData& picture);

    // Whether the lookup index is built (loading leaves it to the first lookup).
    bool lookupIndexBuilt() const { return regionIndex_.isBuilt(); }

private:
    // The lookup index, built first if indexRegions() dropped it or the regions were renumbered.
    const RegionIndex& lookupIndex();

    RegionIndex regionIndex_;
};

// Outcome of reading a level file: the picture, or why there is none.
struct [[nodiscard]] PictureReadResult {
    std::optional<PictureData> picture;
    std::string error;

    bool ok() const { return picture.has_value(); }
};

}  // namespace huebook
