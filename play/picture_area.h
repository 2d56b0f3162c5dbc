#pragma once
// The play screen's picture panel: the picture and its numbers inside the pan
// and zoom view, sized to fit, taps turned into picture pixels, and the zoom
// moves other parts ask for.
//
// Layout: the scroll view's content holds "picture_container", a rectangle of
// 2048 x 2048 units (one unit per picture pixel, lower-left corner = pixel
// (0, 0)) scaled down by the fit; under it the PictureCreator (a tiled
// background, the PictureImage and the tap feedback element) and the numbers
// overlay. The area never colours anything itself: every tap that lands on
// the picture goes to OnPixelClicked, which the play screen sets (see
// picture_tap_rule.h for the plain rule).
//
// Main thread only, with the GL context current. Bad input logs a
// "[PictureArea]" line and leaves the area cleared; nothing throws.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/gfx/bitmap.h"
#include "engine/ui/sprite_graphic.h"
#include "engine/ui/ui_geometry.h"
#include "framework/callback.h"
#include "game/tap_rule.h"
#include "play/picture_image.h"

namespace engine::ui {
class UiRect;
}
namespace engine::gfx {
class Shader;
}

namespace huebook {

class ColorNumbersManager;
class LevelData;
class PictureScrollArea;
struct Region;

// Side of the picture container, in picture pixels.
inline constexpr float kPictureContainerSize = 2048.0f;

// The container's scale for a container of the given size: the smallest of
// width / 2048, height / 2048 and 1, and at most 0.6.
float pictureFit(engine::ui::Vec2 containerSize);

// Builds one picture: a tiled background and a PictureImage with its layers.
class PictureCreator : public engine::Component {
public:
    // What every PictureImage made here gets; set before Setup.
    PictureShaders shaders;
    std::int32_t upscaleFactor = 2;
    // Resource path of a picture's high-resolution outlines, "{name}" replaced
    // by the picture name; tried when the data folder holds none.
    std::string smoothLinePathPattern = "ContentStore/Lines/{name}_line.png";

    bool isInitialized = false;
    PictureImage* pictureImage = nullptr;
    // Shown while the tap feedback runs; subImage is the element that grows at the tap.
    engine::ui::UiRect* animationPicture = nullptr;
    engine::ui::UiRect* subImage = nullptr;

    // Shows a level: a new PictureImage and, unless a preview, the recorded
    // progress. The level must hold a loaded file and outlive the picture.
    // The two region images are not used (kept for the callers' shape).
    void Setup(LevelData& levelData, const engine::ui::SpriteFrame* selectedRegionImage,
               const engine::ui::SpriteFrame* animationRegionImage,
               const engine::ui::SpriteFrame& animationBGImage, bool isPreview);
    void SetSelectedColor(std::int32_t colorIndex);
    void Clear();

    PictureImage* getPictureImage() const { return pictureImage; }
    engine::ui::UiRect* RectT() const;

protected:
    void onCreate() override;

private:
    void makeElements();

    engine::Node* backgroundNode_ = nullptr;
    engine::Node* pictureHolder_ = nullptr;
    engine::Node* pictureNode_ = nullptr;
};

// The editor values of the area; the defaults are the shipped ones.
struct PictureAreaDesc {
    float edgePadding = 500.0f;
    float maxScale = 1.0f;
    float borderSize = 1.0f;
    engine::gfx::Rgba8 borderColor{255, 255, 255, 255};
    std::string numberTextFont;  // empty: the UI's regular typeface
    engine::gfx::Rgba8 numberTextColor{255, 255, 255, 255};
    float maxNumberSize = 100.0f;
    float minNumberSize = 3.0f;
    float digitSpacing = 0.0f;
    float numberPadding = 0.0f;
    // The drawn numbers' size times this (above 1 for the larger-numbers option).
    float numberScale = 1.0f;
    // Tiled behind the picture; no texture leaves it plain white.
    engine::ui::SpriteFrame animationBGImage;
};

class PictureArea : public engine::Component {
public:
    explicit PictureArea(PictureAreaDesc desc = {});

    // The pan and zoom view, with its content set; set before Initialize.
    PictureScrollArea* pictureScrollArea = nullptr;
    PictureShaders pictureShaders;
    std::shared_ptr<engine::gfx::Shader> ColorNumbersShader;

    // Receives every tap that lands on the picture, as a picture pixel.
    std::function<void(std::int32_t pixelX, std::int32_t pixelY)> OnPixelClicked;
    // Raised after every region the player colours.
    static GameCore::Event<> OnRegionColored;

    // Builds the container, the creator and the numbers, and listens to the view; once.
    void Initialize();
    // Shows the game manager's active level with the given colour selected.
    void Setup(std::int32_t selectedColorIndex);
    // Clears the picture and the numbers, resets the view and hides the container.
    void Clear();
    // Remembers the colour and highlights it on the picture's next update.
    void SetSelectedRegion(std::int32_t colorIndex);
    std::int32_t selectedColorIndex() const { return selectedColorIndex_; }

    // Animates to zoomOnto(region) with the region's number in the middle of the view.
    void ZoomInOnRegion(const Region& region);
    // The zoom that shows the region whole in the middle kZoomOntoViewShare of
    // the view, at least the fitted zoom and at most the largest, and deep
    // enough for its number to show.
    float zoomOnto(const Region& region) const;
    static constexpr float kZoomOntoViewShare = 0.5f;
    // Animates back to the whole picture.
    void ZoomFullScreen();
    // ZoomFullScreen, then blocks touch on the view.
    void NotifyLevelCompleted();
    void NotifyRegionColored(std::int32_t pictureIndex);

    // The tap feedback: the sub image grows at (x, y) for duration seconds, then
    // finish(x, y) runs (its exceptions are dropped). Finishes at once when the
    // level, its file, the creator's elements or the region under (x, y) is missing.
    engine::Routine loopAnimation(std::shared_ptr<LevelData> activeLevelData, std::int32_t x,
                                  std::int32_t y, float duration,
                                  std::function<void(std::int32_t, std::int32_t)> finish);

    // The picture pixel under a screen point, or nothing when it lies outside
    // the container (or before Initialize).
    std::optional<engine::ui::Vec2> pixelAt(engine::ui::Vec2 screenPosition) const;
    // The view's tap handler: stores the tap and reports its pixel.
    void OnPictureAreaClicked(engine::ui::Vec2 screenPosition);
    // The view's pinch and animated-zoom-end handler: the numbers threshold follows the zoom.
    void OnPictureAreaZoomed(engine::ui::Vec2 scale);
    void UpdateColorNumbersText();

    PictureScrollArea* getPictureScrollArea() const { return pictureScrollArea; }
    PictureCreator* pictureCreator() const { return pictureCreator_; }
    ColorNumbersManager* colorNumbersManager() const { return colorNumbersManager_; }
    engine::ui::UiRect* pictureContainer() const { return pictureContainer_; }
    const PictureAreaDesc& desc() const { return desc_; }

protected:
    // Draws only the numbers of the part of the picture the view shows.
    void onLateFrame() override;

private:
    PictureAreaDesc desc_;
    engine::ui::UiRect* pictureContainer_ = nullptr;
    PictureCreator* pictureCreator_ = nullptr;
    ColorNumbersManager* colorNumbersManager_ = nullptr;
    std::int32_t selectedColorIndex_ = 0;
    bool initialized_ = false;
};

}  // namespace huebook
