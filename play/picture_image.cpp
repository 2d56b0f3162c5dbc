// Setting up a picture, colouring, selection, the per-frame update and teardown.

#include "play/picture_image.h"

#include <chrono>
#include <future>
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/gfx/png_codec.h"
#include "engine/platform/device_info.h"
#include "engine/ui/sprite_graphic.h"
#include "game/content_store.h"
#include "play/picture_image_shared.h"

namespace huebook {

double PictureImage::millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

const PictureImage::SetupSteps& PictureImage::lastSetupSteps() {
    return shared().setupSteps;
}

namespace {

// A line image read and decoded on a worker. What goes wrong is logged when it is taken, as
// reading it there would (the decoder's own line comes from the worker).
struct DecodedLine {
    bool read = false;
    std::optional<engine::gfx::Bitmap> bitmap;
};

// Starts decoding the picture's line image, or gives nothing when it has none.
std::future<DecodedLine> decodeLineImage(const std::filesystem::path& linePath) {
    std::error_code error;
    if (linePath.empty() || std::filesystem::file_size(linePath, error) == 0 || error)
        return {};
    return std::async(std::launch::async, [linePath] {
        auto bytes = engine::files::readBytes(linePath);
        return bytes ? DecodedLine{true, engine::gfx::decodePng(*bytes)} : DecodedLine{};
    });
}

std::filesystem::path lineImagePath(const std::filesystem::path& folder,
                                    std::string_view pictureName) {
    return ContentStore::pathIn(folder.empty() ? engine::Engine::current().dataFolder() : folder,
                                ContentKind::LineImage, pictureName);
}

// The decode prefetchLineImage started, until the set-up of its picture takes it.
struct PrefetchedLine {
    std::filesystem::path path;
    std::future<DecodedLine> decoding;
};
PrefetchedLine prefetched;

}  // namespace

void PictureImage::prefetchLineImage(const std::filesystem::path& folder,
                                     std::string_view pictureName) {
    const std::filesystem::path linePath = lineImagePath(folder, pictureName);
    if (prefetched.path == linePath && prefetched.decoding.valid())
        return;
    prefetched = {linePath, decodeLineImage(linePath)};
}

void PictureImage::Setup(PictureData* data, bool isPreview, std::string_view pictureName) {
    // With a picture the targets are kept: loading draws every one of them whole again,
    // and making them anew would cost the open a picture-sized allocation each.
    Shared& s = shared();
    if (!data) {
        for (auto* target :
             {s.maskTexture.get(), s.maskedColorTexture.get(), s.maskedLineTexture.get()}) {
            if (target)
                target->release();
        }
    }
    s.smoothLineTex.reset();
    engine::log::info("[PictureImage] Setup new Picture");

    DisableUpScaleIfNeeded();

    // The line image is decoded on a worker while the index texture and the colour layer
    // are made here; only the line layer needs it. The play screen starts it as the
    // picture's load starts (prefetchLineImage), so it is usually ready by now.
    const std::filesystem::path linePath = lineImagePath(lineImageFolder, pictureName);
    std::future<DecodedLine> decoding;
    if (prefetched.path == linePath && prefetched.decoding.valid()) {
        engine::log::info("[PictureImage] the line image was decoded ahead");
        decoding = std::move(prefetched.decoding);
    } else {
        decoding = decodeLineImage(linePath);
    }
    prefetched = {};
    s.setupSteps = {};
    bool lineImageDone = false;
    const auto finishLineImage = [&] {
        if (lineImageDone)
            return;
        lineImageDone = true;
        const auto waitStart = std::chrono::steady_clock::now();
        if (decoding.valid()) {
            DecodedLine line = decoding.get();
            if (!line.read)
                engine::log::error("[PngCodec] Cannot read " + linePath.string());
            else if (!line.bitmap)
                engine::log::error("[PngCodec] " + linePath.string() + " is no readable PNG");
            s.smoothLineTex =
                line.bitmap ? engine::gfx::Texture::fromBitmap(*line.bitmap) : nullptr;
        }
        s.setupSteps.lineImageMs = millisecondsSince(waitStart);
        engine::log::info("[PictureImage] Load Texture for Setup");
        if (smoothLineImage) {
            smoothLineImage->setTexture(s.smoothLineTex);
            smoothLineImage->setEnabled(s.smoothLineTex != nullptr);
        }
    };

    upscale = !isPreview;
    selectedColorIndex_ = -1;
    pendingSelectedColorIndex = -1;
    pendingColoredRegions_.clear();
    colourLayerPending_ = false;
    setupFrame_ = engine().clock().frameCount();
    if (data)
        LoadPicture(*data, finishLineImage);
    finishLineImage();

    setEnabled(true);
    pictureData_ = data;
    alreadySetup_ = true;
    waitingForReleaseTextures_ = false;
}

// The result is fed back in as the current factor, so once a device has lowered it to 1 it stays
// 1. Joined digits of 505 give 1, while 640 keeps the factor.
void PictureImage::DisableUpScaleIfNeeded() {
    upscaleFactor = upscaleFactorForDevice(engine::deviceInfo().graphicsDeviceName, upscaleFactor);
}

// The flag changes at once but the table entry waits for UpdateColors, so a second call in the
// same frame returns false and queues nothing. The queue keeps the region's address, so the region
// must live until that update.
bool PictureImage::ColorRegion(Region& region) {
    if (region.IsColored)
        return false;
    region.IsColored = true;
    pendingColoredRegions_.push_back(&region);
    return true;
}

// The same region may be queued twice, which just writes one entry twice. Code that tests
// IsColored, such as setSelectedAlpha, still sees the region as it was.
void PictureImage::ColorRegionPreview(Region& region) {
    pendingColoredRegions_.push_back(&region);
}

void PictureImage::ColorRegionsByIndex(std::span<const std::int32_t> indexes) {
    if (!pictureData_)
        return;
    for (std::int32_t index : indexes) {
        if (index >= 0 && static_cast<std::size_t>(index) < pictureData_->AllRegions.size())
            ColorRegion(*pictureData_->AllRegions[static_cast<std::size_t>(index)]);
    }
}

// Changes the CPU copy only; uploadLookup makes it visible. The table is either empty or holds all
// 65536 entries, and GetLookupIndex clamps to that range, so emptiness is the one check needed.
void PictureImage::writeEntry(std::int32_t lookupIndex, engine::gfx::Rgba8 colour) {
    Shared& s = shared();
    if (!s.lookupColors.empty())
        s.lookupColors[static_cast<std::size_t>(lookupIndex)] = colour;
}

// Alpha carries the highlight: an uncoloured region's entry is white with alpha 255, or alpha 0
// while its colour is selected. Region 3 of colour 2 has entry 3 + 2 * 256 + 256 = 771. Coloured
// regions are left alone so they stay opaque.
void PictureImage::setSelectedAlpha(std::int32_t colorIndex, std::uint8_t alpha) {
    Shared& s = shared();
    if (!pictureData_ || s.lookupColors.empty() || colorIndex < 0 ||
        static_cast<std::size_t>(colorIndex) >= pictureData_->ColorDatas.size())
        return;
    for (const Region& region :
         pictureData_->ColorDatas[static_cast<std::size_t>(colorIndex)].Regions) {
        if (!region.IsColored)
            s.lookupColors[static_cast<std::size_t>(
                               GetLookupIndex(region.Index, region.ColorIndex))]
                .a = alpha;
    }
}

void PictureImage::uncolourAll() {
    if (pictureData_) {
        for (Region* region : pictureData_->AllRegions) {
            if (!region->IsColored)
                continue;
            region->IsColored = false;
            writeEntry(GetLookupIndex(region->Index, region->ColorIndex), ColorWhite);
        }
    }
    masksStale_ = true;
}

void PictureImage::ClearColors() {
    uncolourAll();
    // The upload and the redraw happen once, in UpdateColors.
    UpdateColors();
}

void PictureImage::Clear() {
    // Both layers go hidden until the next set-up, which draws them whole: drawing them now
    // or on the next frames (the play view clears the last picture as it opens the next, and
    // the cleared view may live on to the end of that frame) would be lost work.
    uncolourAll();
    alreadySetup_ = false;
    if (colorImage)
        colorImage->setEnabled(false);
    if (lineImage)
        lineImage->setEnabled(false);
    selectedColorIndex_ = -1;
}

void PictureImage::UpdateColors() {
    drawColourLayer();
    updateColors();
}

void PictureImage::applyQueuedNow() {
    if (!alreadySetup_ || waitingForReleaseTextures_)
        return;
    const auto start = std::chrono::steady_clock::now();
    // What the frame does: a colouring makes the line layer transparent over the colour
    // layer, which must then be there.
    if (engine().clock().frameCount() != setupFrame_ || !pendingColoredRegions_.empty())
        drawColourLayer();
    updateColors();
    if (engine().clock().frameCount() == setupFrame_)
        shared().setupSteps.layersMs += millisecondsSince(start);
}

void PictureImage::updateColors() {
    if (pendingColoredRegions_.empty() && pendingSelectedColorIndex < 0 && !masksStale_)
        return;
    for (Region* region : pendingColoredRegions_) {
        const ColorData* colorData =
            pictureData_ && region->ColorIndex >= 0 &&
                    static_cast<std::size_t>(region->ColorIndex) < pictureData_->ColorDatas.size()
                ? &pictureData_->ColorDatas[static_cast<std::size_t>(region->ColorIndex)]
                : nullptr;
        if (colorData)
            writeEntry(GetLookupIndex(region->Index, region->ColorIndex),
                       coloredEntry(colorData->Color));
    }
    pendingColoredRegions_.clear();

    if (pendingSelectedColorIndex >= 0 && pendingSelectedColorIndex != selectedColorIndex_) {
        if (selectedColorIndex_ >= 0)
            setSelectedAlpha(selectedColorIndex_, 255);
        setSelectedAlpha(pendingSelectedColorIndex, 0);
        selectedColorIndex_ = pendingSelectedColorIndex;
    }
    pendingSelectedColorIndex = -1;
    masksStale_ = false;

    uploadLookup();
    UpdateMask();
}

void PictureImage::onFrame() {
    if (!alreadySetup_ || waitingForReleaseTextures_)
        return;
    applyQueuedNow();
    if (upscale)
        OnUpdated.invoke("PictureImage");
}

// A failed load leaves the line image already in use in place.
bool PictureImage::LoadSmoothLine(std::string_view path) {
    if (!smoothLineImage)
        return false;
    auto texture = engine::gfx::loadPngTextureResource(engine().resources(), path);
    if (!texture)
        return false;
    smoothLineImage->setTexture(texture);
    // The line layer uses it too, to tell the page around the art from outlines.
    shared().smoothLineTex = texture;
    masksStale_ = true;
    return true;
}

void PictureImage::ShowSmoothLine(bool show) {
    if (smoothLineImage)
        smoothLineImage->setEnabled(show);
}

void PictureImage::ReleaseRenderTexture() {
    // Stops onFrame from drawing into the targets released below; Setup turns it off again.
    waitingForReleaseTextures_ = true;
    engine::log::info("[PictureImage] ReleaseRenderTexture");
    if (smoothLineImage)
        smoothLineImage->setTexture(nullptr);
    shared().smoothLineTex.reset();
    for (auto* image : {colorImage, lineImage}) {
        if (!image)
            continue;
        // LoadPicture puts the masked targets on these layers. The cast gives null for a layer
        // with no texture or a plain one, which is then left alone.
        if (auto* target = dynamic_cast<engine::gfx::RenderTarget*>(image->mainTexture().get()))
            target->release();
    }
}

}  // namespace huebook
