// The picture panel. Sections: the fit and the tap window, the creator, the
// area's objects and level, taps and zooms, the tap feedback.
#include "play/picture_area.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/text.h"
#include "engine/gfx/material.h"
#include "engine/gfx/texture.h"
#include "engine/ui/clip_mask.h"
#include "engine/ui/outline_effect.h"
#include "engine/ui/text_graphic.h"
#include "engine/ui/ui_rect.h"
#include "game/game_manager.h"
#include "model/level_data.h"
#include "play/color_numbers.h"
#include "play/picture_scroll_area.h"

namespace huebook {

using engine::ui::UiRect;
using engine::ui::Vec2;

// --- The fit and the tap window ----------------------------------------------

float pictureFit(Vec2 containerSize) {
    // The tighter side decides, and the result is capped at 0.6: shares of 0.5 and 0.8 give 0.5,
    // while 0.9 and 1.2 give 0.6. A negative size passes through as a negative fit, which
    // PictureArea::Setup rejects.
    const float fit = std::min(
        {containerSize.x / kPictureContainerSize, containerSize.y / kPictureContainerSize, 1.0f});
    return std::min(fit, 0.6f);
}

namespace {

UiRect& stretched(engine::Node& node) {
    auto& rect = node.addComponent<UiRect>();
    rect.stretchOverParent();
    return rect;
}

// A soft white disc for the tap feedback, tinted with the selected colour.
std::shared_ptr<engine::gfx::Texture> feedbackDisc() {
    constexpr int kSide = 128;
    engine::gfx::Bitmap disc = engine::gfx::Bitmap::filled(kSide, kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // Distances run from pixel centres, hence the added half. The alpha falls from full to
            // zero between 62.5 and 63.5 from the middle, which smooths the rim; beyond 54 the
            // disc is a solid ring, inside it is 0.55 * 255 = 140.
            const float d =
                std::hypot(float(x) + 0.5f - kSide / 2.0f, float(y) + 0.5f - kSide / 2.0f);
            const float edge = std::clamp(kSide / 2.0f - 0.5f - d, 0.0f, 1.0f);
            const float ring = d > kSide / 2.0f - 10.0f ? 1.0f : 0.55f;
            disc.at(x, y) = {255, 255, 255, static_cast<std::uint8_t>(edge * ring * 255.0f)};
        }
    }
    return engine::gfx::Texture::fromBitmap(disc);
}

GameManager* gameManager() {
    // Exists is asked first so that a scene without a manager gives null, which the callers
    // handle, and Instance is not called there.
    return GameManager::Exists() ? GameManager::Instance() : nullptr;
}

}  // namespace

// --- The creator --------------------------------------------------------------

void PictureCreator::onCreate() {
    makeElements();
}

void PictureCreator::makeElements() {
    // Setup may come first: the creator is built under a hidden container.
    if (backgroundNode_)
        return;
    // Made in drawing order: background, picture, feedback on top.
    backgroundNode_ = &node().createChild("background_image");
    stretched(*backgroundNode_);
    backgroundNode_->addComponent<engine::ui::SpriteGraphic>().setRaycastTarget(false);
    pictureHolder_ = &node().createChild("picture");
    stretched(*pictureHolder_);
    engine::Node& animation = node().createChild("animation_picture");
    animationPicture = &stretched(animation);
    // Hidden until loopAnimation shows it for one tap and hides it again.
    animation.setActive(false);
    engine::Node& sub = animation.createChild("sub_image");
    subImage = &sub.addComponent<UiRect>();
    subImage->setSizeDelta({180.0f, 180.0f});
    auto& disc = sub.addComponent<engine::ui::SpriteGraphic>(
        engine::ui::SpriteFrame{.texture = feedbackDisc()});
    disc.setRaycastTarget(false);
}

UiRect* PictureCreator::RectT() const {
    return node().getComponent<UiRect>();
}

void PictureCreator::Setup(LevelData& levelData, const engine::ui::SpriteFrame*,
                           const engine::ui::SpriteFrame*,
                           const engine::ui::SpriteFrame& animationBGImage, bool isPreview) {
    LevelFileData* file = levelData.LevelFileData();
    if (!file) {
        engine::log::error("[PictureArea] " + levelData.Id() + " has no loaded file to show");
        return;
    }
    makeElements();
    // A new level replaces this node alone, with its image and layers. The background, the holder
    // and the feedback stay from the first call, so their drawing order is kept.
    if (pictureNode_)
        pictureNode_->destroy();
    if (auto* background = backgroundNode_->getComponent<engine::ui::SpriteGraphic>()) {
        background->setSprite(animationBGImage);
        background->setStyle({.draw = animationBGImage.texture ? engine::ui::SpriteDraw::Tiled
                                                               : engine::ui::SpriteDraw::Simple});
    }

    // One unit per picture pixel from the lower-left corner, whatever the picture's height.
    PictureData& picture = file->PictureData;
    pictureNode_ = &pictureHolder_->createChild("picture_image");
    auto& pictureRect = pictureNode_->addComponent<UiRect>();
    // With anchors and pivot in the lower-left corner, a local position equals a picture pixel.
    // pixelAt and loopAnimation count from the same corner of the container, so centring the
    // picture here would shift taps away from their regions.
    pictureRect.setAnchors({0, 0}, {0, 0});
    pictureRect.setPivot({0, 0});
    pictureRect.setSizeDelta({float(picture.Width), float(picture.Height)});
    auto layer = [this](const char* name) {
        engine::Node& child = pictureNode_->createChild(name);
        stretched(child);
        auto& graphic = child.addComponent<engine::ui::TextureGraphic>();
        graphic.setRaycastTarget(false);
        return &graphic;
    };
    pictureImage = &pictureNode_->addComponent<PictureImage>();
    pictureImage->shaders = shaders;
    pictureImage->upscaleFactor = upscaleFactor;
    // Later children draw on top, so the order of these calls matters: colour below, lines above
    // it, smooth lines last. The layers are made before PictureImage::Setup, as the test after it
    // already reads the smooth layer's texture.
    pictureImage->colorImage = layer("color_image");
    pictureImage->lineImage = layer("line_image");
    pictureImage->smoothLineImage = layer("smooth_line_image");

    const std::string name = levelData.Id();
    pictureImage->Setup(&picture, isPreview, name);
    // A fallback for when Setup left the smooth layer without a texture. The first {name}, six
    // characters long, becomes the level id: "lines/{name}.png" with the id cat reads
    // lines/cat.png. A pattern without it names the same file for every picture.
    if (!pictureImage->smoothLineImage->mainTexture() && !smoothLinePathPattern.empty()) {
        std::string path = smoothLinePathPattern;
        if (auto at = path.find("{name}"); at != std::string::npos)
            path.replace(at, 6, name);
        if (pictureImage->LoadSmoothLine(path))
            pictureImage->ShowSmoothLine(true);
    }
    // A preview does not get the saved colourings.
    if (!isPreview) {
        const auto& colored = levelData.LevelSaveData()->coloredRegions;
        pictureImage->ColorRegionsByIndex(colored);
    }
    isInitialized = true;
}

void PictureCreator::SetSelectedColor(std::int32_t colorIndex) {
    // The choice is left on the image as pending and not drawn here; without an image it is
    // dropped, which is why PictureArea keeps its own copy.
    if (pictureImage)
        pictureImage->pendingSelectedColorIndex = colorIndex;
}

void PictureCreator::Clear() {
    if (pictureImage)
        pictureImage->Clear();
}

// --- The area: objects and level ------------------------------------------------

GameCore::Event<> PictureArea::OnRegionColored;

PictureArea::PictureArea(PictureAreaDesc desc) : desc_(std::move(desc)) {}

void PictureArea::Initialize() {
    if (initialized_)
        return;
    // A failure leaves initialized_ false, so Initialize can be called again once the scroll view
    // has its content. The other methods test that flag before they use the objects made here.
    if (!pictureScrollArea || !pictureScrollArea->Content()) {
        engine::log::error("[PictureArea] Initialize needs the scroll view and its content");
        return;
    }
    initialized_ = true;
    engine::Node& container = pictureScrollArea->Content()->node().createChild("picture_container");
    pictureContainer_ = &container.addComponent<UiRect>();
    if (desc_.borderSize > 0.0f) {
        auto& plain = container.addComponent<engine::ui::SpriteGraphic>();
        plain.setRaycastTarget(false);
        container.addComponent<engine::ui::OutlineEffect>(engine::ui::OutlineDesc{
            .color = desc_.borderColor, .distance = {desc_.borderSize, desc_.borderSize}});
    }

    // The creator comes before the numbers in the container, so the numbers draw over the picture.
    engine::Node& creatorNode = container.createChild("picture_creator");
    stretched(creatorNode);
    pictureCreator_ = &creatorNode.addComponent<PictureCreator>();
    pictureCreator_->shaders = pictureShaders;

    engine::Node& numbers = container.createChild("color_numbers_manager");
    stretched(numbers);
    colorNumbersManager_ = &numbers.addComponent<ColorNumbersManager>();
    colorNumbersManager_->setRaycastTarget(false);
    colorNumbersManager_->CreateTexts(desc_.numberTextFont.empty()
                                          ? std::string(engine::ui::kRegularTypefacePath)
                                          : desc_.numberTextFont,
                                      desc_.numberTextColor, desc_.minNumberSize,
                                      desc_.maxNumberSize, desc_.digitSpacing, desc_.numberPadding);
    colorNumbersManager_->SetNumberScale(desc_.numberScale);
    numbers.addComponent<engine::ui::ClipMask>(engine::ui::MaskGraphic::Hide);

    // The scroll view keeps these handlers, so they hold a Ref and do nothing once the area is
    // gone.
    engine::Ref<PictureArea> self(this);
    pictureScrollArea->OnClick.add([self](Vec2 at) {
        if (self.get())
            self->OnPictureAreaClicked(at);
    });
    // A pinch and the end of an animated zoom (find, level end) both change what numbers fit.
    for (auto* zoomed : {&pictureScrollArea->OnZoom, &pictureScrollArea->OnAnimatedZoomEnd}) {
        zoomed->add([self](Vec2 scale) {
            if (self.get())
                self->OnPictureAreaZoomed(scale);
        });
    }
    // Stays hidden until Setup has a level to show.
    container.setActive(false);
}

void PictureArea::Clear() {
    if (!initialized_)
        return;
    pictureCreator_->Clear();
    colorNumbersManager_->SetEnabled(false);
    // Touch is given back here because NotifyLevelCompleted takes it away; without this the next
    // picture could not be panned or zoomed.
    pictureScrollArea->SetDisableTouch(false);
    pictureScrollArea->ResetObj();
    pictureContainer_->node().setActive(false);
}

void PictureArea::Setup(std::int32_t selectedColorIndex) {
    if (!initialized_) {
        engine::log::error("[PictureArea] Setup before Initialize");
        return;
    }
    // Cleared before the checks, so that a missing level or a view that is too small leaves an
    // empty area and not the previous picture.
    Clear();
    GameManager* game = gameManager();
    std::shared_ptr<LevelData> level = game ? game->ActiveLevelData() : nullptr;
    if (!level || !level->LevelFileData()) {
        engine::log::warning("[PictureArea] No loaded active level to show");
        return;
    }

    const Vec2 content = pictureScrollArea->Content()->size();
    const Vec2 padded{content.x - 2.0f * desc_.edgePadding, content.y - 2.0f * desc_.edgePadding};
    const float fit = pictureFit(padded);
    // Written as a negated test so that a NaN from a broken layout is refused along with zero and
    // negative values.
    if (!(fit > 0.0f)) {
        // A layout too small for the padding; showing nothing beats a mirrored picture.
        engine::log::error(engine::str("[PictureArea] The view content ", content.x, " x ",
                                       content.y, " leaves no room inside the padding"));
        return;
    }
    pictureContainer_->setLocalPosition({0, 0});
    // The container keeps one fixed size and is fitted by its scale, so its local units remain
    // picture pixels at any view size. The tap and zoom arithmetic below rests on that.
    pictureContainer_->setSizeDelta({kPictureContainerSize, kPictureContainerSize});
    pictureContainer_->setScale(fit);

    pictureScrollArea->setEnabled(true);
    pictureScrollArea->SetCurrentZoom(pictureScrollArea->FixedZoom());
    // At a zoom of 1 / fit one picture pixel covers one view unit, and maxScale goes on top: a fit
    // of 0.5 with maxScale 1 allows a zoom of 3, or 1.5 units a pixel.
    pictureScrollArea->SetMaxZoom(1.0f / fit + desc_.maxScale);

    pictureCreator_->Setup(*level, nullptr, nullptr, desc_.animationBGImage, false);
    if (PictureImage* image = pictureCreator_->pictureImage)
        image->pendingSelectedColorIndex = 0;
    // Has to follow the creator's Setup, which makes the image that takes the selection, and
    // precede applyQueuedNow, which draws it.
    SetSelectedRegion(selectedColorIndex);
    // The line layer and the table with the saved colourings and the selection in, before
    // the numbers mask reads the table: each is drawn once in the frame the picture opens.
    if (PictureImage* image = pictureCreator_->pictureImage)
        image->applyQueuedNow();

    auto material = std::make_shared<engine::gfx::Material>(ColorNumbersShader);
    material->setTexture("_LookupTex", PictureImage::LookupTexture());
    colorNumbersManager_->Setup(level.get(), material);
    colorNumbersManager_->SetEnabled(true);
    // The threshold depends on the current and the largest zoom, so this comes after both are set
    // above. The container is switched on last, when picture and numbers are ready.
    UpdateColorNumbersText();
    pictureContainer_->node().setActive(true);
}

void PictureArea::SetSelectedRegion(std::int32_t colorIndex) {
    // Kept even when there is no image, since loopAnimation takes the tint of the tap feedback
    // from it.
    selectedColorIndex_ = colorIndex;
    if (pictureCreator_ && pictureCreator_->pictureImage)
        pictureCreator_->SetSelectedColor(colorIndex);
}

void PictureArea::UpdateColorNumbersText() {
    if (!initialized_)
        return;
    colorNumbersManager_->SetMinSizeToShow(colorNumbersThreshold(pictureScrollArea->CurrentZoom(),
                                                                 pictureScrollArea->MinZoom(),
                                                                 pictureScrollArea->MaxZoom()));
}

void PictureArea::onLateFrame() {
    if (!initialized_ || !colorNumbersManager_ || !pictureScrollArea)
        return;
    const auto* view = pictureScrollArea->node().getComponent<UiRect>();
    if (!view)
        return;
    // A quarter of the view more on every side, so a pan that runs ahead of this frame's
    // culling still finds the numbers coming into view drawn.
    const engine::ui::Box box = view->rect();
    // A view of 1000 x 1600 grows by 250 and 400 on each side, so numbers are kept within 1500 x
    // 2400.
    const Vec2 grow{box.width * 0.25f, box.height * 0.25f};
    colorNumbersManager_->CullToScreen(
        view->localToScreen({box.x - grow.x, box.y - grow.y}),
        view->localToScreen({box.xMax() + grow.x, box.yMax() + grow.y}));
}

void PictureArea::OnPictureAreaZoomed(Vec2) {
    // The scale passed in is not used: the threshold is worked out from the scroll view's own
    // zoom, so both events and Setup get the same result.
    UpdateColorNumbersText();
}

// --- Taps and zooms -------------------------------------------------------------

std::optional<Vec2> PictureArea::pixelAt(Vec2 screenPosition) const {
    if (!initialized_)
        return std::nullopt;
    std::optional<Vec2> local = pictureContainer_->screenToLocal(screenPosition);
    if (!local)
        return std::nullopt;
    const Vec2 size = pictureContainer_->size();
    // Local coordinates start at the container's middle, so half the size moves the origin to the
    // lower-left corner: in a container 1000 across, -500 becomes 0 and 200 becomes 700. The far
    // edge is excluded, so a whole pixel index stays below the size. The limit is the container,
    // not the picture's own width and height.
    const Vec2 pixel{local->x + size.x * 0.5f, local->y + size.y * 0.5f};
    if (pixel.x < 0.0f || pixel.y < 0.0f || pixel.x >= size.x || pixel.y >= size.y)
        return std::nullopt;
    return pixel;
}

void PictureArea::OnPictureAreaClicked(Vec2 screenPosition) {
    // The UI has no world camera: the bomb effect is placed in screen space.
    if (GameManager* game = gameManager())
        game->CurrentClickPoint = {screenPosition.x, screenPosition.y};
    // The click point above is stored even for a tap beside the picture; the pixel handler hears
    // of taps inside the container alone. Coordinates are not negative there, so the cast rounds
    // down: 12.9 is pixel 12.
    std::optional<Vec2> pixel = pixelAt(screenPosition);
    if (!pixel || !OnPixelClicked)
        return;
    OnPixelClicked(static_cast<std::int32_t>(pixel->x), static_cast<std::int32_t>(pixel->y));
}

float PictureArea::zoomOnto(const Region& region) const {
    const float s = pictureContainer_->scale().x;
    const float low = pictureScrollArea->MinZoom(), high = pictureScrollArea->MaxZoom();
    const auto* view = pictureScrollArea->RectT();
    const Vec2 viewSize = view ? view->size() : Vec2{};
    // The whole region in the middle part of the view, so the player sees what
    // is round it; a small one stops at the largest zoom.
    const float width = std::max(region.Bounds.width, 1.0f) * s;
    const float height = std::max(region.Bounds.height, 1.0f) * s;
    // The tighter side decides. If the share were 0.5, a region of 200 x 100 at a fit of 0.5
    // measures 100 x 50; in a view of 1000 x 1500 the smaller ratio is 10, which gives a zoom of
    // 5.
    float zoom = kZoomOntoViewShare * std::min(viewSize.x / width, viewSize.y / height);
    // An empty view gives no usable zoom, so the largest one is taken.
    if (!std::isfinite(zoom) || zoom <= 0.0f)
        zoom = high;
    zoom = std::clamp(zoom, pictureScrollArea->FixedZoom(), high);
    // Deep enough that its number passes the numbers threshold, which falls as
    // the zoom grows: the least such zoom, halving the interval.
    const float size = ColorNumbersManager::weightPixel(
                           region.ColorIndex, region.Index, region.NumberSize,
                           colorNumbersManager_->minNumberSize, colorNumbersManager_->maxNumberSize)
                           .b;
    // Bisection needs a real interval and a start that is still too shallow. If the number already
    // passes at this zoom, the zoom stays.
    if (high > low && colorNumbersThreshold(zoom, low, high) > size) {
        // below is a zoom at which the number is still too small, and above is the largest zoom or
        // one found to pass. Each turn replaces one end by the middle, so 24 turns shrink an
        // interval of 4 to under a millionth. Taking above errs to the visible side; if no tried
        // zoom passes, it is still the largest zoom.
        float below = zoom, above = high;
        for (int i = 0; i < 24; ++i) {
            const float middle = 0.5f * (below + above);
            (colorNumbersThreshold(middle, low, high) > size ? below : above) = middle;
        }
        zoom = above;
    }
    return std::min(zoom, high);
}

void PictureArea::ZoomInOnRegion(const Region& region) {
    if (!initialized_)
        return;
    const Vec2 size = pictureContainer_->size();
    const float s = pictureContainer_->scale().x;
    const float zoom = zoomOnto(region);
    // The content moves opposite to the number's offset from the centre, scaled by fit and zoom.
    // With a size of 1000, a number at x 700, a fit of 0.5 and a zoom of 4, the shift is -(700 -
    // 500) * 0.5 * 4 = -400, which brings the number to the middle.
    pictureScrollArea->ZoomTo(-(region.NumberPosition.x - size.x * 0.5f) * s * zoom,
                              -(region.NumberPosition.y - size.y * 0.5f) * s * zoom, zoom);
}

void PictureArea::ZoomFullScreen() {
    if (initialized_)
        pictureScrollArea->ZoomTo(0.0f, 0.0f, pictureScrollArea->FixedZoom());
}

void PictureArea::NotifyLevelCompleted() {
    if (!initialized_)
        return;
    ZoomFullScreen();
    // Touch stays off, so the finished picture cannot be moved, until Clear or the next Setup
    // turns it on again.
    pictureScrollArea->SetDisableTouch(true);
}

void PictureArea::NotifyRegionColored(std::int32_t) {
    // The event is static and carries no region: a listener hears that something was coloured in
    // an area, not which region.
    OnRegionColored.invoke("PictureArea");
}

// --- The tap feedback -----------------------------------------------------------

engine::Routine PictureArea::loopAnimation(std::shared_ptr<LevelData> activeLevelData,
                                           std::int32_t x, std::int32_t y, float duration,
                                           std::function<void(std::int32_t, std::int32_t)> finish) {
    // A tap outside every region, or with no level file, leaves this null. The disc is then
    // skipped but finish still runs, so the caller gets its answer either way.
    Region* region = nullptr;
    if (activeLevelData && activeLevelData->LevelFileData())
        region = activeLevelData->LevelFileData()->PictureData.GetRegion(x, y);
    PictureCreator* creator = pictureCreator_;
    if (creator && creator->animationPicture && creator->subImage && region) {
        const auto& colours = activeLevelData->LevelFileData()->PictureData.ColorDatas;
        // A selection outside the colour list leaves the disc in its previous tint.
        if (auto* disc = creator->subImage->node().getComponent<engine::ui::SpriteGraphic>();
            disc && selectedColorIndex_ >= 0 &&
            static_cast<std::size_t>(selectedColorIndex_) < colours.size()) {
            const Color32 c = colours[static_cast<std::size_t>(selectedColorIndex_)].Color;
            disc->setColor({c.r, c.g, c.b, 200});
        }
        // The reverse of pixelAt: the disc is placed from the container's middle, so pixel 700 in
        // a container 1000 across lies at 200.
        creator->subImage->setLocalPosition(
            {float(x) - kPictureContainerSize * 0.5f, float(y) - kPictureContainerSize * 0.5f});
        creator->animationPicture->node().setActive(true);
        creator->subImage->setScale(0.0f);
        float t = 0.0f;
        while (true) {
            // Tested before the wait, so a duration of zero or less hides the disc at once without
            // spending a frame. The disc is gone before finish colours the region.
            if (t >= duration) {
                creator->animationPicture->node().setActive(false);
                break;
            }
            t += engine().clock().deltaTime();
            // The scale follows the seconds passed, not the share of the duration: after 0.25 s it
            // is 0.5, or 90 of the disc's 180 units, so a longer duration ends with a larger disc.
            creator->subImage->setScale(2.0f * t);
            co_await engine::waitFrame();
        }
    }
    // A standard exception from the colouring is logged here, so it does not escape from the
    // routine.
    try {
        if (finish)
            finish(x, y);
    } catch (const std::exception& e) {
        engine::log::warning(std::string("[PictureArea] Colouring after the feedback failed: ") +
                             e.what());
    }
}

}  // namespace huebook
