/*
 * Replays a player's saved colouring of a picture as a video or GIF. The command entry point opens
 * a small window for its GL context, builds an engine and calls the export, which loads the
 * picture and the saved region order, then draws one frame per step of a plan. Drawing and pixel
 * reads stay on the calling thread while a TimelapseEncoding takes the frames through a bounded
 * queue. Failures come back as text in the result, and the entry point turns them into the exit
 * status.
 */
#include "app/timelapse_command.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/data_folder.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/resources.h"
#include "engine/gfx/gl_state.h"
#include "engine/gfx/texture.h"
#include "engine/platform/window.h"
#include "engine/ui/canvas.h"
#include "engine/ui/sprite_graphic.h"
#include "engine/ui/ui_rect.h"
#include "model/gzip.h"
#include "model/json_save_file.h"
#include "model/level_file.h"
#include "model/level_save_data.h"
#include "play/picture_image.h"
#include "play/timelapse_writer.h"

namespace huebook {

namespace fs = std::filesystem;

namespace {

constexpr const char* kTag = "[Timelapse] ";
// Frames drawn ahead of the encoder at most.
constexpr std::size_t kMaxQueuedFrames = 8;

// Prefers the downloaded copy, which is gzipped, and asks LoadPicture only when no downloaded path
// exists. A downloaded file that does not unpack ends the load instead of falling back to
// LoadPicture. On failure why holds the message for the user.
std::optional<PictureData> loadPicture(const std::string& name, std::string& why) {
    std::optional<std::vector<std::uint8_t>> bytes;
    if (auto downloaded = JsonSaveFile::downloadedPicturePath(name)) {
        auto packed = engine::files::readBytes(*downloaded);
        std::string inflate;
        // The size limit bounds the unpacked data, so a small file cannot expand without end in
        // memory.
        bytes = packed ? gunzip(*packed, JsonSaveFile::kMaxLevelFileBytes, &inflate) : std::nullopt;
        if (!bytes) {
            why = "the picture " + name + " does not read: " + inflate;
            return std::nullopt;
        }
    } else {
        bytes = JsonSaveFile::LoadPicture(name);
    }
    if (!bytes) {
        why = "there is no picture named " + name;
        return std::nullopt;
    }
    BinaryReader reader(*bytes);
    PictureReadResult read = PictureData::Deserialize(reader);
    if (!read.ok()) {
        why = "the picture " + name + " does not read: " + read.error;
        return std::nullopt;
    }
    return std::move(*read.picture);
}

// The order the player coloured the picture in, from the game's saved progress.
std::optional<std::vector<std::int32_t>> colouringOrder(const fs::path& dataFolder,
                                                        const std::string& name, std::string& why) {
    const fs::path file = dataFolder / "SaveFiles" / "game_manager.json";
    const std::optional<std::string> text = engine::files::readText(file);
    if (!text) {
        why = "no colouring is saved in " + dataFolder.string();
        return std::nullopt;
    }
    // Parsing with exceptions off gives a discarded value for broken JSON, which the next check
    // turns into an error message. That check must come before the lookup below, because reading a
    // missing key from a const json object is undefined.
    const nlohmann::json saved = nlohmann::json::parse(*text, nullptr, false);
    if (saved.is_discarded() || !saved.is_object() || !saved.contains("levels") ||
        !saved["levels"].is_array()) {
        why = file.string() + " is no saved game";
        return std::nullopt;
    }
    std::optional<std::vector<std::int32_t>> order;
    for (const auto& entry : saved["levels"]) {
        if (!entry.is_object() || entry.value("key", std::string()) != name ||
            !entry.contains("data"))
            continue;
        LevelSaveData record;
        record.FromJson(entry["data"]);
        order = record.coloredRegions;  // a repeated key: the later record counts
    }
    if (!order || order->empty())
        why = "the picture " + name + " has not been coloured";
    // An empty order counts as no order, so a caller that gets a value has at least one saved
    // index.
    return order && !order->empty() ? order : std::nullopt;
}

}  // namespace

// Runs in a fixed order: check the format, load the data, build the scene, draw a blank frame,
// start the encoder, push the frames, then close and wait. Once the root node exists, every early
// return destroys it first. The result's frame count is set only after the encoder has finished
// without an error.
TimelapseResult exportTimelapse(engine::Engine& engine, const std::string& name,
                                const fs::path& out) {
    TimelapseResult result;
    const std::optional<TimelapseFormat> format = TimelapseWriter::formatFor(out);
    if (!format) {
        result.error = "a timelapse is an .mp4 or a .gif file, not " + out.string();
        return result;
    }
    std::string why;
    std::optional<PictureData> picture = loadPicture(name, why);
    // The order is looked up only when the picture loaded, so why keeps the first failure's
    // message.
    std::optional<std::vector<std::int32_t>> order =
        picture ? colouringOrder(engine.dataFolder(), name, why) : std::nullopt;
    if (!picture || !order) {
        result.error = why;
        return result;
    }
    // Only indexes the picture has, each once, in the player's order.
    std::vector<Region*> regions;
    // One flag per region of the picture. With 10 regions, a saved order of 3, 3, 99, 1 becomes 3,
    // 1: the repeat and the index out of range are dropped, and the rest keep their order.
    std::vector<bool> seen(picture->AllRegions.size(), false);
    for (std::int32_t index : *order) {
        if (index >= 0 && static_cast<std::size_t>(index) < seen.size() && !seen[index]) {
            seen[index] = true;
            regions.push_back(picture->AllRegions[static_cast<std::size_t>(index)]);
        }
    }

    engine::Node& root = engine.createNode("Timelapse");
    auto& canvas = root.addComponent<engine::ui::Canvas>();
    // Each layer is its own child of the canvas node, created in the order colour, line, smooth
    // line.
    auto layer = [&canvas](const char* layerName) {
        engine::Node& node = canvas.node().createChild(layerName);
        node.addComponent<engine::ui::UiRect>();
        return &node.addComponent<engine::ui::TextureGraphic>();
    };
    PictureImage& image = root.addComponent<PictureImage>();
    image.shaders = loadPictureShaders(engine.resources());
    image.colorImage = layer("Color");
    image.lineImage = layer("Line");
    image.smoothLineImage = layer("SmoothLine");
    image.Setup(&*picture, true, name);
    image.UpdateColors();

    // The page is white wherever the picture is open, as the player sees it.
    const int side = *format == TimelapseFormat::Mp4 ? kTimelapseVideoSide : kTimelapseGifSide;
    // Drawn at the video's size and averaged down for a GIF: thin lines drawn
    // straight at the smaller size would break up.
    constexpr int drawnSide = kTimelapseVideoSide;
    // Reads the picture back as it is coloured at this moment and lays it over white, so every
    // pixel leaves opaque. Without a texture the frame is empty, which the first call below uses
    // as its failure test.
    auto exportFrame = [&image]() -> engine::gfx::Bitmap {
        std::shared_ptr<engine::gfx::Texture> texture = image.coloredTexture(drawnSide);
        engine::gfx::Bitmap frame = texture ? texture->readPixels() : engine::gfx::Bitmap{};
        for (engine::gfx::Rgba8& p : frame.pixels) {
            if (p.a == 255)
                continue;
            auto over = [a = p.a](std::uint8_t c) {
                // Blends over white in integers, with 127 added to round to nearest. For c = 100
                // and a = 128 this is (12800 + 32385 + 127) / 255 = 177.
                return static_cast<std::uint8_t>((c * a + 255 * (255 - a) + 127) / 255);
            };
            p = {over(p.r), over(p.g), over(p.b), 255};
        }
        return frame;
    };
    // Taken before any region is coloured: it proves that drawing works and is also the film's
    // opening frame.
    const engine::gfx::Bitmap blank = exportFrame();
    if (blank.empty()) {
        root.destroy();
        result.error = "the picture could not be drawn";
        return result;
    }
    // A GIF's colours: the page, the outlines and their soft edges, the picture's own.
    engine::gfx::Bitmap palette = engine::gfx::Bitmap::filled(16, 1);
    for (int i = 0; i < 16; ++i) {
        // Sixteen even greys, from 0 for i = 0 to 15 * 17 = 255, so both pure black and pure white
        // are included.
        const auto grey = static_cast<std::uint8_t>(i * 17);
        palette.at(i, 0) = {grey, grey, grey, 255};
    }
    // Each colour also darkened towards the outline, for the lines' soft edges over it.
    for (const ColorData& colour : picture->ColorDatas) {
        // Shares of 4, 2 and 1 quarters: a channel of 200 gives 200, 100 and 50. The palette is
        // one row high, so its width must grow with each pixel added, ending at 16 plus three per
        // colour.
        for (int share : {4, 2, 1}) {
            auto part = [share](std::uint8_t c) {
                return static_cast<std::uint8_t>(c * share / 4);
            };
            palette.pixels.push_back(
                {part(colour.Color.r), part(colour.Color.g), part(colour.Color.b), 255});
            ++palette.width;
        }
    }

    result.side = side;
    // Encoded on a worker while the next frame is drawn here.
    std::unique_ptr<TimelapseEncoding> encoding =
        TimelapseEncoding::start(out, result.side, palette, &why);
    if (!encoding) {
        root.destroy();
        result.error = why;
        return result;
    }
    // Planned from the filtered regions, not the saved order, so the plan's counts match what can
    // be indexed below.
    const TimelapsePlan plan =
        planTimelapse(regions.size(), TimelapseWriter::framesPerSecond(*format));
    // Keeps the frames waiting in memory bounded when drawing outruns encoding. Checking done as
    // well stops the loop from hanging if the encoder ends with its queue still full.
    auto waitForRoom = [&encoding] {
        while (encoding->pending() >= kMaxQueuedFrames && !encoding->done())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    encoding->push(blank);
    // Carries over between frames, so each region is coloured once. If the plan's first steps are
    // 2 and 5, the first frame adds regions 0 and 1 and the next adds 2 to 4.
    std::size_t shown = 0;
    for (std::size_t upTo : plan.regionsShown) {
        for (; shown < upTo; ++shown)
            image.ColorRegionPreview(*regions[shown]);
        image.UpdateColors();
        waitForRoom();
        encoding->push(exportFrame());
    }
    // The finished picture is drawn once and pushed with a hold count, rather than drawn again for
    // each held frame.
    encoding->push(exportFrame(), plan.holdFrames);
    // The scene can go only after the last exportFrame, which draws through the image on this
    // node. The encoder needs just the bitmaps it was given.
    root.destroy();
    encoding->close();
    while (!encoding->done())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Read after done, when the encoder has no more work that could still fail.
    if (const std::string error = encoding->error(); !error.empty()) {
        result.error = error;
        return result;
    }
    result.frames = plan.frameCount();
    return result;
}

int runTimelapseCommand(std::span<const char* const> args, const char* shippedAssets) {
    std::string name;
    std::string out;
    // Starts past the program name and stops where two values no longer follow, so args[i + 1] and
    // args[i + 2] stay in range. The first match wins.
    for (std::size_t i = 1; i + 2 < args.size(); ++i) {
        if (args[i] && args[i] == kExportTimelapseFlag) {
            name = args[i + 1];
            out = args[i + 2];
            break;
        }
    }
    // Rendered offscreen: the command needs no display.
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string whyNot;
    auto window =
        engine::Window::open({.title = "Huebook timelapse", .width = 64, .height = 64}, whyNot);
    if (!window) {
        std::fprintf(stderr, "huebook: no GL context for the timelapse: %s\n", whyNot.c_str());
        return 1;
    }
    // Stays 1 unless the export succeeds. The inner block destroys the engine before the window,
    // which is declared outside it.
    int status = 1;
    {
        engine::Engine engine({
            .dataFolder = engine::resolveDataFolder(args),
            .assetsFolder = engine::resolveAssetsFolder(args, shippedAssets),
        });
        const TimelapseResult result = exportTimelapse(engine, name, out);
        if (result.ok()) {
            engine::log::info(kTag + out + ": " + std::to_string(result.frames) + " frames");
            std::printf("huebook: wrote %s (%d x %d, %d frames)\n", out.c_str(), result.side,
                        result.side, result.frames);
            status = 0;
        } else {
            engine::log::error(kTag + result.error);
            std::fprintf(stderr, "huebook: no timelapse: %s\n", result.error.c_str());
        }
        // The GL objects go while the context is there.
        PictureImage::releaseSharedSet();
        engine::ui::releaseRendererObjects();
        engine::gfx::releaseSharedObjects();
    }
    return status;
}

}  // namespace huebook
