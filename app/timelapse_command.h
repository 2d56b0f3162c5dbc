#pragma once
// `huebook --export-timelapse NAME OUT [--data-dir DIR]`: the timelapse of a
// picture the player coloured, rendered offscreen from the colouring order
// kept in the data folder, as an MP4 (H.264) or an animated GIF.

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace engine {
class Engine;
}

namespace huebook {

inline constexpr std::string_view kExportTimelapseFlag = "--export-timelapse";
// The side of the files the command writes.
inline constexpr int kTimelapseVideoSide = 1024;
inline constexpr int kTimelapseGifSide = 512;

struct TimelapseResult {
    std::string error;  // empty on success
    int frames = 0;
    int side = 0;
    bool ok() const { return error.empty(); }
};

// Renders the timelapse of the picture name with the running engine (its GL
// context, data folder and assets) into out.
TimelapseResult exportTimelapse(engine::Engine& engine, const std::string& name,
                                const std::filesystem::path& out);

// The whole command: opens an offscreen GL context and an engine on the data
// folder (assets from the flags, else shippedAssets), exports, prints the
// outcome; the process's exit status.
int runTimelapseCommand(std::span<const char* const> args, const char* shippedAssets);

}  // namespace huebook
