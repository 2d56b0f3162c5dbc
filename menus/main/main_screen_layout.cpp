/*
 * Paints the four navigation icons in code and assembles the main menu's node tree around one
 * MainScreen component. The canvas root holds the Screen panel and, beside it, the wait overlay,
 * which starts inactive. buildMainScreen walks a table of entries: an entry in use yields a
 * navigation button and, if its builder was given, a sub-screen. That pair goes into
 * main.subScreens, and a tap on the button reaches ShowSubScreen with the sub-screen's id. The
 * MainScreen component is added before the loop because the tap and cancel handlers hold a Ref to
 * it.
 */
#include "menus/main/main_screen_layout.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "engine/gfx/bitmap.h"
#include "engine/gfx/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pressable.h"
#include "engine/ui/sprite_graphic.h"
#include "engine/ui/text_graphic.h"
#include "engine/ui/ui_rect.h"
#include "game/screen_ids.h"
#include "menus/main/alert_display.h"
#include "menus/main/daily_screen.h"
#include "menus/main/library_screen.h"
#include "menus/main/main_screen.h"
#include "menus/main/my_works_screen.h"
#include "screens/popup_layout.h"
#include "screens/screen.h"
#include "screens/sdf_shapes.h"
#include "screens/ui_art.h"
#include "screens/ui_component.h"
#include "screens/ui_theme.h"

namespace huebook {

namespace {

using engine::Node;
using engine::gfx::Bitmap;
using engine::ui::UiRect;
using engine::ui::Vec2;

// The navigation row: tall enough for an icon over its label at the
// selected scale, and well above the smallest touch target.
constexpr float kNavHeight = 176.0f;
constexpr float kNavIcon = 60.0f;
constexpr float kNavLabel = 30.0f;
constexpr float kBadge = 30.0f;
constexpr float kSpinnerCard = 220.0f;
constexpr float kSpinner = 120.0f;

// --- The navigation icons: white on transparent, 128 x 128 with mip levels ----------------

constexpr int kIconSide = 128;

using art::boxDistance;
using art::circleDistance;

// Distances are negative inside a shape and positive outside, in a 128-unit square with y growing
// upwards. The painters below therefore join shapes with min, and cut one out of another with max
// and a negated distance.
Bitmap paintIcon(const std::function<float(float x, float y)>& distance) {
    return art::paintCoverage(kIconSide, kIconSide,
                              [&](float x, float y) { return art::coverage(distance(x, y)); });
}

// Four rounded tiles: the library's shelves of pictures.
Bitmap libraryIcon() {
    return paintIcon([](float x, float y) {
        // Larger than any distance in the square, so the first tile replaces it. Centres at 38 and
        // 90 with half sides of 24 give tiles from 14 to 62 and from 66 to 114, a gap of 4.
        float best = 1e9f;
        for (float cx : {38.0f, 90.0f}) {
            for (float cy : {38.0f, 90.0f})
                best = std::min(best, boxDistance(x, y, cx, cy, 24.0f, 24.0f, 9.0f));
        }
        return best;
    });
}

// A calendar page: an outlined sheet with a solid header, two rings and today's square.
Bitmap dailyIcon() {
    return paintIcon([](float x, float y) {
        const float outer = boxDistance(x, y, 64, 58, 50, 46, 14);
        const float inner = boxDistance(x, y, 64, 50, 40, 30, 6);
        // Cutting the window out of the sheet leaves the frame. The sheet spans y 12 to 104 and
        // the window 20 to 80, so 8 units remain below and 24 above; the thick upper band is the
        // header.
        const float sheet = std::max(outer, -inner);
        const float day = boxDistance(x, y, 82, 40, 11, 11, 4);
        const float rings =
            std::min(boxDistance(x, y, 42, 108, 6, 14, 5), boxDistance(x, y, 86, 108, 6, 14, 5));
        return std::min({sheet, day, rings});
    });
}

// A painter's palette: a round board with a thumb hole and three wells.
Bitmap myWorksIcon() {
    return paintIcon([](float x, float y) {
        float board = circleDistance(x, y, 64, 64, 54);
        // At the hole's centre, (84, 42), the negated distance is 13 against the board's own value
        // of about -24, so max puts that point outside the shape.
        board = std::max(board, -circleDistance(x, y, 84, 42, 13));
        for (auto [cx, cy] : {std::pair{42.0f, 80.0f}, {64.0f, 96.0f}, {88.0f, 84.0f}})
            board = std::max(board, -circleDistance(x, y, cx, cy, 9));
        return std::max(board, -circleDistance(x, y, 38, 50, 10));
    });
}

// A shopping bag: a rounded body under a handle.
Bitmap shopIcon() {
    return paintIcon([](float x, float y) {
        float body = boxDistance(x, y, 64, 50, 44, 34, 10);
        float handle = std::abs(circleDistance(x, y, 64, 88, 22)) - 6;
        // Drops the part of the ring below y 80. The body reaches up to 84, so the two overlap by
        // 4 units and min joins them without a seam.
        handle = std::max(handle, 80 - y);
        return std::min(body, handle);
    });
}

// The prefixed name is the texture's cache key, so each icon needs its own. Mip levels matter
// because 128 pixels are drawn at about 60 canvas units.
engine::ui::SpriteFrame icon(const std::string& name, Bitmap (*make)()) {
    return {.texture = art::cachedTexture("main." + name, make, engine::gfx::Mipmaps::Yes)};
}

// --- Pieces -------------------------------------------------------------------------------------

UiRect& stretch(Node& node) {
    auto& rect = node.addComponent<UiRect>();
    rect.stretchOverParent();
    return rect;
}

// With both anchors on one point the size delta is the element's full size, and at is the offset
// of the pivot from that point.
UiRect& place(Node& node, Vec2 anchor, Vec2 pivot, Vec2 at, Vec2 size) {
    auto& rect = node.addComponent<UiRect>();
    rect.setAnchors(anchor, anchor);
    rect.setPivot(pivot);
    rect.setAnchoredPosition(at);
    rect.setSizeDelta(size);
    return rect;
}

// For decoration only: raycasts are switched off so the graphic can't catch a tap meant for the
// button it belongs to.
engine::ui::SpriteGraphic& shape(Node& node, engine::ui::SpriteFrame frame,
                                 engine::gfx::Rgba8 colour, bool sliced = false) {
    auto& graphic = node.addComponent<engine::ui::SpriteGraphic>(
        std::move(frame), engine::ui::SpriteStyle{.draw = sliced ? engine::ui::SpriteDraw::Sliced
                                                                 : engine::ui::SpriteDraw::Simple});
    graphic.setColor(colour);
    graphic.setRaycastTarget(false);
    return graphic;
}

// One navigation button in column index of columns: the icon grows upwards
// and the label downwards, so the selected pair never overlaps.
MainScreenSubNavButton& navButton(Node& row, int index, int columns, const std::string& objectName,
                                  const std::string& label, engine::ui::SpriteFrame art) {
    Node& node = row.createChild(objectName);
    auto& rect = node.addComponent<UiRect>();
    const float width = 1.0f / float(columns);
    // The anchors carry the column, so it follows the row's width. Index 1 of 4 covers 0.25 to
    // 0.5, and the zero offsets leave no gap between neighbours.
    rect.setAnchors({float(index) * width, 0.0f}, {float(index + 1) * width, 1.0f});
    rect.setOffsets({0, 0}, {0, 0});
    // An invisible face the whole column wide, so a tap anywhere on it counts.
    node.addComponent<engine::ui::SpriteGraphic>().setColor({0, 0, 0, 0});
    node.addComponent<engine::ui::PushButton>(
        engine::ui::PressableDesc{.look = engine::ui::PressLook::None});
    auto& button = node.addComponent<MainScreenSubNavButton>();
    button.normalColor = theme::kMuted;
    button.selectedColor = theme::kAccent;

    Node& iconNode = node.createChild("Icon");
    // The icon stands on its bottom pivot 2 units below the column's centre, and the label hangs
    // from its top pivot 12 below. Scaling about these pivots keeps the 10 units between them.
    place(iconNode, {0.5f, 0.5f}, {0.5f, 0.0f}, {0, -2}, {kNavIcon, kNavIcon});
    button.buttonIcon = &shape(iconNode, std::move(art), theme::kMuted);

    Node& labelNode = node.createChild("Label");
    place(labelNode, {0.5f, 0.5f}, {0.5f, 1.0f}, {0, -12}, {320, 60});
    auto& text = labelNode.addComponent<engine::ui::TextGraphic>(
        label, engine::ui::TextStyle{.typeface = std::string(engine::ui::kBoldTypefacePath),
                                     .size = kNavLabel,
                                     .align = engine::ui::TextAlign::MiddleCentre});
    text.setColor(theme::kMuted);
    text.setRaycastTarget(false);
    button.buttonText = &text;
    // Comes after the colours, icon and text are assigned, so the button has all its parts when it
    // starts out unselected.
    button.SetSelected(false);
    return button;
}

}  // namespace

MainScreen& buildMainScreen(Node& parent) {
    // The shop is not named here, so its builder is empty and the row gets three columns.
    return buildMainScreen(
        parent,
        {.library = buildLibraryScreen, .daily = buildDailyScreen, .myWorks = buildMyWorksScreen});
}

MainScreen& buildMainScreen(Node& parent, const MainScreenParts& parts) {
    Node& root = parent.createChild("MainScreen");
    root.addComponent<engine::ui::Canvas>(
        engine::ui::CanvasDesc{.referenceSize = {1080, 1920}, .sortOrder = 0});

    // The screen covers the whole canvas; its content keeps clear of the notch
    // and the home bar through the two safe-area nodes inside it.
    Node& panel = root.createChild("Screen");
    stretch(panel);
    panel.addComponent<engine::ui::SpriteGraphic>().setColor(theme::kPaper);
    auto& screen = panel.addComponent<Screen>();
    screen.id = screen_ids::kMain;
    screen._disableWithContain = true;
    screen.showTransition = {.animate = true};
    screen.hideTransition = {.animate = true};
    auto& main = panel.addComponent<MainScreen>();
    main.guiMain = &panel;
    main.screen = &screen;

    Node& content = panel.createChild("Content");
    stretch(content);
    content.addComponent<SafeAreaAdjuster>();
    Node& area = content.createChild("SubScreens");
    // The bottom offset equals the row's height, so the sub-screens end where the navigation row
    // begins. Both parents carry a SafeAreaAdjuster, which gives the two edges the same base.
    stretch(area).setOffsets({0, kNavHeight}, {0, 0});

    // The bar behind the navigation row. It reaches below the canvas by the
    // tall-screen shift, which FixIphoneX brings up under the home bar.
    Node& backing = panel.createChild("NavBacking");
    auto& backingRect = backing.addComponent<UiRect>();
    backingRect.setAnchors({0, 0}, {1, 0});
    backingRect.setPivot({0.5f, 0.0f});
    backingRect.setSizeDelta({0, kNavHeight + MainScreen::kTallScreenShift});
    // Lowering the bottom edge by the shift cancels the extra height: -shift + 176 + shift puts
    // the top edge at 176, level with the row.
    backingRect.setAnchoredPosition({0, -MainScreen::kTallScreenShift});
    auto& backingFace = backing.addComponent<engine::ui::SpriteGraphic>();
    backingFace.setColor(theme::kSurface);
    Node& hairline = backing.createChild("Line");
    auto& lineRect = hairline.addComponent<UiRect>();
    lineRect.setAnchors({0, 1}, {1, 1});
    lineRect.setPivot({0.5f, 1.0f});
    lineRect.setSizeDelta({0, 2});
    hairline.addComponent<engine::ui::SpriteGraphic>().setColor(theme::kLine);
    Node& shade = backing.createChild("Shade");
    auto& shadeRect = shade.addComponent<UiRect>();
    shadeRect.setAnchors({0, 1}, {1, 1});
    shadeRect.setPivot({0.5f, 0.0f});
    shadeRect.setSizeDelta({0, 10});
    shape(shade, art::shadow(), {theme::kShadow.r, theme::kShadow.g, theme::kShadow.b, 18}, true);
    main.bgBlack = &backing;

    Node& navigation = panel.createChild("Navigation");
    stretch(navigation);
    navigation.addComponent<SafeAreaAdjuster>();
    // Pointers outside the row fall through to the sub-screens.
    Node& row = navigation.createChild("Row");
    auto& rowRect = row.addComponent<UiRect>();
    rowRect.setAnchors({0, 0}, {1, 0});
    rowRect.setPivot({0.5f, 0.0f});
    rowRect.setSizeDelta({0, kNavHeight});

    struct Entry {
        // Points at the caller's builder instead of copying it, which also lets the loop recognise
        // the shop entry by its address. The table is used only during this call, so parts
        // outlives it.
        const SubScreenBuilder* build;
        const char* objectName;
        const char* label;
        engine::ui::SpriteFrame (*art)();
    };
    const Entry entries[] = {
        {&parts.library, "Library", "Library", [] { return icon("library", libraryIcon); }},
        {&parts.daily, "Daily", "Daily", [] { return icon("daily", dailyIcon); }},
        {&parts.myWorks, "MyWorks", "My Works", [] { return icon("myWorks", myWorksIcon); }},
        {&parts.shop, "Shop", "Shop", [] { return icon("shop", shopIcon); }},
    };
    // The handlers keep Refs and test them on each call, so a tap that arrives after a screen is
    // gone does nothing.
    engine::Ref<MainScreen> self(&main);
    const int columns = parts.shop ? 4 : 3;
    int column = 0;
    for (const Entry& entry : entries) {
        if (entry.build == &parts.shop && !parts.shop)
            continue;
        MainScreenSubNavButton& button =
            navButton(row, column++, columns, entry.objectName, entry.label, entry.art());
        // An entry without a builder keeps its button but gets no sub-screen and no tap handler.
        // An index into subScreens is therefore not a column number: without daily, my works is at
        // index 1 but in column 2.
        if (!*entry.build)
            continue;
        Screen& sub = (*entry.build)(area);
        // The area is inside the safe area already.
        sub._disableWithContain = true;
        main.subScreens.push_back({.screen = &sub, .navButton = &button});
        engine::Ref<Screen> subRef(&sub);
        button.node().getComponent<engine::ui::PushButton>()->onClick.add([self, subRef] {
            if (self && subRef)
                self->ShowSubScreen(subRef->id);
        });
        // Hung on the icon's node, so the badge moves with the icon. It comes after the builder
        // check, so without a daily screen there is no badge and _alertDaily is not assigned.
        if (std::string(entry.objectName) == "Daily")
            main._alertDaily = &buildAlertBadge(button.buttonIcon->node(), kBadge, false);
    }

    // Over everything, taking every pointer while a picture is prepared.
    Node& wait = root.createChild("MenuWait");
    stretch(wait);
    wait.addComponent<engine::ui::SpriteGraphic>().setColor(theme::kScrim);
    Node& card = wait.createChild("Card");
    place(card, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {kSpinnerCard, kSpinnerCard});
    shape(card, art::card(), theme::kSurface, true);
    Node& track = card.createChild("Track");
    place(track, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {kSpinner, kSpinner});
    shape(track, art::progressRing(), theme::kAccentSoft);
    Node& spinner = card.createChild("Spinner");
    place(spinner, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {kSpinner, kSpinner});
    // The arc lies over the full track of the same size and centre. A fill of 0.3 is 108 degrees
    // of the ring, starting at the top.
    auto& arc = spinner.addComponent<engine::ui::SpriteGraphic>(
        art::progressRing(), engine::ui::SpriteStyle{.draw = engine::ui::SpriteDraw::Filled,
                                                     .fillOrigin = engine::ui::FillOrigin::Top,
                                                     .fillAmount = 0.3f});
    arc.setColor(theme::kAccent);
    arc.setRaycastTarget(false);
    // Offered once a download has kept the player waiting (MainScreen::kWaitCancelDelay).
    engine::ui::PushButton& cancel =
        addPopupButton(wait, "Cancel", PopupButtonStyle::Secondary, "Cancel");
    if (auto* rect = cancel.node().getComponent<UiRect>()) {
        rect->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rect->setPivot({0.5f, 1.0f});
        // The card's lower edge is 110 below the centre, and the button's top edge goes two gaps
        // under that.
        rect->setAnchoredPosition({0, -(kSpinnerCard / 2.0f + theme::kGap * 2.0f)});
    }
    cancel.onClick.add([self] {
        if (self)
            self->CancelOpening();
    });
    // Hidden separately from the overlay, so the overlay can be shown while its cancel button is
    // still off.
    cancel.node().setActive(false);
    wait.setActive(false);
    main.MenuWait = &wait;
    main.waitSpinner = &spinner;
    main.waitCancel = &cancel.node();
    return main;
}

}  // namespace huebook
