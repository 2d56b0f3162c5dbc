/*
 * Fills picture cards from catalogue entries and lays them out side by side in a row. A row passes
 * each entry to a card's SetData, which resets the card, binds it on the main screen for a late
 * thumbnail, requests the thumbnail and sets the badges from the entry and its progress record.
 * Cards are reused, so each SetData has to overwrite or hide what the last entry left behind. In a
 * row, SetColumns comes before SetSize, since the widths depend on the column count.
 */
#include "menus/main/gallery_picture_item.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/gfx/texture.h"
#include "engine/ui/clip_mask.h"
#include "engine/ui/pressable.h"
#include "engine/ui/sprite_graphic.h"
#include "engine/ui/text_graphic.h"
#include "engine/ui/ui_rect.h"
#include "menus/main/library_layout.h"
#include "menus/main/main_screen.h"
#include "menus/main/month_names.h"
#include "model/level_data.h"
#include "model/level_save_data.h"
#include "screens/ui_art.h"
#include "screens/ui_theme.h"

namespace huebook {

using engine::Node;
using engine::ui::UiRect;
using engine::ui::Vec2;

namespace {

// Round half to even (37.8 -> 38), as the row's side padding is rounded.
float roundHalfEven(float value) {
    // nearbyint follows the current rounding mode, which is half to even by default: 2.5 gives 2
    // and 3.5 gives 4.
    return std::nearbyint(value);
}

// The picture's progress record: the one the game manager colours into
// once the picture is played (LevelData shares it), else a fresh one.
LevelSaveDataRef progressOf(const JsonLevelDataRef& entry) {
    // Null when no level data is attached. The entry itself must not be null, which SetData
    // ensures by returning early for an empty slot.
    return entry->levelData ? entry->levelData->LevelSaveData() : nullptr;
}

}  // namespace

// --- Card -------------------------------------------------------------------

void GalleryPictureItem::SetData(const JsonDailyData* daily, JsonLevelDataRef entry,
                                 int dataIndex) {
    // Stored before anything else, because the thumbnail callback compares its entry with this
    // one.
    _jsonLevelData = std::move(entry);
    dataIndex_ = dataIndex;
    const bool shown = static_cast<bool>(_jsonLevelData);
    // An empty slot shows nothing at all, not even the card's shadow.
    for (Node* part : {MaskImg, BackgroundImg, node().findChild("Shadow")})
        if (part)
            part->setActive(shown);
    if (PictureImg)
        PictureImg->node().setActive(shown);
    // An emptied card lets go of its texture and its binding, so a download for the former entry
    // no longer has this card as its target.
    if (!shown) {
        picture_.reset();
        if (MainScreen* main = libraryui::findMainScreen())
            main->unbindThumbnailView(*this);
        mark_ = PictureProgressMark::None;
        for (Node* badge : {IconPremium, IconDaily, iconInProgress, iconCompleted})
            if (badge)
                badge->setActive(false);
        return;
    }

    // Comes ahead of progressOf, which reads the progress through the entry's level data.
    LevelData::attach(_jsonLevelData);
    // Clears the former entry's picture first. Otherwise a reused card would show it under the new
    // entry for as long as there is no thumbnail or no main screen.
    setPicture(nullptr);
    // A thumbnail still downloading arrives through the binding, later.
    if (MainScreen* main = libraryui::findMainScreen()) {
        engine::Ref<GalleryPictureItem> self(this);
        const JsonLevelDataRef entryNow = _jsonLevelData;
        main->bindThumbnailView(
            _jsonLevelData->name, *this,
            [self, entryNow](const std::shared_ptr<engine::gfx::Texture>& texture) {
                // By the time the texture arrives the card may be gone or may show something else.
                // Comparing the entry pointers drops a picture meant for an earlier one.
                if (self && self->_jsonLevelData == entryNow)
                    self->setPicture(texture);
            });
        // A null result leaves the card transparent until the callback delivers the texture.
        setPicture(main->LoadThumbnail(_jsonLevelData));
    }

    if (IconPremium)
        IconPremium->setActive(_jsonLevelData->premium);
    if (IconDaily)
        IconDaily->setActive(daily != nullptr);
    // Without a daily record the old text stays in place behind the hidden badge; dailyText checks
    // the badge for that reason.
    if (daily && TextDaily)
        TextDaily->setText(twoDigitDay(daily->day));

    const LevelSaveDataRef progress = progressOf(_jsonLevelData);
    // Completion is tested first, so a finished picture with coloured regions gets the tick and
    // not the ring. A record with no coloured region yet, such as one just created, gives no mark.
    mark_ = !progress                           ? PictureProgressMark::None
            : progress->isCompleted             ? PictureProgressMark::Completed
            : !progress->coloredRegions.empty() ? PictureProgressMark::InProgress
                                                : PictureProgressMark::None;
    if (iconInProgress)
        iconInProgress->setActive(mark_ == PictureProgressMark::InProgress);
    if (iconCompleted)
        iconCompleted->setActive(mark_ == PictureProgressMark::Completed);
}

void GalleryPictureItem::setPicture(std::shared_ptr<engine::gfx::TextureSource> texture) {
    // Cards are drawn well below the thumbnail's size: mip levels keep them crisp.
    picture_ = libraryui::withMipmaps(std::move(texture));
    // picture_ is already updated here, so picture() reports the thumbnail even on a card without
    // a graphic.
    if (!PictureImg)
        return;
    PictureImg->setTexture(picture_);
    // Zero alpha hides the graphic while there is no texture, and the mask's surface shows through
    // instead of a white block.
    PictureImg->setColor(picture_ ? theme::kSurface : engine::gfx::Rgba8{255, 255, 255, 0});
    // Follows setTexture because the fit depends on the shape of the new texture.
    if (auto* fit = PictureImg->node().getComponent<libraryui::AspectFit>())
        fit->refit();
}

void GalleryPictureItem::onTap() {
    if (!_jsonLevelData)
        return;
    if (MainScreen* main = libraryui::findMainScreen())
        main->OnTapPicture(_jsonLevelData);
    else
        engine::log::warning("[GalleryPictureItem] There is no main screen to open " +
                             _jsonLevelData->name);
}

// Reads the badge's own switch, so the answer does not depend on whether the row around it is
// visible.
bool GalleryPictureItem::showsPremium() const {
    return IconPremium && IconPremium->isActiveSelf() && _jsonLevelData;
}

std::string GalleryPictureItem::dailyText() const {
    if (!IconDaily || !IconDaily->isActiveSelf() || !TextDaily || !_jsonLevelData)
        return {};
    return TextDaily->text();
}

// --- Row --------------------------------------------------------------------

void GalleryPictureRow::SetColumns(int columns) {
    // Limits the count to the cards that exist. With four cards a request for 1 gives 2 and a
    // request for 7 gives 4. The lower bound shrinks along with most, because std::clamp needs its
    // low end not to exceed the high one; a row without cards ends up at 0.
    const int most = std::min<int>(kMaxColumns, static_cast<int>(items.size()));
    columns_ = std::clamp(columns, std::min(2, most), most);
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        if (items[static_cast<std::size_t>(i)])
            items[static_cast<std::size_t>(i)]->node().setActive(i < columns_);
    }
}

// For a spacing of 108 and two cards, gap is 32.4, padding 38 and shrink (76 + 32.4) / 2 = 54.2.
// Card 0 gets offsets 38 and -16.2, card 1 gets 16.2 and -38, which leaves 32.4 between them. In a
// row 1080 wide each card is 540 - 54.2 = 485.8.
void GalleryPictureRow::SetSize(float totalSpacing) {
    const float gap = 0.3f * totalSpacing;
    const float padding = roundHalfEven(0.35f * totalSpacing);
    // Card i spans anchors i/n .. (i+1)/n; the offsets take the padding and
    // gaps out so every card has the same width at any row width.
    const float n = static_cast<float>(columns_);
    // What each card gives up of its 1/n share. With no columns the division has no usable result,
    // but the loop below does not run then.
    const float shrink = (2.0f * padding + (n - 1.0f) * gap) / n;
    for (int i = 0; i < columns_ && i < static_cast<int>(items.size()); ++i) {
        GalleryPictureItem* item = items[static_cast<std::size_t>(i)];
        auto* rect = item ? item->node().getComponent<UiRect>() : nullptr;
        if (!rect)
            continue;
        const float at = static_cast<float>(i);
        rect->setAnchors({at / n, 0.0f}, {(at + 1.0f) / n, 1.0f});
        // Each step to the right adds a gap and takes back one shrink, since the anchors have
        // already moved on by a full share.
        const float left = padding + at * (gap - shrink);
        rect->setOffsets({left, 0.0f}, {left - shrink, 0.0f});
    }
}

void GalleryPictureRow::SetData(const JsonDailyData* daily1, JsonLevelDataRef entry1, int index1,
                                const JsonDailyData* daily2, JsonLevelDataRef entry2, int index2) {
    // Touches just the first two cards; in a wider row the others keep their contents and need
    // SetEntry.
    SetEntry(0, daily1, std::move(entry1), index1);
    SetEntry(1, daily2, std::move(entry2), index2);
}

void GalleryPictureRow::SetEntry(int column, const JsonDailyData* daily, JsonLevelDataRef entry,
                                 int index) {
    // Checked against the cards that exist, not against columns_, so a hidden card can be filled
    // before SetColumns reveals it.
    if (column < 0 || column >= static_cast<int>(items.size()))
        return;
    if (GalleryPictureItem* item = items[static_cast<std::size_t>(column)])
        item->SetData(daily, std::move(entry), index);
}

// --- Build ------------------------------------------------------------------

namespace {

// A small badge: a shape with an icon and an optional text, sized by the caller.
Node& badge(Node& parent, const std::string& name, Vec2 anchor, Vec2 position, Vec2 size,
            engine::gfx::Rgba8 colour) {
    Node& node = parent.createChild(name);
    libraryui::placeAt(node, anchor, position, size);
    libraryui::addShape(node, art::pill(), colour);
    return node;
}

GalleryPictureItem& buildItem(Node& parent, const std::string& name) {
    using namespace libraryui;
    Node& root = parent.createChild(name);
    root.addComponent<UiRect>();
    // Added before the parts, because each one is stored in it as it is created.
    auto& item = root.addComponent<GalleryPictureItem>();

    addCardShadow(root, 18.0f);
    Node& face = root.createChild("Background");
    stretch(face);
    auto& card = addShape(face, art::card(), theme::kSurface);
    card.setRaycastTarget(true);
    // The button sits on the face, while its parent root holds the shadow and the item. The tint
    // goes to the card shape through setTargetGraphic.
    auto& button = face.addComponent<engine::ui::PushButton>(
        engine::ui::PressableDesc{.normal = {255, 255, 255, 255}, .pressed = {236, 234, 242, 255}});
    button.setTargetGraphic(&card);
    engine::Ref<GalleryPictureItem> self(&item);
    button.onClick.add([self] {
        if (self)
            self->onTap();
    });
    item.BackgroundImg = &face;

    // The thumbnail inside a rounded frame of its own, clipped to it.
    Node& mask = face.createChild("Mask");
    stretch(mask, {18.0f, 18.0f}, {-18.0f, -18.0f});
    addShape(mask, art::card(), theme::kSurface);
    // The mask's own shape is drawn as well as used for clipping, which gives the surface seen
    // behind a missing thumbnail.
    mask.addComponent<engine::ui::ClipMask>(engine::ui::MaskGraphic::Show);
    item.MaskImg = &mask;
    Node& picture = mask.createChild("Picture");
    stretch(picture);
    item.PictureImg = &picture.addComponent<engine::ui::TextureGraphic>();
    // Lets taps on the thumbnail reach the button on the face.
    item.PictureImg->setRaycastTarget(false);
    // setPicture looks this component up on the picture's node to refit each new texture.
    picture.addComponent<libraryui::AspectFit>();

    // Premium: a gold pill with a crown, top left.
    Node& premium =
        badge(face, "Premium", {0.0f, 1.0f}, {30.0f, -30.0f}, {196.0f, 60.0f}, theme::kGold);
    Node& crown = premium.createChild("Crown");
    placeAt(crown, {0.0f, 0.5f}, {14.0f, 0.0f}, {40.0f, 40.0f});
    addShape(crown, art::crown(), theme::kOnAccent);
    Node& premiumText = premium.createChild("Text");
    // The text starts 2 past the crown, which ends at 14 + 40 = 54. Like the other badges the pill
    // hangs on the face and not on the mask, so the mask does not clip it.
    stretch(premiumText, {56.0f, 0.0f}, {-14.0f, 0.0f});
    addLabel(premiumText, "Premium", theme::kTextCaption * 0.85f, theme::kInk, true);
    item.IconPremium = &premium;

    // Daily: a date chip with the two-digit day, top right.
    Node& daily = face.createChild("Daily");
    placeAt(daily, {1.0f, 1.0f}, {-30.0f, -30.0f}, {84.0f, 84.0f});
    addShape(daily, art::smallCard(), theme::kAccent);
    Node& dailyText = daily.createChild("Day");
    stretch(dailyText);
    item.TextDaily = &addLabel(dailyText, "", theme::kTextBody, theme::kOnAccent, true);
    item.IconDaily = &daily;

    // In progress: a white pill with an accent ring, bottom left.
    Node& progress =
        badge(face, "InProgress", {0.0f, 0.0f}, {30.0f, 30.0f}, {224.0f, 60.0f}, theme::kSurface);
    Node& ring = progress.createChild("Ring");
    placeAt(ring, {0.0f, 0.5f}, {14.0f, 0.0f}, {34.0f, 34.0f});
    addShape(ring, art::progressRing(), theme::kAccent);
    Node& progressText = progress.createChild("Text");
    // The ring ends at 14 + 34 = 48, which leaves 6 before the text.
    stretch(progressText, {54.0f, 0.0f}, {-14.0f, 0.0f});
    addLabel(progressText, "In progress", theme::kTextCaption * 0.85f, theme::kInk, true);
    item.iconInProgress = &progress;

    // Completed: a tick on a green disc, bottom right.
    Node& done = face.createChild("Completed");
    placeAt(done, {1.0f, 0.0f}, {-30.0f, 30.0f}, {72.0f, 72.0f});
    addShape(done, art::disc(), theme::kPositive);
    Node& tick = done.createChild("Tick");
    stretch(tick, {10.0f, 10.0f}, {-10.0f, -10.0f});
    addShape(tick, art::tick(), theme::kOnAccent);
    item.iconCompleted = &done;

    // Puts the new card into the empty state. This has to come last, as it hides the parts stored
    // above.
    item.SetData(nullptr, nullptr, -1);
    return item;
}

}  // namespace

GalleryPictureRow& buildGalleryPictureRow(Node& view) {
    auto& row = view.addComponent<GalleryPictureRow>();
    // All kMaxColumns cards are created up front, named Item1 to Item4, so a later change of
    // columns just switches nodes on or off.
    for (int i = 1; i <= GalleryPictureRow::kMaxColumns; ++i)
        row.items.push_back(&buildItem(view, "Item" + std::to_string(i)));
    row.Item1 = row.items[0];
    row.Item2 = row.items[1];
    // Sets a usable layout from the start: two cards shown, then sized for a spacing of 108. A
    // caller that changes the columns has to call SetSize again, or the cards keep the old widths.
    row.SetColumns(2);
    row.SetSize(108.0f);
    return row;
}

}  // namespace huebook
