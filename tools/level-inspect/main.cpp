// level-inspect: prints what a level file holds, as JSON, so a maker can check
// a picture before shipping it.
//
//   level-inspect FILE [--runs] [--at X,Y]
//
// FILE may be raw or gzip-compressed (as downloads are). Prints width, height,
// the colours, and per region its colour index, index, global index, bounds,
// run count, number position and number size; --runs adds every run after
// the load-time widening; --at X,Y adds the region the game finds under that
// pixel (any colour), or null. Exit status 1 when the file cannot be read.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "model/gzip.h"
#include "model/level_file.h"
#include "model/picture_data.h"

namespace {

using huebook::PictureData;
using huebook::Region;
using nlohmann::ordered_json;

// The game's own bound: no picture within the level file's limits unpacks to more.
constexpr std::size_t kMaxBytes = huebook::kMaxLevelFileBytes;

std::optional<std::vector<std::uint8_t>> readFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

ordered_json rect(const huebook::Rect& r) {
    return {{"x", r.x}, {"y", r.y}, {"width", r.width}, {"height", r.height}};
}

ordered_json regionJson(const Region& region, bool withRuns) {
    ordered_json out = {
        {"colorIndex", region.ColorIndex},
        {"index", region.Index},
        {"globalIndex", region.GlobalIndex},
        {"bounds", rect(region.Bounds)},
        {"runCount", region.Ranges.size()},
        {"numberPosition", {{"x", region.NumberPosition.x}, {"y", region.NumberPosition.y}}},
        {"numberSize", region.NumberSize},
    };
    if (withRuns) {
        ordered_json runs = ordered_json::array();
        for (const auto& run : region.Ranges)
            runs.push_back({run.Start, run.End});
        out["runs"] = std::move(runs);
    }
    return out;
}

int usage() {
    std::fprintf(stderr, "usage: level-inspect FILE [--runs] [--at X,Y]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const char* path = nullptr;
    bool withRuns = false;
    std::optional<std::pair<int, int>> at;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--runs") {
            withRuns = true;
        } else if (arg == "--at" && i + 1 < argc) {
            int x = 0, y = 0;
            char tail = 0;
            if (std::sscanf(argv[++i], "%d,%d%c", &x, &y, &tail) != 2)
                return usage();
            at = std::pair{x, y};
        } else if (!path && !arg.starts_with("--")) {
            path = argv[i];
        } else {
            return usage();
        }
    }
    if (!path)
        return usage();

    auto bytes = readFile(path);
    if (!bytes) {
        std::fprintf(stderr, "level-inspect: cannot read %s\n", path);
        return 1;
    }
    if (huebook::looksGzipped(*bytes)) {
        std::string why;
        bytes = huebook::gunzip(*bytes, kMaxBytes, &why);
        if (!bytes) {
            std::fprintf(stderr, "level-inspect: %s is gzip but does not decompress: it %s\n", path,
                         why.c_str());
            return 1;
        }
    }
    huebook::BinaryReader reader(*bytes);
    huebook::PictureReadResult result = PictureData::Deserialize(reader);
    if (!result.ok()) {
        std::fprintf(stderr, "level-inspect: %s: %s\n", path, result.error.c_str());
        return 1;
    }
    PictureData& picture = *result.picture;

    ordered_json colors = ordered_json::array();
    for (const auto& color : picture.ColorDatas) {
        colors.push_back({{"r", color.Color.r},
                          {"g", color.Color.g},
                          {"b", color.Color.b},
                          {"regionCount", color.Regions.size()}});
    }
    ordered_json regions = ordered_json::array();
    for (const Region* region : picture.AllRegions)
        regions.push_back(regionJson(*region, withRuns));
    ordered_json out = {{"width", picture.Width},
                        {"height", picture.Height},
                        {"colors", std::move(colors)},
                        {"regions", std::move(regions)}};
    if (at) {
        const Region* hit = picture.GetRegion(at->first, at->second);
        out["at"] = {{"x", at->first},
                     {"y", at->second},
                     {"region", hit ? regionJson(*hit, false) : ordered_json(nullptr)}};
    }
    std::cout << out.dump(2) << "\n";
    return 0;
}
