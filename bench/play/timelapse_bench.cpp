// The timelapse export of a shipped 2048-wide picture coloured to the end,
// offscreen, from the saved colouring order to the finished file, against the
// length of the video it makes: the export must take less time than the
// replay it shows. MP4 and GIF, each timed once after a warm-up run.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/timelapse_command.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/resources.h"
#include "engine/gfx/gl_state.h"
#include "engine/platform/window.h"
#include "engine/ui/canvas.h"
#include "model/json_save_file.h"
#include "model/level_file.h"
#include "model/level_save_data.h"
#include "play/picture_image.h"
#include "play/timelapse_writer.h"

namespace {

namespace fs = std::filesystem;
// The key names the level to load, the line image (geranium_ganson_line.png) and the save record,
// so one constant keeps the three in step.
constexpr const char* kPicture = "geranium_ganson";

}  // namespace

int main() {
    std::string whyNot;
    auto window =
        engine::Window::open({.title = "timelapse bench", .width = 64, .height = 64}, whyNot);
    if (!window) {
        std::fprintf(stderr, "timelapse bench: no GL context: %s\n", whyNot.c_str());
        return 1;
    }
    // Emptied before the run, so a save, line image or video left by an interrupted run cannot
    // influence this one.
    const fs::path folder = fs::temp_directory_path() / "huebook-timelapse-bench";
    fs::remove_all(folder);
    fs::create_directories(folder / "lines");
    const fs::path assets = HUEBOOK_BENCH_ASSETS;
    // The line image goes into the data folder under the same file name it has in the content
    // store.
    fs::copy_file(assets / "ContentStore" / "Lines" / (std::string(kPicture) + "_line.png"),
                  folder / "lines" / (std::string(kPicture) + "_line.png"));
    int status = 0;
    {
        // The inner scope ends the engine's life while the window and its GL context still exist,
        // and before its data folder is deleted.
        engine::Engine engine({.dataFolder = folder, .assetsFolder = assets});
        auto bytes = huebook::JsonSaveFile::LoadPicture(kPicture);
        if (!bytes)
            return 1;
        huebook::BinaryReader reader(*bytes);
        auto read = huebook::PictureData::Deserialize(reader);
        if (!read.ok())
            return 1;
        huebook::LevelSaveData record;
        // Every region index appears exactly once, in ascending order: three regions would give 0,
        // 1, 2. That is a picture coloured to the end, so the export has the full replay to draw.
        record.coloredRegions.resize(read.picture->AllRegions.size());
        std::iota(record.coloredRegions.begin(), record.coloredRegions.end(), 0);
        nlohmann::ordered_json saved;
        // The export is handed only the picture's key, so the colouring order reaches it through
        // this save file, which must be written before the first export. The explicit array()
        // keeps "levels" a list even with its single entry.
        saved["levels"] = nlohmann::ordered_json::array(
            {nlohmann::ordered_json{{"key", kPicture}, {"data", record.ToJson()}}});
        engine::files::writeTextAtomically(folder / "SaveFiles" / "game_manager.json",
                                           saved.dump());

        std::printf("Timelapse of %s (%zu regions)\n", kPicture, read.picture->AllRegions.size());
        for (const char* extension : {"mp4", "gif"}) {
            const fs::path out = folder / (std::string("timelapse.") + extension);
            // Writes the same path as the timed run, and its result is ignored because a failure
            // would show again below.
            huebook::exportTimelapse(engine, kPicture, out);  // warm-up
            const auto start = std::chrono::steady_clock::now();
            const huebook::TimelapseResult result = huebook::exportTimelapse(engine, kPicture, out);
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            // A failed format makes the exit status 1, but the loop still goes on to the other
            // one.
            if (!result.ok()) {
                std::printf("  %s: %s\n", extension, result.error.c_str());
                status = 1;
                continue;
            }
            const int fps = huebook::TimelapseWriter::framesPerSecond(
                *huebook::TimelapseWriter::formatFor(out));
            // Playing time is frames over frame rate: 300 frames at 30 per second would be 10 s,
            // so an export of 9 s meets the goal. A missed goal is only printed and leaves the
            // exit status alone.
            const double length = static_cast<double>(result.frames) / fps;
            const bool ok = seconds < length;
            std::printf(
                "  %s %d x %d, %d frames: %.2f s to export a %.2f s video "
                "(goal: under %.2f s) %s\n",
                extension, result.side, result.side, result.frames, seconds, length, length,
                ok ? "ok" : "MISSED");
        }
        // Objects shared beyond one export are released here, while the GL context they belong to
        // is still alive.
        huebook::PictureImage::releaseSharedSet();
        engine::ui::releaseRendererObjects();
        engine::gfx::releaseSharedObjects();
    }
    fs::remove_all(folder);
    return status;
}
