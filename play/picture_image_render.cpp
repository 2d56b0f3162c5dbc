// The shared render state: making it, loading a picture into it (the colour
// layer is drawn there) and the line-layer blit that brings it up to date.

#include <algorithm>
#include <chrono>
#include <exception>
#include <string>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/gfx/blit.h"
#include "engine/gfx/shader.h"
#include "engine/ui/sprite_graphic.h"
#include "game/accessibility_options.h"
#include "play/color_numbers.h"
#include "play/colour_patterns.h"
#include "play/picture_image_shared.h"

namespace huebook {

using engine::gfx::Material;
using engine::gfx::RenderTarget;
using engine::gfx::Rgba8;

namespace {

// A failure gives null instead of stopping, so one missing shader does not keep the others from
// loading; LoadPicture checks all six before drawing.
std::shared_ptr<engine::gfx::Shader> loadOne(const engine::Resources& resources,
                                             std::string_view name) {
    std::string path = "shaders/picture/" + std::string(name) + ".frag";
    auto shader = engine::gfx::Shader::loadBlit(resources, path);
    if (!shader)
        engine::log::error("[PictureImage] shader " + path + " did not load");
    return shader;
}

}  // namespace

PictureShaders loadPictureShaders(const engine::Resources& resources) {
    return {.colorLookupShader = loadOne(resources, "colorLookup"),
            .lineLookupShader = loadOne(resources, "lineLookup"),
            .upscaleShader = loadOne(resources, "upscale"),
            .maskUpscaleShader = loadOne(resources, "maskUpscale"),
            .colorMaskShader = loadOne(resources, "colorMask"),
            .lineMaskShader = loadOne(resources, "lineMask")};
}

GameCore::Event<> PictureImage::OnUpdated;

// Made on first use and kept until the process exits, which is why the GL objects inside must be
// freed earlier through releaseSharedSet.
PictureImage::Shared& PictureImage::shared() {
    static Shared state;
    return state;
}

PictureImage::RenderCounts& PictureImage::renderCounts() {
    return shared().counts;
}

// Remaking the set creates another texture, so a pointer kept from before would no longer receive
// uploads.
std::shared_ptr<engine::gfx::Texture> PictureImage::LookupTexture() {
    return shared().lookupTexture;
}

// The span views the shared vector and dangles once the set is released or made again.
std::span<const Rgba8> PictureImage::lookupColors() {
    return shared().lookupColors;
}

void PictureImage::releaseSharedSet() {
    // The index image is the numbers' weight image: it goes with the rest.
    ColorNumbersManager::releaseSharedSet();
    RenderCounts counts = shared().counts;
    const std::uint64_t version = shared().lookupVersion;
    shared() = Shared{};
    shared().counts = counts;
    shared().lookupVersion = version;
}

std::uint64_t PictureImage::lookupVersion() {
    return shared().lookupVersion;
}

std::size_t PictureImage::gpuBytes() {
    const Shared& s = shared();
    std::size_t bytes = 0;
    for (const auto* texture : {s.sourceTexture.get(), s.lookupTexture.get(),
                                s.rowColourTexture.get(), s.smoothLineTex.get()})
        bytes += texture ? std::size_t{4} * texture->width() * texture->height() : 0;
    for (const auto* target : {s.maskTexture.get(), s.maskedColorTexture.get(),
                               s.maskedLineTexture.get(), s.thumbnailTexture.get()})
        bytes +=
            target && target->isCreated() ? std::size_t{4} * target->width() * target->height() : 0;
    return bytes;
}

// Counts the attempt, so a blit that fails is included.
bool PictureImage::countedBlit(engine::gfx::TextureSource& source, RenderTarget& destination,
                               const Material& material) {
    ++shared().counts.blits;
    return engine::gfx::blit(source, destination, material);
}

bool PictureImage::uploadLookup() {
    Shared& s = shared();
    if (!s.lookupTexture)
        return false;
    ++s.counts.lookupUploads;
    ++s.counts.uploads;
    ++s.lookupVersion;
    // Rows past the picture's colours are never sampled: send only the rows in use.
    const int rows = std::clamp(s.lookupRows, 1, MaxLookupSize);
    return s.lookupTexture->uploadRegion(
        {.x = 0, .y = 0, .width = MaxLookupSize, .height = rows},
        std::span<const Rgba8>(s.lookupColors)
            .first(static_cast<std::size_t>(rows) * MaxLookupSize));
}

bool PictureImage::Initialize(std::int32_t width, std::int32_t height) {
    Shared& s = shared();
    // The line image was loaded for this picture just before; it outlives the remake.
    auto lineImage = std::move(s.smoothLineTex);
    s = Shared{.counts = s.counts, .lookupVersion = s.lookupVersion};
    s.smoothLineTex = std::move(lineImage);
    s.lookupColors.assign(static_cast<std::size_t>(MaxLookupSize) * MaxLookupSize, Rgba8{});
    s.lookupColors[0] = ColorBlack;
    using engine::gfx::Filter;
    s.lookupTexture = engine::gfx::Texture::create(
        {.width = MaxLookupSize, .height = MaxLookupSize, .filter = Filter::Point});
    s.rowColourTexture = engine::gfx::Texture::create(
        {.width = MaxLookupSize, .height = 1, .filter = Filter::Point});

    const int f = std::max(1, upscaleFactor);
    engine::gfx::RenderTargetDesc upscaled{.width = width * f, .height = height * f};
    s.maskTexture = RenderTarget::create(upscaled);
    s.maskedColorTexture = RenderTarget::create(upscaled);
    s.maskedLineTexture = RenderTarget::create(upscaled);
    if (!s.lookupTexture || !s.rowColourTexture || !s.maskTexture || !s.maskedColorTexture ||
        !s.maskedLineTexture) {
        engine::log::error("[PictureImage] cannot make the render state for a " +
                           std::to_string(width) + " x " + std::to_string(height) +
                           " picture at factor " + std::to_string(f));
        s = Shared{.counts = s.counts, .lookupVersion = s.lookupVersion};
        return false;
    }
    s.width = width;
    s.height = height;
    s.factor = f;

    s.colorMaskMaterial = std::make_shared<Material>(shaders.colorMaskShader);
    s.lineMaskMaterial = std::make_shared<Material>(shaders.lineMaskShader);
    for (auto& material : {s.colorMaskMaterial, s.lineMaskMaterial}) {
        material->setTexture("_WeightTex", s.maskTexture);
        material->setTexture("_LookupTex", s.lookupTexture);
        material->setFloat("_UpscaleFactor", static_cast<float>(f));
    }
    s.colorMaskMaterial->setTexture("_RowColourTex", s.rowColourTexture);
    s.initialized = true;
    engine::log::info("[PictureImage] Initialize");
    return true;
}

void PictureImage::LoadPicture(PictureData& data, const std::function<void()>& lineImageReady) {
    const PictureShaders& sh = shaders;
    if (!sh.colorLookupShader || !sh.lineLookupShader || !sh.upscaleShader ||
        !sh.maskUpscaleShader || !sh.colorMaskShader || !sh.lineMaskShader) {
        engine::log::error("[PictureImage] a picture shader is missing; nothing is drawn");
        return;
    }
    try {
        Shared& s = shared();
        // One size per set; another size (rare: pictures are laid out at 2048 wide)
        // makes the set again rather than writing outside it.
        if (s.initialized && (s.width != data.Width || s.height != data.Height)) {
            engine::log::info("[PictureImage] picture size changed; making the render state again");
            // Initialize makes the set from scratch but keeps the line image Setup
            // has just loaded for this picture; clearing the set here would lose it.
            s.initialized = false;
        }
        if (!s.initialized && !Initialize(data.Width, data.Height))
            return;

        const auto indexStart = std::chrono::steady_clock::now();
        // The index image is the numbers' weight image: one fill and one upload serve both
        // (the index shaders read only its red and green).
        bool clipped = false;
        s.sourceTexture = ColorNumbersManager::buildWeightImage(data, clipped);
        if (!s.sourceTexture) {
            engine::log::error("[PictureImage] the index image cannot be made; nothing is drawn");
            return;
        }
        if (clipped)
            engine::log::warning("[PictureImage] runs outside the picture were cut off");
        // Row r of the table belongs to colour r - 1 (the index image's red, which wraps);
        // row 0 is outline.
        std::vector<Rgba8> rowColours(static_cast<std::size_t>(MaxLookupSize), Rgba8{});
        bool anyColoured = false;
        for (std::size_t i = 0; i < data.ColorDatas.size(); ++i) {
            const std::size_t row = (i + 1) % static_cast<std::size_t>(MaxLookupSize);
            if (row != 0)
                rowColours[row] = coloredEntry(data.ColorDatas[i].Color);
            for (const Region& region : data.ColorDatas[i].Regions)
                anyColoured = anyColoured || region.IsColored;
        }
        s.rowColourTexture->upload(rowColours);
        ++s.counts.uploads;
        // Every region starts uncoloured; the line layer shows that from the first frame,
        // not the last picture's.
        s.lookupRows = std::min(static_cast<int>(data.ColorDatas.size()) + 1, MaxLookupSize);
        s.lookupColors[0] = ColorBlack;
        std::fill(s.lookupColors.begin() + 1, s.lookupColors.end(), ColorWhite);
        uploadLookup();
        s.setupSteps.indexTextureMs = millisecondsSince(indexStart);

        const auto layersStart = std::chrono::steady_clock::now();
        Material m(sh.maskUpscaleShader);
        countedBlit(*s.sourceTexture, *s.maskTexture, m);
        // The colour layer never reads the table: drawn once per picture, in preview and
        // full mode alike. Under a line layer with nothing coloured it cannot be seen, so
        // then it waits for the next frame.
        colourLayerPending_ = true;
        if (!upscale || anyColoured || !lineImage)
            drawColourLayer();
        if (colorImage) {
            colorImage->setTexture(s.maskedColorTexture);
            colorImage->setEnabled(true);
        }
        s.setupSteps.layersMs = millisecondsSince(layersStart);
        lineImageReady();
        const auto lineLayerStart = std::chrono::steady_clock::now();
        if (upscale) {
            // The play view queues the saved colourings and the first selection right after
            // the set-up and applies them in the same frame (applyQueuedNow): the line layer
            // is drawn then, once, with them in.
            masksStale_ = true;
        } else {
            UpdateMask();
            masksStale_ = false;
        }
        if (lineImage) {
            lineImage->setTexture(s.maskedLineTexture);
            lineImage->setEnabled(true);
        }
        s.setupSteps.layersMs += millisecondsSince(lineLayerStart);
        // Nothing to unload or collect here: the temporary material goes with this scope.
    } catch (const std::exception& e) {
        engine::log::error(std::string("[PictureImage] LoadPicture failed: ") + e.what());
    }
}

void PictureImage::drawColourLayer() {
    Shared& s = shared();
    if (!colourLayerPending_ || !s.initialized)
        return;
    colourLayerPending_ = false;
    countedBlit(*s.maskTexture, *s.maskedColorTexture, *s.colorMaskMaterial);
}

void PictureImage::UpdateMask() {
    Shared& s = shared();
    if (!s.initialized)
        return;
    // Pixels of no region are outline where the line image draws and page elsewhere.
    s.lineMaskMaterial->setFloat("_HasLineTex", s.smoothLineTex ? 1.0f : 0.0f);
    // The player's options: each colour's pattern, faint, in its uncoloured
    // regions, and the selected colour's regions in strong stripes.
    const AccessibilityOptions options = accessibility::current();
    s.lineMaskMaterial->setFloat("_PatternStrength",
                                 options.colourBlindAid ? kRegionPatternStrength : 0.0f);
    s.lineMaskMaterial->setFloat("_HighContrast", options.highContrast ? 1.0f : 0.0f);
    if (s.smoothLineTex)
        s.lineMaskMaterial->setTexture("_LineTex", s.smoothLineTex);
    // The line layer reads only the weights and the table; the weight image stands as
    // the blit's source, so no picture-sized outline image is kept for it.
    countedBlit(*s.maskTexture, *s.maskedLineTexture, *s.lineMaskMaterial);
}

}  // namespace huebook
