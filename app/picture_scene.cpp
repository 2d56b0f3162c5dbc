// The picture scene. Sections: options and names, the drawing port, the
// scene's driver (start, keys, palette), the build.
#include "app/picture_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "app/game_config.h"
#include "app/scenes.h"
#include "engine/core/data_folder.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/resources.h"
#include "engine/core/text.h"
#include "engine/gfx/bitmap.h"
#include "engine/gfx/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pressable.h"
#include "engine/ui/sprite_graphic.h"
#include "engine/ui/text_graphic.h"
#include "engine/ui/ui_rect.h"
#include "framework/save_manager.h"
#include "game/currency_manager.h"
#include "game/game_event_manager.h"
#include "game/game_manager.h"
#include "game/game_ports.h"
#include "model/level_data.h"
#include "model/load_manager.h"
#include "play/color_numbers.h"
#include "play/picture_area.h"
#include "play/picture_scroll_area.h"
#include "play/picture_tap_rule.h"

namespace huebook {

// --- Options and names ----------------------------------------------------------

namespace {

// Built on first use and shared by the whole process. The scene reads it on its first frame and
// again when the picture is shown, so configurePictureScene has to run before then.
PictureSceneOptions& options() {
    static PictureSceneOptions stored;
    return stored;
}

// A whole decimal number in 0..100000, or nothing.
std::optional<std::int32_t> parseCount(std::string_view text) {
    // Six digits at most keep the result at or below 999999, so the sum in the loop cannot
    // overflow. Signs, spaces and an empty text give nothing.
    if (text.empty() || text.size() > 6)
        return std::nullopt;
    std::int32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        // "42" goes 0, then 0 * 10 + 4 = 4, then 4 * 10 + 2 = 42.
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

// Fills a fresh set of options and swaps it in at the end, so nothing from an earlier call
// lingers. A bad number is logged and leaves that option at its default; the start goes on.
void configurePictureScene(std::span<const char* const> args) {
    PictureSceneOptions read;
    read.picture = std::string(engine::findFlagValue(args, "--picture"));
    // Presence is asked apart from the value, so a flag with an unusable value is reported instead
    // of passing for an absent one. Colours count from 1, hence 0 is refused here but accepted by
    // --autocolor, where it means that no region is left over.
    if (engine::hasFlag(args, "--color")) {
        const std::string_view text = engine::findFlagValue(args, "--color");
        if (auto number = parseCount(text); number && *number >= 1)
            read.colorNumber = *number;
        else
            engine::log::error(engine::str("[PictureScene] --color \"", text,
                                           "\" is not a colour number; colour 1 is selected"));
    }
    if (engine::hasFlag(args, "--autocolor")) {
        const std::string_view text = engine::findFlagValue(args, "--autocolor");
        if (auto left = parseCount(text))
            read.autocolorLeft = *left;
        else
            engine::log::error(engine::str("[PictureScene] --autocolor \"", text,
                                           "\" is not a count of regions; nothing is coloured"));
    }
    options() = std::move(read);
}

// The name is joined into a path under Data, so dots and slashes are out: neither a parent folder
// nor an extension can be spelled. The comparisons are plain ASCII ranges and do not depend on the
// locale.
bool isPlainPictureName(std::string_view name) {
    if (name.empty() || name.size() > 100)
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-';
    });
}

// A name that is malformed or not found is logged and falls back to the first level file. The
// result is empty only when the folder holds no level file at all, and the caller must test for
// that.
std::string resolveBuiltInPicture(const engine::Resources& resources, std::string_view name) {
    // A level file is a plain name without extension; "daily.txt" and the like are not.
    std::vector<std::string> levelFiles;
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty range instead of an
    // exception, and ends in the "no level file" message below.
    for (const auto& entry :
         std::filesystem::directory_iterator(resources.folder() / "Data", error)) {
        const std::string file = entry.path().filename().string();
        if (entry.is_regular_file(error) && isPlainPictureName(file))
            levelFiles.push_back(file);
    }
    // Directory order is unspecified; sorting makes the default picture the same on each run. The
    // order is by character code: digits, then capitals, then small letters.
    std::sort(levelFiles.begin(), levelFiles.end());
    if (!name.empty()) {
        if (!isPlainPictureName(name)) {
            engine::log::error(engine::str(
                "[PictureScene] --picture takes a plain picture name (letters, digits, '_', '-')"
                "; showing the default picture"));
        } else if (std::find(levelFiles.begin(), levelFiles.end(), name) != levelFiles.end()) {
            return std::string(name);
        } else {
            engine::log::error(engine::str("[PictureScene] No built-in picture named \"", name,
                                           "\"; showing the default picture"));
        }
    }
    if (levelFiles.empty()) {
        engine::log::error("[PictureScene] assets/Data holds no level file");
        return {};
    }
    return levelFiles.front();
}

namespace {

using engine::Node;
using engine::gfx::Rgba8;
using engine::ui::UiRect;
using engine::ui::Vec2;

constexpr Rgba8 kPaper{236, 232, 226, 255};
constexpr Rgba8 kStrip{250, 248, 245, 255};
constexpr Rgba8 kInk{46, 42, 58, 255};
constexpr Rgba8 kNumbers{96, 92, 104, 255};
// Used twice in the build, as the strip's height and as the view's bottom offset, so that the two
// meet without overlapping.
constexpr float kStripHeight = 220.0f;
constexpr int kSwatchesPerRow = 15;
// A full row spans 14 * 70 + 80 = 1060 units from ring edge to ring edge, inside the canvas's
// reference width of 1080. Change the pitch and the swatches per row together.
constexpr float kSwatchPitch = 70.0f;

// --- The drawing port -------------------------------------------------------------

// Draws what the game manager colours, as the game screen will.
class PictureDrawing : public PlayScreenPort {
public:
    PictureArea* area = nullptr;
    void activateRoot() override {}
    void ColorRegion(Region& region) override {
        // A null area or picture creator drops the call, so a region coloured without them is
        // marked but not drawn.
        PictureImage* image =
            area && area->pictureCreator() ? area->pictureCreator()->pictureImage : nullptr;
        // The colouring rule has marked it; only the drawing is left.
        if (image)
            image->ColorRegionPreview(region);
    }
    // This scene has no wait cover, thumbnail or booster buttons, so the calls about them do
    // nothing.
    void ShowWait(bool, bool) override {}
    bool isCurrentPictureComplete() override { return false; }
    void OnSaveThumbnailToDevice() override {}
    void ReleaseRenderTexture() override {}
    void hideBombButton() override {}
    void hidePaintButton() override {}
    void setBombHintNotification(bool) override {}
    void setPaintHintNotification(bool) override {}
};

// A disc with a soft edge, white, for tinting.
std::shared_ptr<engine::gfx::Texture> discTexture(int side, float ring) {
    engine::gfx::Bitmap disc = engine::gfx::Bitmap::filled(side, side);
    const float r = float(side) * 0.5f;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // Measured from the pixel's centre, hence the added halves, so the disc comes out
            // symmetrical in the bitmap.
            const float d = std::hypot(float(x) + 0.5f - r, float(y) + 0.5f - r);
            // The edge fades over one pixel. With side 96, r is 48: alpha is 1 up to a distance of
            // 46.5 and 0 from 47.5, just inside the bitmap's border.
            float a = std::clamp(r - 0.5f - d, 0.0f, 1.0f);
            // A ring also fades on the inside. With ring 7 and r 48 the second factor is 0 up to
            // 40.5 and 1 from 41.5, which leaves a band about 6 pixels wide. A ring of 0 keeps the
            // disc solid.
            if (ring > 0.0f)
                a *= std::clamp(d - (r - ring) + 0.5f, 0.0f, 1.0f);
            disc.at(x, y) = {255, 255, 255, static_cast<std::uint8_t>(std::lround(a * 255.0f))};
        }
    }
    return engine::gfx::Texture::fromBitmap(disc);
}

// --- The scene's driver -------------------------------------------------------------

class PictureScene : public engine::Component {
public:
    // These three are borrowed, and buildPictureScene fills them in after adding the component.
    // onCreate dereferences rule, so they must be set before it runs.
    PictureArea* area = nullptr;
    PictureTapRule* rule = nullptr;
    Node* strip = nullptr;

protected:
    void onCreate() override {
        // The area goes in before the port is published, so whoever finds the port finds it ready
        // to draw.
        drawing_.area = area;
        PortSlot<PlayScreenPort>::set(&drawing_);
        disc_ = discTexture(96, 0.0f);
        ring_ = discTexture(96, 7.0f);
        // The rule sits on another node, so the handler holds a Ref and tests it on each call
        // instead of capturing this.
        engine::Ref<PictureScene> self(this);
        rule->onColored.add([self](std::int32_t colour, bool completed) {
            if (PictureScene* scene = self.get())
                scene->colored(colour, completed);
        });
    }
    // The slot points at a member of this component, so it has to be released before that member
    // goes.
    void onDestroy() override { PortSlot<PlayScreenPort>::clear(&drawing_); }

    void onFirstFrame() override {
        name_ = resolveBuiltInPicture(engine().resources(), options().picture);
        // level_ then stays null, and onFrame does nothing for the rest of the scene.
        if (name_.empty())
            return;
        engine::log::info("[PictureScene] Showing " + name_);
        // The second text has two lines: for a picture "cat" they are "cat" and "Data/cat", the
        // level file's path without an extension.
        level_ = std::make_shared<LevelData>(LevelIdentityText{name_, name_ + "\nData/" + name_});
        if (GameManager* game = GameManager::Exists() ? GameManager::Instance() : nullptr)
            game->StartLevel(level_, false);
    }

    void onFrame() override {
        // The level's file data may not be there yet when the level starts, so each frame looks
        // until it is, and show() runs once. Keys are ignored until then.
        if (!shown_ && level_ && level_->LevelFileData())
            show();
        if (!shown_)
            return;
        auto& input = engine().input();
        if (input.wasPressed(engine::Key::Tab) || input.wasPressed(engine::Key::Right))
            select(nextColour(+1));
        if (input.wasPressed(engine::Key::Left))
            select(nextColour(-1));
        if (input.wasPressed(engine::Key::Up))
            zoomToSmallestRegion();
        if (input.wasPressed(engine::Key::Down))
            area->ZoomFullScreen();
        for (char c : input.typedText()) {
            // Keys 1 to 9 reach colour indices 0 to 8; select() ignores an index the picture does
            // not have. Later colours need Tab, the arrows or a tap.
            if (c >= '1' && c <= '9')
                select(c - '1');
        }
    }

private:
    // Dereferences the file data unchecked, so it may be used only after onFrame has seen that
    // data.
    PictureData& picture() { return level_->LevelFileData()->PictureData; }
    std::int32_t colourCount() { return static_cast<std::int32_t>(picture().ColorDatas.size()); }
    bool complete(std::int32_t colour) {
        float progress = 0.0f;
        return level_->IsColorComplete(colour, progress);
    }

    void show() {
        // Set before the checks, so a picture without colours logs its error once and not on every
        // frame.
        shown_ = true;
        const std::int32_t count = colourCount();
        if (count == 0) {
            engine::log::error("[PictureScene] " + name_ + " has no colours");
            return;
        }
        // From the flag's count to an index: --color 3 becomes 2. In a picture of two colours that
        // is out of range and falls back to 0.
        std::int32_t first = options().colorNumber - 1;
        if (first >= count) {
            engine::log::error(engine::str("[PictureScene] ", name_, " has ", count,
                                           " colours, not ", options().colorNumber,
                                           "; colour 1 is selected"));
            first = 0;
        }
        engine::log::info(engine::str("[PictureScene] ", picture().AllRegions.size(),
                                      " regions in ", count, " colours"));
        area->Setup(first);
        // After Setup, so the picture draws what the game manager colours.
        if (options().autocolorLeft)
            autocolor(*options().autocolorLeft);
        // The swatches must exist before select(), which repaints them. Coming after autocolor,
        // that first repaint already shows the colours it finished.
        buildPalette();
        // The first colour may be finished already, through autocolor or saved progress; the
        // selection then moves to one that still has work.
        select(complete(first) ? nextColour(+1) : first);
        // A picture that is already full gets no further tap to complete it, so the area is told
        // here.
        if (level_->AllRegionsColored())
            area->NotifyLevelCompleted();
    }

    // Colours every region but the last `left` through the game manager (saved).
    void autocolor(std::int32_t left) {
        GameManager* game = GameManager::Instance();
        const auto& regions = picture().AllRegions;
        // With 10 regions and left = 3, regions 0 to 6 are coloured and 7 to 9 are logged. A left
        // above the region count is cut down to it, so nothing is coloured.
        const std::size_t keep = std::min(regions.size(), static_cast<std::size_t>(left));
        for (std::size_t i = 0; i + keep < regions.size(); ++i) {
            bool completed = false, hint = false, coins = false;
            // Each region is offered its own colour index. The three results are not needed here,
            // as show() looks at the finished state afterwards.
            game->TryColorRegion(regions[i], regions[i]->ColorIndex, completed, hint, coins);
        }
        // Where the regions left are, so a script can tap them.
        for (std::size_t i = regions.size() - keep; i < regions.size(); ++i) {
            const Region& region = *regions[i];
            engine::log::info(engine::str(
                "[PictureScene] Left uncoloured: colour ", region.ColorIndex + 1, " numbered at (",
                region.NumberPosition.x, ", ", region.NumberPosition.y, ")"));
        }
    }

    // The next colour in the direction that still has regions to colour.
    std::int32_t nextColour(std::int32_t direction) {
        const std::int32_t count = colourCount();
        const std::int32_t start = area->selectedColorIndex();
        std::int32_t colour = start;
        for (std::int32_t i = 0; i < count; ++i) {
            // The second % is for going left, since C++ keeps the sign: from colour 0 of 5, -1 % 5
            // is -1, plus 5 is 4. The last round lands on the start again, so a start that is the
            // only unfinished colour is found too.
            colour = ((colour + direction) % count + count) % count;
            if (!complete(colour))
                return colour;
        }
        return start;
    }

    // Up: the smallest uncoloured region of the selected colour, as the find hint shows it.
    void zoomToSmallestRegion() {
        const std::int32_t colour = area->selectedColorIndex();
        // The index counts within this colour's own Regions, not within AllRegions, and is
        // negative when none is left to colour.
        const std::int32_t index = level_->GetSmallestUncoloredRegion(colour);
        if (index < 0)
            return;
        const auto& regions = picture().ColorDatas[static_cast<std::size_t>(colour)].Regions;
        area->ZoomInOnRegion(regions[static_cast<std::size_t>(index)]);
    }

    void select(std::int32_t colour) {
        if (colour < 0 || colour >= colourCount())
            return;
        // Despite its name the call takes a colour index, which is why the range was checked
        // against the colours.
        area->SetSelectedRegion(colour);
        refreshPalette();
    }

    void colored(std::int32_t colour, bool levelCompleted) {
        // Moves on as soon as a colour is finished. When the whole picture is done there is
        // nowhere to move, so the selection stays and only the repaint below fades the last
        // swatch.
        if (!levelCompleted && complete(colour))
            select(nextColour(+1));
        refreshPalette();
    }

    void buildPalette() {
        const std::int32_t count = colourCount();
        // Rounds up: 15 colours give 29 / 15 = 1 row, 17 give 31 / 15 = 2.
        const int rows = (count + kSwatchesPerRow - 1) / kSwatchesPerRow;
        for (std::int32_t i = 0; i < count; ++i) {
            const int row = i / kSwatchesPerRow, column = i % kSwatchesPerRow;
            // The last row may be shorter and is centred by its own count: of 17 colours, the
            // second row holds 2.
            const int inRow = std::min<int>(kSwatchesPerRow, count - row * kSwatchesPerRow);
            Node& swatch = strip->createChild(engine::str("Colour", i + 1));
            auto& rect = swatch.addComponent<UiRect>();
            rect.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
            rect.setSizeDelta({62, 62});
            // Offsets from the strip's centre, with y upwards. For the 16th of 17 colours, column
            // 0 in row 1, x is (0 - 0.5) * 70 = -35 and y is (0.5 - 1) * 78 = -39.
            rect.setAnchoredPosition(
                {(float(column) - float(inRow - 1) * 0.5f) * kSwatchPitch,
                 (float(rows - 1) * 0.5f - float(row)) * (kSwatchPitch + 8.0f)});
            const Color32 c = picture().ColorDatas[static_cast<std::size_t>(i)].Color;
            auto& face = swatch.addComponent<engine::ui::SpriteGraphic>(
                engine::ui::SpriteFrame{.texture = disc_});
            face.setColor({c.r, c.g, c.b, 255});
            auto& button = swatch.addComponent<engine::ui::PushButton>();
            engine::Ref<PictureScene> self(this);
            // i is captured by value, because the loop variable is gone by the time of a press.
            button.onClick.add([self, i] {
                if (PictureScene* scene = self.get())
                    scene->select(i);
            });
            Node& ring = swatch.createChild("Ring");
            auto& ringRect = ring.addComponent<UiRect>();
            // Larger than the 62 unit disc by 9 on each side. The ring's hole has a radius of
            // about 34 against the disc's 31, so a narrow gap shows between them.
            ringRect.setSizeDelta({80, 80});
            auto& ringGraphic = ring.addComponent<engine::ui::SpriteGraphic>(
                engine::ui::SpriteFrame{.texture = ring_});
            ringGraphic.setColor(kInk);
            // The ring and the number lie over the swatch; they take no presses, so that these
            // reach the button.
            ringGraphic.setRaycastTarget(false);
            Node& label = swatch.createChild("Number");
            label.addComponent<UiRect>().stretchOverParent();
            // Brightness in thousandths, with the usual luma weights, which add up to 1000; the
            // limit is 150 of 255. Yellow (255, 255, 0) gives 225930 and gets dark ink, blue (0,
            // 0, 255) gives 29070 and gets white.
            const bool light = int(c.r) * 299 + int(c.g) * 587 + int(c.b) * 114 > 150000;
            auto& text = label.addComponent<engine::ui::TextGraphic>(
                std::to_string(i + 1),
                engine::ui::TextStyle{.typeface = std::string(engine::ui::kBoldTypefacePath),
                                      .size = 26,
                                      .align = engine::ui::TextAlign::MiddleCentre});
            text.setColor(light ? kInk : Rgba8{255, 255, 255, 255});
            text.setRaycastTarget(false);
            // Added in colour order, so a swatch's place in the list is its colour index;
            // refreshPalette relies on that.
            swatches_.push_back(&swatch);
        }
    }

    void refreshPalette() {
        for (std::size_t i = 0; i < swatches_.size(); ++i) {
            Node& swatch = *swatches_[i];
            const auto colour = static_cast<std::int32_t>(i);
            // Found by the child's name, which must match the one buildPalette gives it.
            swatch.findChild("Ring")->setActive(colour == area->selectedColorIndex());
            // A finished colour fades, as the game's palette drops it.
            if (auto* face = swatch.getComponent<engine::ui::SpriteGraphic>()) {
                // Starts from the present tint and changes alpha alone, so the swatch keeps its
                // colour.
                Rgba8 tint = face->color();
                tint.a = complete(colour) ? 70 : 255;
                face->setColor(tint);
            }
        }
    }

    PictureDrawing drawing_;
    std::shared_ptr<engine::gfx::Texture> disc_, ring_;
    // Borrowed: the nodes are children of the palette strip.
    std::vector<Node*> swatches_;
    std::string name_;
    // Null until the first frame has resolved a picture; its file data may follow later still.
    std::shared_ptr<LevelData> level_;
    bool shown_ = false;
};

}  // namespace

// --- The build ----------------------------------------------------------------------

void buildPictureScene(Node& root) {
    Node& managers = root.createChild("Managers");
    managers.createChild("SaveManager").addComponent<GameCore::SaveManager>().saveInterval =
        config::kSaveInterval;
    managers.createChild("LoadManager").addComponent<LoadManager>().maxLoadedLevels =
        config::kMaxLoadedLevels;
    managers.createChild("GameEventManager").addComponent<GameEventManager>();
    managers.createChild("CurrencyManager").addComponent<CurrencyManager>().currencyInfos =
        config::currencies();
    // PictureScene starts the level and autocolours through this manager, so autocolor can ask for
    // the instance without testing that it exists.
    GameManager& game = managers.createChild("GameManager").addComponent<GameManager>();
    game.awardHints = config::kAwardHints;
    game.numLevelsBetweenAds = config::kNumLevelsBetweenAds;

    Node& canvas = root.createChild("Picture");
    canvas.addComponent<engine::ui::Canvas>(engine::ui::CanvasDesc{.referenceSize = {1080, 1920}});
    Node& paper = canvas.createChild("Paper");
    paper.addComponent<UiRect>().stretchOverParent();
    paper.addComponent<engine::ui::SpriteGraphic>().setColor(kPaper);

    // The view fills the screen above the palette strip; its content is the view's size.
    Node& view = canvas.createChild("View");
    auto& viewRect = view.addComponent<UiRect>();
    viewRect.setAnchors({0, 0}, {1, 1});
    // Raises the view's lower edge by the strip's height; the other three edges stay on the
    // canvas.
    viewRect.setOffsets({0, kStripHeight}, {0, 0});
    view.addComponent<engine::ui::SpriteGraphic>().setColor(kPaper);
    auto& scroll = view.addComponent<PictureScrollArea>();
    Node& content = view.createChild("Content");
    auto& contentRect = content.addComponent<UiRect>();
    contentRect.stretchOverParent();
    scroll.content = &contentRect;

    Node& strip = canvas.createChild("Palette");
    auto& stripRect = strip.addComponent<UiRect>();
    // Stretched along the bottom edge: with both anchors at the bottom, a width delta of 0 means
    // full width, and the bottom pivot makes the height grow upwards.
    stripRect.setAnchors({0, 0}, {1, 0});
    stripRect.setPivot({0.5f, 0.0f});
    stripRect.setSizeDelta({0, kStripHeight});
    strip.addComponent<engine::ui::SpriteGraphic>().setColor(kStrip);

    // A small padding: the view is the panel here, with nothing round it.
    Node& areaNode = canvas.createChild("PictureArea");
    auto& area =
        areaNode.addComponent<PictureArea>(PictureAreaDesc{.edgePadding = 36.0f,
                                                           .maxScale = config::kPictureMaxScale,
                                                           .borderColor = {200, 196, 190, 255},
                                                           .numberTextColor = kNumbers});
    area.pictureScrollArea = &scroll;
    area.pictureShaders = loadPictureShaders(root.engine().resources());
    area.ColorNumbersShader = loadColorNumbersMaskShader(root.engine().resources());
    auto& rule = areaNode.addComponent<PictureTapRule>();

    // The view's content size is known only once laid out: set up on the first frame.
    auto& scene = canvas.addComponent<PictureScene>();
    // The links onCreate and the later frames work with.
    scene.area = &area;
    scene.rule = &rule;
    scene.strip = &strip;
    // Comes after the scroll area and the shaders have been handed over, and before the rule is
    // attached to the area. The picture itself waits for Setup in show().
    area.Initialize();
    rule.attach(area);
    root.createChild("Keys").addComponent<QuitOnBack>();
}

}  // namespace huebook
