/*
 * Runs the my-works sub-screen and, in its second half, builds it. _showInProgress is the state
 * the rest follows: it picks the pictures, the labels' colours and the slider's place. A tap on a
 * segment goes through onSegmentTapped to OnTabButtonClicked, which flips the flag, moves the
 * slider and calls Show to list again. buildMyWorksScreen fills in the component's references
 * first and calls Initialize last, since applyTabLook works on them. Separately, onEnable and
 * onDisable connect the achievement events to the badge.
 */
#include "menus/main/my_works_screen.h"

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/ui/pressable.h"
#include "engine/ui/sprite_graphic.h"
#include "engine/ui/text_graphic.h"
#include "engine/ui/ui_rect.h"
#include "game/achievement_manager.h"
#include "game/game_manager.h"
#include "game/popup_ids.h"
#include "menus/main/achievements_screen.h"
#include "menus/main/alert_display.h"
#include "menus/main/gallery_scroller.h"
#include "menus/main/library_layout.h"
#include "menus/main/sub_screen_bar.h"
#include "screens/popup_manager.h"
#include "screens/screen.h"
#include "screens/ui_animation.h"
#include "screens/ui_art.h"
#include "screens/ui_theme.h"

namespace huebook {

using engine::Node;
using engine::ui::UiRect;

// Puts the slider and label colours in place at once, with no slide. It loads no pictures; that is
// left to Show.
void MyWorksScreen::Initialize() {
    applyTabLook(Animate::No);
}

void MyWorksScreen::Show() {
    // Cleared first, so without a game manager the list is empty instead of keeping the last tab's
    // pictures.
    pictures_.clear();
    if (GameManager::Exists())
        GameManager::Instance()->GetMyWorksJsonLevelDatas(_showInProgress, pictures_);
    else
        engine::log::warning("[MyWorksScreen] No game manager; the list stays empty");
    if (galleryScroller)
        galleryScroller->Show(pictures_, CategoryID::All, 0, 0.0f);
    // Has to follow the fill, as the note shows exactly when no picture came back.
    if (emptyState)
        emptyState->setActive(pictures_.empty());
    if (emptyText) {
        emptyText->setText(_showInProgress ? "Pictures you start appear here"
                                           : "Pictures you finish appear here");
    }
}

void MyWorksScreen::OnTabButtonClicked() {
    // Flipped before the two calls because both read it. The flip is unconditional, so a tap on
    // the segment already showing has to be stopped earlier, in onSegmentTapped.
    _showInProgress = !_showInProgress;
    applyTabLook(Animate::Yes);
    Show();
}

void MyWorksScreen::onSegmentTapped(bool inProgress) {
    if (inProgress != _showInProgress)
        OnTabButtonClicked();
}

void MyWorksScreen::applyTabLook(Animate animate) {
    // The slider rests at x -147 for pictures in progress and at 147 for completed ones, the
    // centres of the two segments.
    const float x = _showInProgress ? -kTabOffset : kTabOffset;
    if (tabBG) {
        if (animate == Animate::Yes) {
            UIAnimation& slide = UIAnimation::PositionX(*tabBG, x, theme::kFadeDuration);
            slide.style = UIAnimation::Style::EaseOut;
            slide.Play();
        } else {
            // A slide still under way would carry the background off again.
            if (UIAnimation* running =
                    UIAnimation::GetAnimation(tabBG->node(), UIAnimation::Type::PositionX))
                running->Stop();
            // Only x is set; y keeps its value from the layout.
            tabBG->setAnchoredPosition({x, tabBG->anchoredPosition().y});
        }
    }
    // The selected label lies on the slider's surface colour and the other directly on the
    // accent-coloured pill, so each needs a text colour to match.
    const engine::gfx::Rgba8 selected = theme::kSegmentSelectedText;
    const engine::gfx::Rgba8 other = theme::kOnAccent;
    if (textInProgress)
        textInProgress->setColor(_showInProgress ? selected : other);
    if (textComplete)
        textComplete->setColor(_showInProgress ? other : selected);
}

void MyWorksScreen::OnButtonSettings() {
    // Without a popup manager the tap does nothing.
    if (PopupManager* popups = PopupManager::Instance())
        popups->Show(popup_ids::kSettings);
}

void MyWorksScreen::OnButtonSync() {
    if (PopupManager* popups = PopupManager::Instance())
        popups->Show(popup_ids::kCloudSave);
}

void MyWorksScreen::OnButtonAchievements() {
    if (AchievementsScreen* list = achievementsScreen.get())
        list->Show();
}

void MyWorksScreen::onEnable() {
    SingletonComponent::onEnable();
    engine::Ref<MyWorksScreen> self(this);
    // The three callbacks are kept in members because onDisable has to hand the same ones to
    // remove. Each tests its Ref first, so an event that arrives after the screen is gone is
    // ignored.
    onRecount_ = GameCore::Callback<int>([self](int count) {
        if (self)
            self->setClaimableCount(count);
    });
    onClaimable_ = GameCore::Action([self] {
        if (self)
            self->addClaimable();
    });
    onClaimed_ = GameCore::Action([self] {
        if (self)
            self->removeClaimable();
    });
    AchievementManager::OnAllAchievementsUpdated.add(onRecount_);
    AchievementManager::OnClaimable.add(onClaimable_);
    AchievementManager::OnClaimed.add(onClaimed_);
    // Sets the whole count as a base for the later events, which add one, take one away or replace
    // it.
    if (AchievementManager::Exists())
        setClaimableCount(AchievementManager::Instance()->GetClaimableAchievementCount());
}

void MyWorksScreen::onDisable() {
    SingletonComponent::onDisable();
    // Undoes the three adds of onEnable, so enabling the screen again doesn't leave the callbacks
    // registered twice.
    AchievementManager::OnAllAchievementsUpdated.remove(onRecount_);
    AchievementManager::OnClaimable.remove(onClaimable_);
    AchievementManager::OnClaimed.remove(onClaimed_);
}

void MyWorksScreen::setClaimableCount(int count) {
    if (alertDisplay)
        alertDisplay->UpdateAlert(count);
}

void MyWorksScreen::addClaimable() {
    if (alertDisplay)
        alertDisplay->AddAlert();
}

void MyWorksScreen::removeClaimable() {
    if (alertDisplay)
        alertDisplay->RemoveAlert();
}

// --- Layout ------------------------------------------------------------------------

namespace {

constexpr float kTabsTop = theme::kTopBarHeight + 8.0f;
constexpr float kTabsHeight = theme::kMinTouch;
// Twice the tab offset, 294, so segments centred at -147 and 147 meet in the middle without gap or
// overlap.
constexpr float kSegmentWidth = 2.0f * MyWorksScreen::kTabOffset;
// Measured from the top of the screen: the bar, 8 units, the tabs' height, then one gap.
constexpr float kListTop = kTabsTop + kTabsHeight + theme::kGap;

// One half of the segmented control: a label over a hit area of the segment's size.
engine::ui::TextGraphic& addSegment(Node& tabs, const std::string& name, const std::string& text,
                                    float x, MyWorksScreen& works, bool inProgress) {
    Node& segment = tabs.createChild(name);
    libraryui::placeAt(segment, {0.5f, 0.5f}, {x, 0.0f}, {kSegmentWidth, kTabsHeight});
    // Clear, but it takes the pointers.
    libraryui::addShape(segment, engine::ui::SpriteFrame{}, engine::gfx::Rgba8{255, 255, 255, 0})
        .setRaycastTarget(true);
    engine::Ref<MyWorksScreen> self(&works);
    segment
        .addComponent<engine::ui::PushButton>(
            engine::ui::PressableDesc{.look = engine::ui::PressLook::None})
        .onClick.add([self, inProgress] {
            if (self)
                self->onSegmentTapped(inProgress);
        });
    // Both labels start in the unselected colour; Initialize later gives the selected one its own.
    Node& label = segment.createChild("Label");
    libraryui::stretch(label);
    return libraryui::addLabel(label, text, theme::kTextBody, theme::kOnAccent, true);
}

void buildTabs(Node& screen, MyWorksScreen& works) {
    Node& tabs = screen.createChild("Tabs");
    // Two segments of 294 and 10 spare units on each side make the pill 608 wide.
    libraryui::placeAt(tabs, {0.5f, 1.0f}, {0.0f, -kTabsTop},
                       {2.0f * kSegmentWidth + 2.0f * 10.0f, kTabsHeight});
    libraryui::addShape(tabs, art::pill(), theme::kAccent);
    // The slider sits under the selected segment; MyWorksScreen moves it.
    Node& slider = tabs.createChild("TabBG");
    // Starts on the left segment to match _showInProgress, which is true at first. At 290 wide it
    // ends 12 units inside the pill's left edge, and the 16 taken off its height leave 8 above and
    // below.
    works.tabBG = &libraryui::placeAt(slider, {0.5f, 0.5f}, {-MyWorksScreen::kTabOffset, 0.0f},
                                      {kSegmentWidth - 4.0f, kTabsHeight - 16.0f});
    libraryui::addShape(slider, art::pill(), theme::kSurface);
    works.textInProgress =
        &addSegment(tabs, "InProgress", "In progress", -MyWorksScreen::kTabOffset, works, true);
    works.textComplete =
        &addSegment(tabs, "Completed", "Completed", MyWorksScreen::kTabOffset, works, false);
}

// Stands in for an empty list, above the gallery's empty slots.
void buildEmptyState(Node& area, MyWorksScreen& works) {
    Node& empty = area.createChild("Empty");
    libraryui::placeAt(empty, {0.5f, 1.0f}, {0.0f, -160.0f}, {880.0f, 300.0f});
    libraryui::addCardShadow(empty, 24.0f);
    Node& face = empty.createChild("Face");
    libraryui::stretch(face);
    libraryui::addShape(face, art::card(), theme::kSurface);
    Node& title = face.createChild("Title");
    libraryui::placeAt(title, {0.5f, 1.0f}, {0.0f, -64.0f}, {800.0f, 70.0f});
    works.emptyText = &libraryui::addLabel(title, "Pictures you start appear here",
                                           theme::kTextTitle * 0.75f, theme::kInk, true);
    Node& hint = face.createChild("Hint");
    libraryui::placeAt(hint, {0.5f, 1.0f}, {0.0f, -150.0f}, {760.0f, 100.0f});
    auto& text = libraryui::addLabel(hint, "Pick any picture in the library to begin colouring.",
                                     theme::kTextBody, theme::kMuted, false);
    // The style is copied, changed in one field and set back whole, so the size and typeface
    // addLabel chose are kept.
    engine::ui::TextStyle style = text.style();
    style.wrap = engine::ui::TextWrap::Words;
    text.setStyle(style);
    // Hidden until Show finds the list empty.
    empty.setActive(false);
    works.emptyState = &empty;
}

}  // namespace

Screen& buildMyWorksScreen(Node& parent) {
    Node& root = parent.createChild("MyWorksScreen");
    root.addComponent<UiRect>().stretchOverParent();
    auto& screen = root.addComponent<Screen>();
    screen.id = "myworks";
    screen.showTransition = {.animate = true,
                             .animationType = TransitionInfo::AnimationType::Swipe};
    screen.hideTransition = {.animate = true,
                             .animationType = TransitionInfo::AnimationType::Swipe};
    auto& works = root.addComponent<MyWorksScreen>();
    engine::Ref<MyWorksScreen> self(&works);

    SubScreenBar bar = buildSubScreenBar(root, "My Works");
    addBarIconButton(*bar.node, "Settings", art::gear(), 0).onClick.add([self] {
        if (self)
            self->OnButtonSettings();
    });
    addBarIconButton(*bar.node, "Sync", art::cloud(), 1).onClick.add([self] {
        if (self)
            self->OnButtonSync();
    });
    addBarIconButton(*bar.node, "Achievements", art::crown(), 2).onClick.add([self] {
        if (self)
            self->OnButtonAchievements();
    });
    // The claimable-achievements count, on the achievements' button.
    Node& badgeAt = bar.node->createChild("AchievementsBadge");
    // This point is 40 units right of and 40 above the centre of slot 2. The slot number must
    // match the one given to the Achievements button, since the badge hangs on the bar and would
    // not follow the button to another slot.
    libraryui::placeAt(badgeAt, {1.0f, 0.5f}, {barSlotCentre(2) + 40.0f, 40.0f}, {0.0f, 0.0f});
    works.alertDisplay = &buildAlertBadge(badgeAt, 48.0f, true);

    buildTabs(root, works);

    Node& area = root.createChild("Pictures");
    libraryui::stretch(area, {0.0f, 0.0f}, {0.0f, -kListTop});
    works.galleryScroller = &buildGallery(area);
    buildEmptyState(area, works);
    // Over everything else of my works, below nothing but the popups.
    works.achievementsScreen = &buildAchievementsScreen(root, screen);
    works.Initialize();
    return screen;
}

}  // namespace huebook
