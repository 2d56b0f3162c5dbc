#pragma once
// The pictures the screen benchmarks play: a synthetic one of 600 regions in 30 colours, and
// the largest picture the game ships (most regions, built in or in the content store), read
// as the game reads them. Also the process's peak resident memory, for the memory figures.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "model/gzip.h"
#include "model/level_file.h"
#include "model/picture_data.h"
#include "synthetic_picture.h"

namespace huebook::bench {

// A level file on disk as the game finds it, and its line image when it has one.
struct PictureFile {
    std::string name;
    std::filesystem::path levelFile;
    std::filesystem::path lineImage;  // empty: none
    bool gzipped = false;
    std::size_t regions = 0;
};

// The bytes the game parses: downloaded pictures travel gzipped, built-in ones do not.
inline std::optional<std::vector<std::uint8_t>> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}
inline std::optional<std::vector<std::uint8_t>> levelBytes(const PictureFile& file) {
    auto bytes = readFile(file.levelFile);
    if (!bytes || !file.gzipped)
        return bytes;
    return gunzip(*bytes, kMaxLevelFileBytes);  // the game's limit
}

// The shipped picture with the most regions; nullopt when none reads.
inline std::optional<PictureFile> largestShippedPicture(const std::filesystem::path& assets) {
    std::vector<PictureFile> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(assets / "Data", error)) {
        if (entry.is_regular_file() && entry.path().extension().empty())
            files.push_back({entry.path().filename().string(), entry.path(), {}, false});
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(
             assets / "ContentStore" / "Pictures", error)) {
        if (entry.is_regular_file() && entry.path().extension() == ".txt")
            files.push_back({entry.path().stem().string(), entry.path(), {}, true});
    }
    std::optional<PictureFile> best;
    for (PictureFile& file : files) {
        auto bytes = levelBytes(file);
        if (!bytes)
            continue;
        BinaryReader reader(*bytes);
        PictureReadResult read = PictureData::Deserialize(reader);
        if (!read.ok())
            continue;
        file.regions = read.picture->AllRegions.size();
        if (!best || file.regions > best->regions)
            best = file;
    }
    if (best) {
        const auto line = assets / "ContentStore" / "Lines" / (best->name + "_line.png");
        if (std::filesystem::exists(line, error))
            best->lineImage = line;
    }
    return best;
}

// 600 regions in 30 colours over the whole 2048 x 2048 picture, as a level file would hold it.
inline std::vector<std::uint8_t> syntheticLevelBytes() {
    return synthetic::levelFileBytes(synthetic::makePicture(
        {.height = kRangePitch, .cells = 660, .colors = 30, .strokes = 8000, .seed = 7}));
}

// Peak resident memory of the process in bytes (VmHWM), and a reset of it so a later read
// covers only what follows; 0 / false where the system does not tell.
inline std::size_t peakResidentBytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            std::size_t kib = 0;
            status >> kib;
            return kib * 1024;
        }
        status.ignore(4096, '\n');
    }
    return 0;
}
inline bool resetPeakResident() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    return static_cast<bool>(clear);
}

inline double mebibytes(std::size_t bytes) {
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

}  // namespace huebook::bench
