/*
 * Shows a picture's region numbers while hiding those too small to read. Every region's pixels go
 * into a weight image holding colour, region and number size; a blit through the mask shader turns
 * that into the mask texture this graphic displays, and a grid of child texts draws the digits.
 * The pixel buffer, both textures and the drawing counters are shared by all managers, and the
 * textures have one picture size at a time. CreateTexts has to run before Setup, which gives the
 * texts their level and cells, and Setup has to supply the material before UpdateMask can draw
 * anything.
 */
#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/gfx/blit.h"
#include "engine/gfx/material.h"
#include "engine/gfx/render_target.h"
#include "engine/gfx/shader.h"
#include "engine/gfx/texture.h"
#include "engine/ui/text_graphic.h"
#include "engine/ui/ui_rect.h"
#include "model/level_data.h"
#include "model/picture_data.h"
#include "play/color_numbers.h"
#include "play/picture_image.h"

namespace huebook {

using engine::gfx::Rgba8;

namespace {

constexpr std::string_view kMaskShaderPath = "shaders/picture/colorNumbersMask.frag";
// The threshold at the smallest zoom, on the same 0..255 scale as the size weightPixel stores.
constexpr float kMaxThreshold = 32.0f;
constexpr float kTextFontSize = 300.0f;

}  // namespace

// True only while both textures exist and weightColors holds one entry per picture pixel. Code
// that has checked it uses weightTexture without a null check.
bool ColorNumbersManager::initialized = false;
std::vector<Rgba8> ColorNumbersManager::weightColors;
std::shared_ptr<engine::gfx::Texture> ColorNumbersManager::weightTexture;
std::shared_ptr<engine::gfx::RenderTarget> ColorNumbersManager::maskTexture;

// A null result is logged here. Setup copes with a material that has no shader by leaving the mask
// cleared.
std::shared_ptr<engine::gfx::Shader> loadColorNumbersMaskShader(
    const engine::Resources& resources) {
    auto shader = engine::gfx::Shader::loadBlit(resources, kMaskShaderPath);
    if (!shader)
        engine::log::error("[ColorNumbersManager] shader " + std::string(kMaskShaderPath) +
                           " did not load");
    return shader;
}

// Gives the number size below which numbers stay hidden, falling as the player zooms in. The
// result is not clamped: a zoom above maxZoom gives a negative threshold.
float colorNumbersThreshold(float zoom, float minZoom, float maxZoom) {
    // Written as a negation so that a NaN range is caught as well as an empty or reversed one; the
    // division below needs a positive range.
    if (!(maxZoom - minZoom > 0.0f)) {
        engine::log::warning("[ColorNumbersManager] zoom range " + std::to_string(minZoom) +
                             " .. " + std::to_string(maxZoom) + " is empty; every number is shown");
        return 0.0f;
    }
    // Linear from 32 at minZoom to 0 at maxZoom: in a range of 1 to 5, zoom 3 gives 2 / 4 * 32 =
    // 16.
    const float alongTheRange = (maxZoom - zoom) / (maxZoom - minZoom) * kMaxThreshold;
    // A deep largest zoom would keep numbers hidden long after they read well:
    // a number shows once it is as large on screen as the threshold's at the
    // smallest zoom, if the range has not let it in sooner.
    if (!(zoom > 0.0f))
        return alongTheRange;
    // In a range of 1 to 9 at zoom 2, the line gives 7 / 8 * 32 = 28 but the on-screen size rule
    // gives 32 * 1 / 2 = 16, so 16 wins.
    return std::min(alongTheRange, kMaxThreshold * minZoom / zoom);
}

// Packs one region into a pixel. With bounds 3 and 100, colour index 4, region 10 and label size
// 50 give {5, 10, 40, 255}.
Rgba8 ColorNumbersManager::weightPixel(std::int32_t colorIndex, std::int32_t index,
                                       std::int32_t numberSize, float minNumberSize,
                                       float maxNumberSize) {
    // The same 0.8 and bounds as the digits in color_numbers_text.cpp. Change both together, or
    // the mask judges a size other than the one drawn. If the bounds cross, the maximum wins.
    const float size =
        std::min(maxNumberSize, std::max(minNumberSize, static_cast<float>(numberSize) * 0.8f));
    // The channel holds 0..255; larger sizes are not supported and saturate.
    const float stored = std::clamp(std::trunc(size), 0.0f, 255.0f);
    // The colour is stored as its number, one above its index, so colour 0 differs from the zeroed
    // pixels outside all regions. Both indices keep only their low byte.
    return {static_cast<std::uint8_t>((colorIndex + 1) & 0xFF),
            static_cast<std::uint8_t>(index & 0xFF), static_cast<std::uint8_t>(stored), 255};
}

namespace {
// The number-size bounds of the texts made last, which the renderer's fill uses too.
float boundsMin = 3.0f;
float boundsMax = 100.0f;
// The picture and bounds the weight image holds, when the renderer filled it for a picture
// that is being set up and no SetupMask has taken it yet.
struct FreshWeightImage {
    // Used only for comparing addresses, never for reading the picture through it.
    const PictureData* picture = nullptr;
    float minNumberSize = 0.0f;
    float maxNumberSize = 0.0f;
};
FreshWeightImage freshWeightImage;
}  // namespace

// Drops everything of the shared set together, so that initialized never stays true with a texture
// missing. The next makeWeightImage creates it again.
void ColorNumbersManager::releaseSharedSet() {
    freshWeightImage = {};
    initialized = false;
    weightColors = {};
    weightTexture.reset();
    maskTexture.reset();
}

// The mask follows the picture only while this is enabled; the same action object is removed in
// onDisable.
void ColorNumbersManager::onEnable() {
    TextureGraphic::onEnable();
    PictureImage::OnUpdated.add(updateMaskAction_);
}

void ColorNumbersManager::onDisable() {
    PictureImage::OnUpdated.remove(updateMaskAction_);
    TextureGraphic::onDisable();
}

// Makes one text per grid cell, once in this object's life. A second call changes nothing, not
// even the bounds.
void ColorNumbersManager::CreateTexts(const std::string& font, Rgba8 color, float minNumberSize,
                                      float maxNumberSize, float spacing, float padding) {
    if (!colorNumbersTexts.empty()) {
        engine::log::warning("[ColorNumbersManager] CreateTexts called again; the texts exist");
        return;
    }
    this->minNumberSize = minNumberSize;
    this->maxNumberSize = maxNumberSize;
    // buildWeightImage fills with these copies, and SetupMask accepts its image only if they equal
    // this object's own bounds.
    boundsMin = minNumberSize;
    boundsMax = maxNumberSize;
    const engine::ui::TextStyle style{.typeface = font,
                                      .size = kTextFontSize,
                                      .align = engine::ui::TextAlign::MiddleCentre,
                                      .wrap = engine::ui::TextWrap::None,
                                      .overflow = engine::ui::TextOverflow::Overflow};
    // Row by row from the lower-left cell. Setup works out each text's cell from its index, so
    // gridSize must stay the same between the two.
    for (int i = 0; i < gridSize.x * gridSize.y; ++i) {
        engine::Node& child = node().createChild("color_numbers_text" + std::to_string(i));
        auto& rect = child.addComponent<engine::ui::UiRect>();
        rect.stretchOverParent();
        // Lower-left pivot: local space is picture pixels from the picture's corner.
        rect.setPivot({0.0f, 0.0f});
        // Not shown as it stands: all ten digits are laid out so that ColorNumbersText can find a
        // quad for each and copy it to wherever a number needs it.
        auto& text = child.addComponent<engine::ui::TextGraphic>("0123456789", style);
        text.setColor(color);
        auto& numbers = child.addComponent<ColorNumbersText>();
        numbers.MaxNumberSize = maxNumberSize;
        numbers.MinNumberSize = minNumberSize;
        numbers.LetterSpacing = spacing;
        numbers.Padding = padding;
        colorNumbersTexts.push_back(&numbers);
    }
}

// Points the mask and all texts at a new level. Without a picture or a weight image the texts are
// hidden and the material is left as it was.
void ColorNumbersManager::Setup(huebook::LevelData* levelData,
                                std::shared_ptr<engine::gfx::Material> material) {
    const PictureData* picture = levelData && levelData->LevelFileData()
                                     ? &levelData->LevelFileData()->PictureData
                                     : nullptr;
    if (!picture) {
        engine::log::error(
            "[ColorNumbersManager] Setup without a loaded picture; no numbers shown");
        SetEnabled(false);
        return;
    }
    if (!SetupMask(*picture)) {
        SetEnabled(false);
        return;
    }
    // Taken only once SetupMask has succeeded, which also guarantees that maskTexture exists for
    // the clear below.
    maskMaterial = std::move(material);
    maskStale_ = true;
    if (!maskMaterial || !maskMaterial->shader()) {
        if (!reportedNoShader_)
            engine::log::error("[ColorNumbersManager] no numbers mask shader; no numbers shown");
        reportedNoShader_ = true;
        // Without a material UpdateMask and SetMinSizeToShow return at once, so the cleared mask
        // stays.
        maskMaterial.reset();
        maskTexture->clear();  // not the last picture's mask
    }

    const auto* rect = node().getComponent<engine::ui::UiRect>();
    const engine::ui::Vec2 size = rect ? rect->size()
                                       : engine::ui::Vec2{static_cast<float>(picture->Width),
                                                          static_cast<float>(picture->Height)};
    // Cells are in picture pixels. A width of 1000 over 4 columns gives 250, and text 5 then lands
    // in column 1, row 1, with its left edge at 250.
    const float cellWidth = size.x / static_cast<float>(gridSize.x);
    const float cellHeight = size.y / static_cast<float>(gridSize.y);
    for (std::size_t i = 0; i < colorNumbersTexts.size(); ++i) {
        ColorNumbersText& text = *colorNumbersTexts[i];
        const auto column = static_cast<float>(static_cast<int>(i) % gridSize.x);
        const auto row = static_cast<float>(static_cast<int>(i) / gridSize.x);
        text.LevelData = levelData;
        text.CullingRect = {cellWidth * column, cellHeight * row, cellWidth, cellHeight};
        // Marked last, so that the rebuild reads the new level and cell.
        text.markDirty();
    }
}

// Switches whole child nodes, while CullToScreen switches only their graphics, so neither
// overrides the other.
void ColorNumbersManager::SetEnabled(bool enabled) {
    for (ColorNumbersText* text : colorNumbersTexts)
        text->node().setActive(enabled);
}

// The scale is applied to the digits after their size has been bounded. The weight image keeps the
// unscaled size, so the mask does not change.
void ColorNumbersManager::SetNumberScale(float scale) {
    for (ColorNumbersText* text : colorNumbersTexts) {
        text->NumberScale = scale;
        text->markDirty();
    }
}

namespace {
int maskDrawCount = 0;
// Time of the last SetupMask that succeeded; a failed one leaves the earlier value.
double setupMaskMs = 0.0;
}  // namespace

int ColorNumbersManager::maskDraws() {
    return maskDrawCount;
}

double ColorNumbersManager::lastSetupMaskMs() {
    return setupMaskMs;
}

// Turns off the graphics of grid cells outside the given screen rectangle, so that only texts near
// the visible part are drawn.
void ColorNumbersManager::CullToScreen(engine::ui::Vec2 screenMin, engine::ui::Vec2 screenMax) {
    const auto* rect = node().getComponent<engine::ui::UiRect>();
    if (!rect)
        return;
    // The screen rectangle in picture pixels: the box round its four corners.
    float minX = std::numeric_limits<float>::max();
    float minY = minX;
    // lowest() and not min(), which for a float is the smallest positive value and would lose
    // negative coordinates.
    float maxX = std::numeric_limits<float>::lowest();
    float maxY = maxX;
    const engine::ui::Vec2 corners[4] = {
        screenMin, {screenMax.x, screenMin.y}, {screenMin.x, screenMax.y}, screenMax};
    const engine::ui::Box box = rect->rect();
    // All four corners are needed: under a rotation two opposite ones would not bound the
    // rectangle.
    for (const engine::ui::Vec2& corner : corners) {
        const std::optional<engine::ui::Vec2> local = rect->screenToLocal(corner);
        if (!local)
            return;  // scaled to nothing: leave the texts as they are
        // Local space has its origin at the pivot; the texts' at the lower-left corner.
        minX = std::min(minX, local->x - box.x);
        minY = std::min(minY, local->y - box.y);
        maxX = std::max(maxX, local->x - box.x);
        maxY = std::max(maxY, local->y - box.y);
    }
    // A number reaches past its position by up to half the largest number size.
    const float margin = maxNumberSize;
    for (ColorNumbersText* text : colorNumbersTexts) {
        const Rect& part = text->CullingRect;
        // An overlap test on both axes, widened by the margin. With margin 100, a cell spanning
        // 250..500 still counts as seen when the view starts at 580, since 600 >= 580.
        const bool seen = part.xMax() + margin >= minX && part.xMin() - margin <= maxX &&
                          part.yMax() + margin >= minY && part.yMin() - margin <= maxY;
        auto* graphic = text->node().getComponent<engine::ui::TextGraphic>();
        // Only a change is passed on, so a pan inside the same cells does not touch the graphics.
        if (graphic && graphic->isEnabled() != seen)
            graphic->setEnabled(seen);
    }
}

// Takes a threshold on the 0..255 scale. Without a material the value is not kept, so it has to be
// given after Setup.
void ColorNumbersManager::SetMinSizeToShow(float minSizeToShow) {
    if (!maskMaterial)
        return;
    minSizeToShow_ = minSizeToShow;
    UpdateMask();
}

// Redraws the mask from the weight image if anything it depends on has changed. It is cheap to
// call on every update.
void ColorNumbersManager::UpdateMask() {
    if (!initialized || !maskMaterial || !weightTexture || !maskTexture)
        return;
    // The mask depends on the table and the threshold only: a pan, an idle frame or a
    // pinch that keeps the threshold leaves it as it is.
    const std::uint64_t version = PictureImage::lookupVersion();
    if (!maskStale_ && version == drawnLookupVersion_ && minSizeToShow_ == drawnMinSizeToShow_)
        return;
    // Scaled to 0..1 like a sampled colour channel: a threshold of 32 becomes about 0.125,
    // comparable with a stored size of 32.
    maskMaterial->setFloat("_MinSizeToShow", minSizeToShow_ / 255.0f);
    engine::gfx::blit(*weightTexture, *maskTexture, *maskMaterial);
    ++PictureImage::renderCounts().blits;
    ++maskDrawCount;
    maskStale_ = false;
    // Recorded only after the blit, so an early return above never counts as drawn.
    drawnLookupVersion_ = version;
    drawnMinSizeToShow_ = minSizeToShow_;
}

// Fills the weight image ahead of Setup and notes for which picture and bounds, so that SetupMask
// can skip the same work. Returns null on failure.
std::shared_ptr<engine::gfx::Texture> ColorNumbersManager::buildWeightImage(
    const PictureData& pictureData, bool& clipped) {
    // Cleared first: the fill overwrites the shared image, and a failure must not leave the old
    // note claiming it.
    freshWeightImage = {};
    if (!makeWeightImage(pictureData, boundsMin, boundsMax, clipped))
        return nullptr;
    freshWeightImage = {&pictureData, boundsMin, boundsMax};
    return weightTexture;
}

// Writes the regions into the shared pixels and uploads them, creating the textures at need.
// clipped reports whether any run reached outside the picture.
bool ColorNumbersManager::makeWeightImage(const PictureData& pictureData, float minNumberSize,
                                          float maxNumberSize, bool& clipped) {
    clipped = false;
    const std::int32_t width = pictureData.Width;
    const std::int32_t height = pictureData.Height;
    if (width <= 0 || height <= 0) {
        engine::log::error("[ColorNumbersManager] picture of " + std::to_string(width) + " x " +
                           std::to_string(height) + " pixels; no numbers shown");
        return false;
    }
    // One size per set, as with the renderer's: another size makes it again
    // rather than writing outside it.
    if (initialized && (weightTexture->width() != width || weightTexture->height() != height)) {
        engine::log::info("[ColorNumbersManager] picture size changed; making the mask again");
        releaseSharedSet();
    }
    if (!initialized) {
        using engine::gfx::Filter;
        weightColors.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                            Rgba8{0, 0, 0, 0});
        weightTexture = engine::gfx::Texture::create(
            {.width = width, .height = height, .filter = Filter::Point});
        maskTexture = engine::gfx::RenderTarget::create(
            {.width = width, .height = height, .filter = Filter::Point});
        // Both textures or neither: half a set would break what initialized promises.
        if (!weightTexture || !maskTexture) {
            engine::log::error("[ColorNumbersManager] cannot make the mask for a " +
                               std::to_string(width) + " x " + std::to_string(height) +
                               " picture; no numbers shown");
            releaseSharedSet();
            return false;
        }
        initialized = true;
    }

    // Pixels that no region covers must not keep the previous picture's values.
    std::fill(weightColors.begin(), weightColors.end(), Rgba8{0, 0, 0, 0});
    const auto pixelCount = static_cast<std::int64_t>(weightColors.size());
    for (std::size_t i = 0; i < pictureData.ColorDatas.size(); ++i) {
        const auto& regions = pictureData.ColorDatas[i].Regions;
        for (std::size_t j = 0; j < regions.size(); ++j) {
            const Rgba8 pixel =
                weightPixel(static_cast<std::int32_t>(i), static_cast<std::int32_t>(j),
                            regions[j].NumberSize, minNumberSize, maxNumberSize);
            for (const Range& range : regions[j].Ranges) {
                // Runs are half open and index the picture as one long row of pixels. With 100
                // pixels, a run 90..110 writes 90 to 99 and sets clipped.
                const std::int64_t start = std::max<std::int64_t>(range.Start, 0);
                const std::int64_t end = std::min<std::int64_t>(range.End, pixelCount);
                clipped = clipped || start != range.Start || end != range.End;
                // A run wholly outside comes out reversed, such as 120..130 giving start 120 and
                // end 100, and writes nothing.
                if (start < end)
                    std::fill(weightColors.begin() + start, weightColors.begin() + end, pixel);
            }
        }
    }
    weightTexture->upload(weightColors);
    ++PictureImage::renderCounts().uploads;
    return true;
}

// Makes the weight image match the picture, by taking the renderer's fill or making its own, and
// shows the mask. UpdateMask still has to draw that mask.
bool ColorNumbersManager::SetupMask(const PictureData& pictureData) {
    const auto start = std::chrono::steady_clock::now();
    const FreshWeightImage fresh = freshWeightImage;
    // The note serves once. Kept longer, its address could match a later picture placed in the
    // same memory.
    freshWeightImage = {};
    // The renderer has just filled it for this picture with these bounds: nothing to redo.
    const bool taken =
        initialized && fresh.picture == &pictureData && fresh.minNumberSize == minNumberSize &&
        fresh.maxNumberSize == maxNumberSize && weightTexture->width() == pictureData.Width &&
        weightTexture->height() == pictureData.Height;
    if (!taken) {
        bool clipped = false;
        if (!makeWeightImage(pictureData, minNumberSize, maxNumberSize, clipped)) {
            // Stops showing a mask that belongs to the previous picture.
            setTexture(nullptr);
            return false;
        }
        if (clipped)
            engine::log::warning("[ColorNumbersManager] runs outside the picture were cut off");
    }
    // The weights may be new while table version and threshold are unchanged, which UpdateMask
    // would otherwise take as nothing to draw.
    maskStale_ = true;
    setTexture(maskTexture);
    setupMaskMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return true;
}

}  // namespace huebook
