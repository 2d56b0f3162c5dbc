/*
 * Picks today's record out of those the game manager returns, shows it on the card and hands the
 * whole batch to the list underneath. Show drives this: it settles _todayData, showTodayPicture
 * derives the card from it, and setPicture sizes and swaps the thumbnail, either at once or later
 * through a callback bound on the main screen. Taps and that callback both read _todayData, so it
 * is set before the card is drawn. The build functions in the second half create the node tree and
 * store its parts in the DailyScreen, which Show then fills.
 */
#include "menus/main/daily_screen.h"

#include <algorithm>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/gfx/texture.h"
#include "engine/ui/pressable.h"
#include "engine/ui/sprite_graphic.h"
#include "engine/ui/text_graphic.h"
#include "engine/ui/ui_rect.h"
#include "game/game_manager.h"
#include "game/popup_ids.h"
#include "menus/main/daily_mission_scroller.h"
#include "menus/main/library_layout.h"
#include "menus/main/main_screen.h"
#include "menus/main/month_names.h"
#include "menus/main/sub_screen_bar.h"
#include "model/level_data.h"
#include "screens/popup_layout.h"
#include "screens/popup_manager.h"
#include "screens/screen.h"
#include "screens/ui_art.h"
#include "screens/ui_theme.h"

namespace huebook {

using engine::Node;
using engine::ui::UiRect;
using engine::ui::Vec2;

namespace {
// The thumbnail's margin inside its frame on today's card.
constexpr float kThumbInset = 12.0f;
}  // namespace

// The day is taken from local time, so it turns over at the player's own midnight.
LocalDate localToday(const engine::Clock& clock) {
    const engine::CalendarDate local = engine::calendarDate(clock.localNow());
    return {.day = local.day, .month = local.month, .year = local.year};
}

// Order matters here: the record for today is copied out first, the card is drawn from that copy,
// and the batch is moved into the list last.
void DailyScreen::Show() {
    const LocalDate today = localToday(engine().clock());
    std::vector<JsonDailyData> records;
    // Without a manager records stays empty, which leads to the same result as a day with no
    // pictures: no record for today and the panel in place of the list.
    if (GameManager::Exists())
        records = GameManager::Instance()->DailyLevels(today.day, today.month, today.year);
    else
        engine::log::warning("[DailyScreen] No game manager; no daily pictures to show");

    // Read afresh each time: a record kept from an earlier Show could be dated
    // after today once the clock went back.
    _todayData.reset();
    // The first record with a matching date wins. It is copied, so _todayData stays valid after
    // the vector is moved away below.
    for (const JsonDailyData& record : records) {
        if (record.day == today.day && record.month == today.month && record.year == today.year) {
            _todayData = record;
            break;
        }
    }
    showTodayPicture();

    // An empty batch is not passed to the scroller; the panel is laid over it instead and the list
    // keeps its earlier contents until a later Show brings records.
    if (!records.empty()) {
        if (comingSoon)
            comingSoon->setActive(false);
        // The vector is given away here, so nothing after this line may read records.
        if (GalleryScroller)
            GalleryScroller->Show(std::move(records), CategoryID::All, 0, 0.0f);
    } else if (comingSoon) {
        comingSoon->setActive(true);
    }

    // Both texts come from the clock and not from _todayData, so they are right even when no
    // record matched.
    if (textMonth)
        textMonth->setText(monthName(today.month));
    if (textDay)
        textDay->setText(twoDigitDay(today.day));
}

void DailyScreen::showTodayPicture() {
    // Entry is null in two cases, no record for today or a record without a catalogue entry. The
    // card looks the same in both, but the second is logged because the data is incomplete.
    const JsonLevelDataRef entry = _todayData ? _todayData->jsonLevelData : nullptr;
    if (_todayData && !entry)
        engine::log::warning("[DailyScreen] Today's daily record " + _todayData->name +
                             " has no catalogue entry");
    // The pill and the note test the same entry in opposite ways, so exactly one of the two is
    // switched on.
    if (playButton)
        playButton->setActive(entry != nullptr);
    if (noPictureToday)
        noPictureToday->setActive(entry == nullptr);

    MainScreen* main = MainScreen::Instance();
    // Drops the binding of an earlier Show first, because a day without an entry binds nothing new
    // and the old one would otherwise stay registered.
    if (main)
        main->unbindThumbnailView(*this);
    std::shared_ptr<engine::gfx::TextureSource> texture;
    bool finished = false;
    if (entry) {
        // Gallery items attach the same way, so either screen may come first.
        std::shared_ptr<LevelData> level = LevelData::attach(entry);
        // The local level keeps the data alive while record refers to its save data. A null record
        // counts as not finished.
        const LevelSaveDataRef& record = level->LevelSaveData();
        finished = record && record->isCompleted;
        if (main) {
            engine::Ref<DailyScreen> self(this);
            const std::string name = entry->name;
            // Bound before LoadThumbnail is called, so a picture that is not ready yet already has
            // a receiver when it arrives.
            main->bindThumbnailView(
                name, *this, [self, name](const std::shared_ptr<engine::gfx::Texture>& later) {
                    // The callback can run after the screen is gone or after another Show has
                    // moved on to a new day. It therefore looks up today's record again and drops
                    // a thumbnail whose name no longer matches.
                    const JsonDailyData* today = self ? self->todayData() : nullptr;
                    if (today && today->jsonLevelData && today->jsonLevelData->name == name)
                        self->setPicture(later);
                });
            texture = main->LoadThumbnail(entry);
        }
    }
    // Runs without an entry too: the null texture then clears the picture left from an earlier
    // day.
    setPicture(std::move(texture));
    if (textCaption)
        textCaption->setText(finished ? kCaptionFinished : kCaptionToday);
    if (textPlay)
        textPlay->setText(finished ? kPlayFinished : kPlayToday);
}

// Scales the thumbnail by the smaller of the two side ratios so that it fits whole. In a 456 by
// 456 frame the room is 432 by 432; a 512 by 256 texture gets min(0.84375, 1.6875) and becomes 432
// by 216. Smaller textures are scaled up by the same rule.
void DailyScreen::setPicture(std::shared_ptr<engine::gfx::TextureSource> texture) {
    if (!pictureDaily)
        return;
    // No thumbnail yet: the frame's backdrop shows instead of a white square.
    pictureDaily->setColor(texture ? theme::kSurface : engine::gfx::Rgba8{255, 255, 255, 0});
    // The thumbnail keeps its aspect, centred in the frame.
    auto* rect = pictureDaily->node().getComponent<UiRect>();
    // Measures the direct parent, so the image has to stay an immediate child of its frame, as
    // buildTodayCard places it.
    auto* frame = pictureDaily->node().parent()->getComponent<UiRect>();
    if (rect && frame) {
        Vec2 room = frame->size() - Vec2{2.0f * kThumbInset, 2.0f * kThumbInset};
        Vec2 size = room;
        // The size test also prevents a division by zero. With no usable texture the image takes
        // up the full room.
        if (texture && texture->width() > 0 && texture->height() > 0) {
            const float scale = std::min(room.x / static_cast<float>(texture->width()),
                                         room.y / static_cast<float>(texture->height()));
            size = {static_cast<float>(texture->width()) * scale,
                    static_cast<float>(texture->height()) * scale};
        }
        // With both anchors on one point the size delta is the size itself, independent of the
        // frame's dimensions.
        rect->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rect->setPivot({0.5f, 0.5f});
        rect->setAnchoredPosition({0.0f, 0.0f});
        rect->setSizeDelta(size);
    }
    // Moved last, since the colour and the size above still read texture.
    pictureDaily->setTexture(std::move(texture));
}

// The card's face and the play pill both lead here. The face stays pressable on a day without a
// picture, so the check is needed even though the pill is hidden then.
void DailyScreen::ShowPremium() {
    if (!_todayData || !_todayData->jsonLevelData)
        return;
    if (MainScreen* main = MainScreen::Instance())
        main->OnTapPicture(_todayData->jsonLevelData);
}

void DailyScreen::OnButtonSettings() {
    if (PopupManager* popups = PopupManager::Instance())
        popups->Show(popup_ids::kSettings);
}

// --- Layout ------------------------------------------------------------------------

namespace {

constexpr float kCardHeight = 520.0f;
constexpr float kCardTop = theme::kTopBarHeight + 8.0f;
constexpr float kThumbSide = 456.0f;
// The list begins one gap below the card, so a change to the card's top or height moves the list
// with it.
constexpr float kListTop = kCardTop + kCardHeight + theme::kGap;

// Works on a copy of the style, so the caller has to hand the result back through setStyle for it
// to take effect.
engine::ui::TextStyle wrapped(engine::ui::TextStyle style) {
    style.wrap = engine::ui::TextWrap::Words;
    return style;
}

// Today's picture: the thumbnail on the left, the date chip and "Play" on the right.
void buildTodayCard(Node& screen, DailyScreen& daily) {
    Node& card = screen.createChild("Today");
    auto& rect = card.addComponent<UiRect>();
    rect.setAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    rect.setPivot({0.5f, 1.0f});
    // Both vertical offsets are measured down from the screen's top edge. The card therefore keeps
    // its 520 height on any screen, while its width follows the screen minus the two margins.
    rect.setOffsets({theme::kMargin, -kCardTop - kCardHeight}, {-theme::kMargin, -kCardTop});
    libraryui::addCardShadow(card, 24.0f);
    Node& face = card.createChild("Face");
    libraryui::stretch(face);
    libraryui::addShape(face, art::card(), theme::kSurface).setRaycastTarget(true);
    engine::Ref<DailyScreen> self(&daily);
    face.addComponent<engine::ui::PushButton>().onClick.add([self] {
        if (self)
            self->ShowPremium();
    });

    // Half of what the thumbnail leaves of the height: (520 - 456) / 2 = 32, used on the left as
    // well so the margins match.
    const float inset = (kCardHeight - kThumbSide) * 0.5f;
    Node& frame = face.createChild("Thumbnail");
    libraryui::placeAt(frame, {0.0f, 0.5f}, {inset, 0.0f}, {kThumbSide, kThumbSide});
    libraryui::addShape(frame, art::smallCard(), theme::kPictureBackdrop);
    Node& image = frame.createChild("Image");
    // 456 - 24 = 432 a side as a starting size; setPicture replaces it once there is a texture to
    // fit.
    libraryui::placeAt(image, {0.5f, 0.5f}, {0.0f, 0.0f},
                       {kThumbSide - 2.0f * kThumbInset, kThumbSide - 2.0f * kThumbInset});
    daily.pictureDaily = &image.addComponent<engine::ui::TextureGraphic>();
    // Lets a tap on the picture through to the face, which carries the button.
    daily.pictureDaily->setRaycastTarget(false);
    Node& none = frame.createChild("NoPictureToday");
    libraryui::stretch(none, {theme::kPadding, 0.0f}, {-theme::kPadding, 0.0f});
    auto& noneText = libraryui::addLabel(none, "Today's picture is on its way", theme::kTextBody,
                                         theme::kMuted, false);
    noneText.setStyle(wrapped(noneText.style()));
    daily.noPictureToday = &none;

    Node& info = face.createChild("Info");
    // The column starts at 32 + 456 + 40 = 528 from the card's left edge, clear of the thumbnail.
    libraryui::stretch(info, {inset + kThumbSide + 40.0f, inset}, {-inset - 8.0f, -inset});
    Node& caption = info.createChild("Caption");
    libraryui::placeAt(caption, {0.0f, 1.0f}, {0.0f, 0.0f}, {420.0f, 48.0f});
    daily.textCaption =
        &libraryui::addLabel(caption, DailyScreen::kCaptionToday, theme::kTextCaption,
                             theme::kMuted, true, engine::ui::TextAlign::MiddleLeft);

    // The date chip: the month over a large two-digit day.
    Node& chip = info.createChild("Date");
    libraryui::placeAt(chip, {0.0f, 1.0f}, {0.0f, -64.0f}, {300.0f, 210.0f});
    libraryui::addShape(chip, art::smallCard(), theme::kAccentSoft);
    Node& month = chip.createChild("Month");
    libraryui::placeAt(month, {0.5f, 1.0f}, {0.0f, -16.0f}, {280.0f, 56.0f});
    // Month and day start empty and get their text in Show.
    daily.textMonth = &libraryui::addLabel(month, "", theme::kTextBody, theme::kAccent, true);
    Node& day = chip.createChild("Day");
    libraryui::placeAt(day, {0.5f, 0.0f}, {0.0f, 16.0f}, {280.0f, 120.0f});
    daily.textDay = &libraryui::addLabel(day, "", theme::kTextDisplay * 1.3f, theme::kInk, true);

    Node& play = info.createChild("Play");
    libraryui::placeAt(play, {0.0f, 0.0f}, {0.0f, 0.0f}, {400.0f, theme::kButtonHeight});
    engine::ui::PushButton& playButton =
        addPopupButton(play, "Play", PopupButtonStyle::Primary, "Button");
    playButton.node().getComponent<UiRect>()->stretchOverParent();
    playButton.onClick.add([self] {
        if (self)
            self->ShowPremium();
    });
    // The label moves right to make room for the triangle beside it.
    if (Node* label = playButton.node().findChild("Label")) {
        label->getComponent<UiRect>()->setOffsets({theme::kPadding + 48.0f, 0.0f},
                                                  {-theme::kPadding, 0.0f});
        daily.textPlay = label->getComponent<engine::ui::TextGraphic>();
    }
    Node& triangle = playButton.node().createChild("Icon");
    libraryui::placeAt(triangle, {0.5f, 0.5f}, {-62.0f, 0.0f}, {48.0f, 48.0f});
    libraryui::addShape(triangle, art::playTriangle(), theme::kOnAccent);
    // The outer node is stored, not the button, so switching it off hides the pill with its label
    // and triangle together.
    daily.playButton = &play;
}

// Stands in for the list before the first daily picture is due.
void buildComingSoon(Node& area, DailyScreen& daily) {
    Node& panel = area.createChild("ComingSoon");
    libraryui::stretch(panel);
    // Opaque over whatever the list still holds, and it takes the pointers.
    libraryui::addShape(panel, engine::ui::SpriteFrame{}, theme::kPaper).setRaycastTarget(true);
    Node& card = panel.createChild("Card");
    libraryui::placeAt(card, {0.5f, 1.0f}, {0.0f, -theme::kMargin}, {880.0f, 300.0f});
    libraryui::addCardShadow(card, 24.0f);
    Node& face = card.createChild("Face");
    libraryui::stretch(face);
    libraryui::addShape(face, art::card(), theme::kSurface);
    Node& title = face.createChild("Title");
    libraryui::placeAt(title, {0.5f, 1.0f}, {0.0f, -56.0f}, {800.0f, 70.0f});
    libraryui::addLabel(title, "New pictures are coming soon", theme::kTextTitle * 0.8f,
                        theme::kInk, true);
    Node& body = face.createChild("Message");
    libraryui::placeAt(body, {0.5f, 1.0f}, {0.0f, -140.0f}, {760.0f, 110.0f});
    auto& text = libraryui::addLabel(
        body, "A fresh picture to colour arrives every day. Check back tomorrow!", theme::kTextBody,
        theme::kMuted, false);
    text.setStyle(wrapped(text.style()));
    // Starts hidden; Show switches it on when a batch comes back empty.
    panel.setActive(false);
    daily.comingSoon = &panel;
}

}  // namespace

Screen& buildDailyScreen(Node& parent) {
    Node& root = parent.createChild("DailyScreen");
    root.addComponent<UiRect>().stretchOverParent();
    auto& screen = root.addComponent<Screen>();
    screen.id = "daily";
    screen.showTransition = {.animate = true,
                             .animationType = TransitionInfo::AnimationType::Swipe};
    screen.hideTransition = {.animate = true,
                             .animationType = TransitionInfo::AnimationType::Swipe};
    // Added before the parts are built, because the builders below write their nodes into it.
    auto& daily = root.addComponent<DailyScreen>();

    SubScreenBar bar = buildSubScreenBar(root, "Daily pictures");
    engine::Ref<DailyScreen> self(&daily);
    addBarIconButton(*bar.node, "Settings", art::gear(), 0).onClick.add([self] {
        if (self)
            self->OnButtonSettings();
    });

    buildTodayCard(root, daily);

    Node& area = root.createChild("Pictures");
    libraryui::stretch(area, {0.0f, 0.0f}, {0.0f, -kListTop});
    daily.GalleryScroller = &buildDailyMissionList(area);
    // Built after the list so that it is the later child of the same area and can cover it.
    buildComingSoon(area, daily);
    return screen;
}

}  // namespace huebook
