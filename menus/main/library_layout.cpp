/*
 * Builds the library's node tree in code and wires it to the library screen. The shared helpers
 * place rectangles, add labels and shapes, make mipmapped texture copies, fit images to their
 * frames and find the main menu. The screen itself is a title bar above a body in which the
 * gallery list fills the space and a clipped header lies over its top. The list reserves the
 * header's full height and reports how far it has collapsed, and the follower moves the header by
 * that amount. The height constants tie these parts together, so list, header, backdrop and search
 * row have to change as one.
 */
#include "menus/main/library_layout.h"

#include <algorithm>
#include <map>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/gfx/texture.h"
#include "engine/ui/clip_mask.h"
#include "engine/ui/list/cell_list.h"
#include "engine/ui/pressable.h"
#include "engine/ui/sprite_graphic.h"
#include "engine/ui/text_field.h"
#include "engine/ui/text_graphic.h"
#include "menus/main/category_list_item.h"
#include "menus/main/gallery_promotion_scroller.h"
#include "menus/main/gallery_scroller.h"
#include "menus/main/header_shift_follower.h"
#include "menus/main/library_screen.h"
#include "menus/main/main_screen.h"
#include "screens/screen.h"
#include "screens/ui_art.h"
#include "screens/ui_theme.h"

namespace huebook {

using engine::Node;
using engine::ui::UiRect;
using engine::ui::Vec2;

// --- Building blocks -------------------------------------------------------------

namespace libraryui {

// Anchor and pivot are the same point, so position is the gap between matching points of node and
// parent. With anchor {1, 0.5} and x -16, the right edge lies 16 units inside the parent's right
// edge. A rectangle already on the node is reused.
UiRect& placeAt(Node& node, Vec2 anchor, Vec2 position, Vec2 size) {
    auto* rect = node.getComponent<UiRect>();
    if (!rect)
        rect = &node.addComponent<UiRect>();
    rect->setAnchors(anchor, anchor);
    rect->setPivot(anchor);
    rect->setAnchoredPosition(position);
    rect->setSizeDelta(size);
    return *rect;
}

// Fills the parent, less the offsets: positive values in offsetMin move the left and bottom edges
// in, negative values in offsetMax the right and top ones. Opposite signs make the node larger
// than its parent.
UiRect& stretch(Node& node, Vec2 offsetMin, Vec2 offsetMax) {
    auto* rect = node.getComponent<UiRect>();
    if (!rect)
        rect = &node.addComponent<UiRect>();
    rect->setAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect->setOffsets(offsetMin, offsetMax);
    return *rect;
}

engine::ui::TextGraphic& addLabel(Node& node, const std::string& text, float size,
                                  engine::gfx::Rgba8 colour, bool bold,
                                  engine::ui::TextAlign align) {
    auto& graphic = node.addComponent<engine::ui::TextGraphic>(
        text,
        engine::ui::TextStyle{.typeface = std::string(bold ? engine::ui::kBoldTypefacePath
                                                           : engine::ui::kRegularTypefacePath),
                              .size = size,
                              .align = align});
    graphic.setColor(colour);
    // Text does not take touches, so a tap on a caption reaches the control behind it.
    graphic.setRaycastTarget(false);
    return graphic;
}

engine::ui::SpriteGraphic& addShape(Node& node, const engine::ui::SpriteFrame& frame,
                                    engine::gfx::Rgba8 colour) {
    const auto& b = frame.borders;
    // One border of any width is enough to draw the frame sliced, which keeps its edges from
    // stretching with the node.
    const bool sliced = b.left > 0.0f || b.right > 0.0f || b.top > 0.0f || b.bottom > 0.0f;
    auto& graphic = node.addComponent<engine::ui::SpriteGraphic>(
        frame, engine::ui::SpriteStyle{.draw = sliced ? engine::ui::SpriteDraw::Sliced
                                                      : engine::ui::SpriteDraw::Simple});
    graphic.setColor(colour);
    // Shapes ignore touches by default; a caller that uses one as a button's face turns them on
    // again.
    graphic.setRaycastTarget(false);
    return graphic;
}

// Grows past the parent on all sides. With a spread of 10 it reaches 10 to the left and right, 14
// below and 6 above, so the total height is the same as for an even spread.
Node& addCardShadow(Node& parent, float spread) {
    Node& shadow = parent.createChild("Shadow");
    // Offset down a little, as light falls from above.
    stretch(shadow, {-spread, -spread * 1.4f}, {spread, spread * 0.6f});
    addShape(shadow, art::shadow(), theme::kShadow);
    return shadow;
}

// Gives a mipmapped copy of a texture and shares it between callers. Null, a source that is not a
// plain Texture, and a texture that already has mipmaps come back unchanged, as does one whose
// copy cannot be made.
std::shared_ptr<engine::gfx::TextureSource> withMipmaps(
    std::shared_ptr<engine::gfx::TextureSource> texture) {
    auto* plain = dynamic_cast<engine::gfx::Texture*>(texture.get());
    if (!plain || plain->desc().mipmaps == engine::gfx::Mipmaps::Yes)
        return texture;
    // Both pointers are weak, so the cache keeps neither texture alive: a copy lasts only as long
    // as a caller holds it, and is made afresh when next asked for.
    struct Copy {
        std::weak_ptr<engine::gfx::TextureSource> original;
        std::weak_ptr<engine::gfx::Texture> copy;
    };
    static std::map<const engine::gfx::TextureSource*, Copy> copies;
    // Forget copies whose original or copy is gone, so an address reused by a
    // new texture never finds an old copy.
    std::erase_if(copies, [](const auto& entry) {
        return entry.second.original.expired() || entry.second.copy.expired();
    });
    if (auto found = copies.find(texture.get()); found != copies.end())
        return found->second.copy.lock();
    // Reads the pixels back and builds a new texture, which is why the result is worth sharing.
    auto copy = engine::gfx::Texture::fromBitmap(plain->readPixels(), plain->filter(),
                                                 engine::gfx::Mipmaps::Yes);
    if (!copy)
        return texture;
    copies[texture.get()] = {texture, copy};
    return copy;
}

// Centres the image in its parent at the largest size that shows all of it. A 1000 x 500 texture
// in a 486 x 486 frame is scaled by min(0.486, 0.972) and becomes 486 x 243. Without a texture, or
// with a side of zero, it takes the frame's size, which also avoids a division by zero.
void AspectFit::refit() {
    auto* rect = node().getComponent<UiRect>();
    auto* graphic = node().getComponent<engine::ui::TextureGraphic>();
    Node* parent = node().parent();
    auto* frame = parent ? parent->getComponent<UiRect>() : nullptr;
    if (!rect || !graphic || !frame)
        return;
    const auto texture = graphic->mainTexture();
    const Vec2 room = frame->size();
    Vec2 size = room;
    if (texture && texture->width() > 0 && texture->height() > 0 && room.x > 0 && room.y > 0) {
        const float scale = std::min(room.x / static_cast<float>(texture->width()),
                                     room.y / static_cast<float>(texture->height()));
        size = {static_cast<float>(texture->width()) * scale,
                static_cast<float>(texture->height()) * scale};
    }
    rect->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->setPivot({0.5f, 0.5f});
    rect->setAnchoredPosition({0.0f, 0.0f});
    rect->setSizeDelta(size);
    // Recorded even when no scaling was possible, so onLateFrame() waits for a real change. The
    // texture pointer is only compared, not followed.
    fittedTo_ = room;
    fittedTexture_ = texture.get();
}

void AspectFit::onLateFrame() {
    Node* parent = node().parent();
    auto* frame = parent ? parent->getComponent<UiRect>() : nullptr;
    auto* graphic = node().getComponent<engine::ui::TextureGraphic>();
    // Setting the rectangle every frame would be wasted work, so refit() runs only after the
    // frame's size or the texture has changed.
    if (frame && graphic &&
        (frame->size() != fittedTo_ || graphic->mainTexture().get() != fittedTexture_))
        refit();
}

// Remembers the menu across calls and searches again once the reference is empty. While there is
// no menu, the engine is searched at most once per frame, however many callers ask.
MainScreen* findMainScreen() {
    static engine::Ref<MainScreen> found;
    static const engine::Engine* lookedIn = nullptr;
    static std::uint64_t lookedInFrame = 0;
    if (found)
        return found.get();
    engine::Engine* running = engine::Engine::currentOrNull();
    if (!running || !running->isRunning())
        return nullptr;
    const std::uint64_t frame = running->clock().frameCount();
    // The engine is compared as well as the frame number, because another engine may have reached
    // the same count.
    if (running == lookedIn && frame == lookedInFrame)
        return nullptr;
    // Noted before the search, so that a failed one also counts for this frame.
    lookedIn = running;
    lookedInFrame = frame;
    found = running->findComponent<MainScreen>(engine::Inactive::Include);
    return found.get();
}

}  // namespace libraryui

// --- The library sub-screen ---------------------------------------------------------

namespace {

constexpr float kCarouselHeight = 520.0f;
// The extra 28 is the 14 left above and below the tabs in buildCategoryBar().
constexpr float kBarHeight = CategoryListItem::kHeight + 28.0f;
constexpr float kSearchHeight = 128.0f;  // the row of the search field, above the tabs
constexpr float kSearchField = 104.0f;   // the field's height
// Full height less docked height is the carousel's 520, so a fully collapsed header hides the
// carousel and nothing else.
constexpr float kHeaderHeight = kCarouselHeight + kSearchHeight + kBarHeight;
// Docked, the search field stays with the tabs.
constexpr float kDockedHeight = kSearchHeight + kBarHeight;
constexpr float kTitleInset = theme::kMargin;

void buildTopBar(Node& root, LibraryScreen& library) {
    using namespace libraryui;
    Node& bar = root.createChild("TopBar");
    auto& rect = bar.addComponent<UiRect>();
    // Spans the parent's width and hangs from its top edge, so only the height needs a size.
    rect.setAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    rect.setPivot({0.5f, 1.0f});
    rect.setSizeDelta({0.0f, theme::kTopBarHeight});
    bar.addComponent<engine::ui::SpriteGraphic>().setColor(theme::kPaper);

    Node& title = bar.createChild("Title");
    // The right side gives up two icon buttons' width, so that a long title keeps clear of
    // Settings and AddPicture.
    stretch(title, {kTitleInset, 0.0f}, {-(kTitleInset + 2.0f * theme::kIconButton), 0.0f});
    addLabel(title, "Library", theme::kTextTitle, theme::kInk, true,
             engine::ui::TextAlign::MiddleLeft);

    Node& settings = bar.createChild("Settings");
    placeAt(settings, {1.0f, 0.5f}, {-theme::kPadding, 0.0f},
            {theme::kIconButton, theme::kIconButton});
    auto& face = addShape(settings, art::disc(), theme::kSurface);
    // addShape() turned touches off; the disc needs them back to work as the button.
    face.setRaycastTarget(true);
    auto& button = settings.addComponent<engine::ui::PushButton>(
        engine::ui::PressableDesc{.normal = {255, 255, 255, 255}, .pressed = {226, 224, 234, 255}});
    button.setTargetGraphic(&face);
    // Both buttons' handlers copy this reference and test it, so a click after the library has
    // gone does nothing.
    engine::Ref<LibraryScreen> self(&library);
    button.onClick.add([self] {
        if (self)
            self->OnButtonSettings();
    });
    Node& gear = settings.createChild("Icon");
    stretch(gear, {30.0f, 30.0f}, {-30.0f, -30.0f});
    addShape(gear, art::gear(), theme::kMuted);

    // Beside the settings: make a picture of your own image.
    Node& add = bar.createChild("AddPicture");
    // Settings takes up one padding and one button from the right edge; another padding leaves the
    // same gap between the two buttons.
    placeAt(add, {1.0f, 0.5f}, {-(2.0f * theme::kPadding + theme::kIconButton), 0.0f},
            {theme::kIconButton, theme::kIconButton});
    auto& addFace = addShape(add, art::disc(), theme::kSurface);
    addFace.setRaycastTarget(true);
    auto& addButton = add.addComponent<engine::ui::PushButton>(
        engine::ui::PressableDesc{.normal = {255, 255, 255, 255}, .pressed = {226, 224, 234, 255}});
    addButton.setTargetGraphic(&addFace);
    addButton.onClick.add([self] {
        if (self)
            self->OnButtonAddPicture();
    });
    Node& plus = add.createChild("Icon");
    stretch(plus, {34.0f, 34.0f}, {-34.0f, -34.0f});
    addShape(plus, art::plus(), theme::kAccent);
}

engine::ui::CellList& buildCategoryBar(Node& header, LibraryScreen& library) {
    using namespace libraryui;
    Node& bar = header.createChild("CategoryBar");
    auto& rect = bar.addComponent<UiRect>();
    // Tied to the header's bottom edge, so it is the part still in view when the header has moved
    // up.
    rect.setAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    rect.setPivot({0.5f, 0.0f});
    rect.setSizeDelta({0.0f, kBarHeight});
    Node& tabs = bar.createChild("Tabs");
    stretch(tabs, {0.0f, 14.0f}, {0.0f, -14.0f});
    auto& list = tabs.addComponent<engine::ui::CellList>(engine::ui::CellListDesc{
        .axis = engine::ui::Axis::Horizontal,
        .spacing = 4.0f,
        .paddingStart = theme::kPadding,
        .paddingEnd = theme::kPadding,
        .viewMargin = 200.0f,
    });
    // A label in the tabs' size and bold face, which the library keeps as tabMeasure. It stays
    // active but fully transparent, so it can hold text without being seen.
    Node& measure = bar.createChild("Measure");
    placeAt(measure, {0.0f, 0.0f}, {0.0f, 0.0f}, {10.0f, 10.0f});
    library.tabMeasure = &addLabel(measure, "", CategoryListItem::kFontSize, theme::kInk, true);
    library.tabMeasure->setColor({0, 0, 0, 0});
    return list;
}

// The search row: a rounded field with a magnifier, the typed text or a
// placeholder, a caret while it has the keyboard (and an accent outline, so
// the focus shows), and a clear button while there is text.
void buildSearchBar(Node& header, LibraryScreen& library) {
    using namespace libraryui;
    Node& bar = header.createChild("SearchBar");
    auto& rect = bar.addComponent<UiRect>();
    rect.setAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    rect.setPivot({0.5f, 0.0f});
    // Lifted by the category bar's height, which puts the search row directly on top of the tabs.
    rect.setAnchoredPosition({0.0f, kBarHeight});
    rect.setSizeDelta({0.0f, kSearchHeight});

    // (128 - 104) / 2 leaves 12 above and below the field.
    const float inset = (kSearchHeight - kSearchField) * 0.5f;
    Node& outline = bar.createChild("Outline");
    // Four units larger than the field on each side, so an accent rim shows around it. It stays
    // inactive until the field gains focus.
    stretch(outline, {theme::kPadding - 4.0f, inset - 4.0f},
            {-(theme::kPadding - 4.0f), -(inset - 4.0f)});
    addShape(outline, art::pill(), theme::kAccent);
    outline.setActive(false);

    Node& fieldNode = bar.createChild("Field");
    stretch(fieldNode, {theme::kPadding, inset}, {-theme::kPadding, -inset});
    auto& face = addShape(fieldNode, art::pill(), theme::kSurface);
    face.setRaycastTarget(true);  // the whole field takes the tap
    auto& field =
        fieldNode.addComponent<engine::ui::TextField>(engine::ui::TextFieldDesc{.maxLength = 28});

    Node& icon = fieldNode.createChild("Icon");
    placeAt(icon, {0.0f, 0.5f}, {30.0f, 0.0f}, {56.0f, 56.0f});
    addShape(icon, art::findIcon(), theme::kMuted);

    // The icon ends at 30 + 56 = 86, so text starts 18 past it. The clear button reaches 16 + 84 =
    // 100 in from the right, which leaves 12 before it.
    constexpr float kTextLeft = 104.0f;
    constexpr float kTextRight = 112.0f;  // room for the clear button
    Node& area = fieldNode.createChild("TextArea");
    stretch(area, {kTextLeft, 0.0f}, {-kTextRight, 0.0f});
    Node& text = area.createChild("Text");
    stretch(text);
    auto& typed =
        addLabel(text, "", theme::kTextBody, theme::kInk, false, engine::ui::TextAlign::MiddleLeft);
    Node& placeholder = area.createChild("Placeholder");
    stretch(placeholder);
    auto& hint = addLabel(placeholder, "Search pictures", theme::kTextBody, theme::kMuted, false,
                          engine::ui::TextAlign::MiddleLeft);
    Node& caret = area.createChild("Caret");
    placeAt(caret, {0.0f, 0.5f}, {0.0f, 0.0f}, {4.0f, 52.0f});
    auto& caretShape = caret.addComponent<engine::ui::SpriteGraphic>();
    caretShape.setColor(theme::kAccent);
    caretShape.setRaycastTarget(false);
    // The field is given its text, placeholder and caret only now, as all three have to exist
    // first.
    field.setTextGraphic(&typed);
    field.setPlaceholder(&hint);
    field.setCaret(&caretShape);

    Node& clear = fieldNode.createChild("Clear");
    placeAt(clear, {1.0f, 0.5f}, {-16.0f, 0.0f}, {84.0f, 84.0f});
    auto& clearFace = addShape(clear, art::disc(), theme::kSurfaceMuted);
    clearFace.setRaycastTarget(true);
    auto& clearButton = clear.addComponent<engine::ui::PushButton>(
        engine::ui::PressableDesc{.normal = {255, 255, 255, 255}, .pressed = {210, 206, 220, 255}});
    clearButton.setTargetGraphic(&clearFace);
    Node& cross = clear.createChild("Icon");
    stretch(cross, {24.0f, 24.0f}, {-24.0f, -24.0f});
    addShape(cross, art::cross(), theme::kMuted);
    // Hidden because the field starts empty; the text handler below shows it as soon as there is
    // something to clear.
    clear.setActive(false);

    // The handlers outlive this function, so they capture checked references rather than its local
    // C++ references.
    engine::Ref<LibraryScreen> self(&library);
    engine::Ref<engine::ui::TextField> fieldRef(&field);
    engine::Ref<Node> clearRef(&clear);
    engine::Ref<Node> outlineRef(&outline);
    // The clear button follows the text even if the library has gone; the search itself needs the
    // library.
    field.onTextChanged.add([self, clearRef](const std::string& query) {
        if (Node* button = clearRef.get())
            button->setActive(!query.empty());
        if (self)
            self->onSearchChanged(query);
    });
    field.onFocusChanged.add([outlineRef](bool focused) {
        if (Node* ring = outlineRef.get())
            ring->setActive(focused);
    });
    clearButton.onClick.add([fieldRef] {
        if (engine::ui::TextField* target = fieldRef.get())
            target->setText("");
    });
    library.searchField = &field;
}

// In place of the gallery when nothing matches the search: what was looked
// for, and what to try instead.
void buildEmptyState(Node& body, LibraryScreen& library) {
    using namespace libraryui;
    Node& empty = body.createChild("EmptyState");
    auto& rect = empty.addComponent<UiRect>();
    rect.setAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    rect.setPivot({0.5f, 1.0f});
    // Starts 80 below the full header, so the header does not cover the message while at rest.
    rect.setAnchoredPosition({0.0f, -(kHeaderHeight + 80.0f)});
    // With anchors at both sides the width is added to the parent's, so the negative value leaves
    // one margin on each side.
    rect.setSizeDelta({-2.0f * theme::kMargin, 300.0f});
    Node& title = empty.createChild("Title");
    placeAt(title, {0.5f, 1.0f}, {0.0f, 0.0f}, {1080.0f - 2.0f * theme::kMargin, 90.0f});
    library.emptyTitle =
        &addLabel(title, "No pictures match", theme::kTextButton, theme::kInk, true);
    // The style is read back, changed and set again, so the typeface, size and alignment from
    // addLabel() survive. The ellipsis shortens a title too long for its line.
    library.emptyTitle->setStyle([&] {
        engine::ui::TextStyle style = library.emptyTitle->style();
        style.overflow = engine::ui::TextOverflow::Ellipsis;
        return style;
    }());
    Node& hint = empty.createChild("Hint");
    // The title is 90 high, so starting at 100 leaves a gap of 10.
    placeAt(hint, {0.5f, 1.0f}, {0.0f, -100.0f}, {1080.0f - 2.0f * theme::kMargin, 150.0f});
    auto& hintText =
        addLabel(hint, "Check the spelling, or try another word: a flower, an animal, a boat.",
                 theme::kTextBody, theme::kMuted, false);
    engine::ui::TextStyle wrapped = hintText.style();
    // The hint is a whole sentence and may take more than one line.
    wrapped.wrap = engine::ui::TextWrap::Words;
    hintText.setStyle(wrapped);
    // Starts hidden; the library receives the node below and with it the means to show it.
    empty.setActive(false);
    library.emptyState = &empty;
}

}  // namespace

Screen& buildLibraryScreen(Node& parent) {
    using namespace libraryui;
    Node& root = parent.createChild("LibraryScreen");
    stretch(root);
    root.addComponent<engine::ui::SpriteGraphic>().setColor(theme::kPaper);
    auto& screen = root.addComponent<Screen>();
    screen.id = "library";
    screen.showTransition = {.animate = true,
                             .animationType = TransitionInfo::AnimationType::Swipe};
    screen.hideTransition = {.animate = true,
                             .animationType = TransitionInfo::AnimationType::Swipe};
    auto& library = root.addComponent<LibraryScreen>();

    // Below the title bar: the gallery over the whole body, the header over its top.
    Node& body = root.createChild("Body");
    // Ends below the title bar, so neither the gallery nor the header reaches under it.
    stretch(body, {0.0f, 0.0f}, {0.0f, -theme::kTopBarHeight});
    GalleryScroller& gallery = buildGallery(body);
    // Changes a copy of the list's settings and sets it whole, which keeps the spacing and margins
    // buildGallery() chose.
    engine::ui::CellListDesc galleryDesc = gallery.list->desc();
    galleryDesc.header = {.full = kHeaderHeight, .minimum = kDockedHeight};
    gallery.list->setDesc(galleryDesc);
    library.galleryScroller = &gallery;

    // The header slides up under the title bar as the gallery scrolls; its
    // area clips it so it never shows above the sub-screen.
    Node& area = body.createChild("HeaderArea");
    // The area stays put and does the clipping while the header inside it moves; a mask on the
    // header itself would move along with it.
    auto& areaRect = area.addComponent<UiRect>();
    areaRect.setAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    areaRect.setPivot({0.5f, 1.0f});
    areaRect.setSizeDelta({0.0f, kHeaderHeight});
    // The area keeps its full height when the header has collapsed, so its graphic must not take
    // touches meant for the rows beneath.
    area.addComponent<engine::ui::SpriteGraphic>().setRaycastTarget(false);
    area.addComponent<engine::ui::ClipMask>(engine::ui::MaskGraphic::Hide);

    Node& header = area.createChild("Header");
    // As tall as the area and hung from its top, so at rest it fills the area exactly. This is the
    // rectangle the follower moves.
    auto& headerRect = header.addComponent<UiRect>();
    headerRect.setAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    headerRect.setPivot({0.5f, 1.0f});
    headerRect.setSizeDelta({0.0f, kHeaderHeight});

    Node& carouselArea = header.createChild("Promotions");
    auto& carouselRect = carouselArea.addComponent<UiRect>();
    carouselRect.setAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    carouselRect.setPivot({0.5f, 1.0f});
    carouselRect.setSizeDelta({0.0f, kCarouselHeight});
    library.galleryPromotionScroller = &buildGalleryPromotionScroller(carouselArea);

    // The bar's solid backdrop once docked, with a hairline and a soft shade
    // so the rows passing beneath read as beneath.
    Node& topPanel = header.createChild("TopPanel");
    auto& panelRect = topPanel.addComponent<UiRect>();
    // Covers the lower part of the header, the search row and the tabs, which is what remains
    // visible when docked. It comes before both in the header, so that it lies behind them.
    panelRect.setAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    panelRect.setPivot({0.5f, 0.0f});
    panelRect.setSizeDelta({0.0f, kDockedHeight});
    topPanel.addComponent<engine::ui::SpriteGraphic>().setColor(theme::kPaper);
    Node& line = topPanel.createChild("Line");
    auto& lineRect = line.addComponent<UiRect>();
    lineRect.setAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    // The pivot at its top hangs the line below the panel's bottom edge. The clip area hides it
    // until the header has moved up.
    lineRect.setPivot({0.5f, 1.0f});
    lineRect.setSizeDelta({0.0f, 2.0f});
    line.addComponent<engine::ui::SpriteGraphic>().setColor(theme::kLine);
    // HeaderShiftFollower switches the panel on when the header is nearly collapsed.
    topPanel.setActive(false);

    library.categoryList = &buildCategoryBar(header, library);
    buildSearchBar(header, library);
    buildEmptyState(body, library);

    auto& follower = header.addComponent<HeaderShiftFollower>();
    // From this list's settings the follower's maximum comes to 520. Offset stays 0, so the header
    // moves between 0 and 520 and the panel appears at 470.
    follower.Scroller = gallery.list;
    follower.matched = &headerRect;
    follower.topPanel = &topPanel;
    library.CategoryScroller = &follower;

    buildTopBar(root, library);
    return screen;
}

}  // namespace huebook
