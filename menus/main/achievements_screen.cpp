/*
 * Shows the achievements as a scrolling list of cards, each with its tiers, its progress and a
 * button to claim a waiting reward. Showing the screen enters it through the state machine, which
 * activates its node and reloads the list; the list then asks the scroller for row views and has
 * each filled from the achievement manager. A claim goes to the manager by row index, and its
 * reward to the popup. While the screen is enabled, the manager's events refresh the visible rows,
 * so the rows keep no copy of the achievements' state.
 */
#include "menus/main/achievements_screen.h"

#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/ui/list/cell_list.h"
#include "engine/ui/pressable.h"
#include "engine/ui/sprite_graphic.h"
#include "engine/ui/text_graphic.h"
#include "engine/ui/ui_rect.h"
#include "game/achievement_manager.h"
#include "menus/main/library_layout.h"
#include "menus/main/sub_screen_bar.h"
#include "menus/rewards/claim_reward_popup.h"
#include "screens/screen.h"
#include "screens/ui_art.h"
#include "screens/ui_theme.h"

namespace huebook {

using engine::Node;
using engine::ui::UiRect;

namespace {

constexpr const char* kReceivedCaption = "You have received";
constexpr float kRowMargin = theme::kMargin;
constexpr float kIconSide = 152.0f;
constexpr float kTextLeft = theme::kPadding + kIconSide + theme::kPadding;
constexpr float kBarHeight = 36.0f;
constexpr float kPip = 26.0f;
constexpr float kPipPitch = kPip + 10.0f;
// Pips are built once per view and Refresh only shows or hides them, so this is the most tiers a
// row can display.
constexpr int kMostPips = 8;

// Null when there is no manager, so each caller checks: Refresh leaves the row as it was and
// cellCount answers 0.
AchievementManager* manager() {
    return AchievementManager::Exists() ? AchievementManager::Instance() : nullptr;
}

// The manifest names its icons after the game's art; "_locked" marks the
// muted version of the same picture.
engine::ui::SpriteFrame iconArt(std::string_view name) {
    constexpr std::string_view kLocked = "_locked";
    // "find_locked" and "find" both give the find icon; Refresh shows the locked state by colour
    // instead. A name that matches none of the three gets the crown.
    if (name.size() > kLocked.size() && name.ends_with(kLocked))
        name.remove_suffix(kLocked.size());
    if (name == "find")
        return art::findIcon();
    if (name == "bomb")
        return art::bombIcon();
    if (name == "paint")
        return art::paintIcon();
    return art::crown();
}

}  // namespace

// --- AchievementItem ---------------------------------------------------------------

void AchievementItem::Refresh(std::size_t index) {
    // Stored before the checks because OnClaimClicked claims by this index, and buildView does not
    // tie a view to a row.
    index_ = index;
    AchievementManager* achievements = manager();
    if (!achievements || index >= achievements->Achievements().size())
        return;
    const Achievement& achievement = achievements->Achievements()[index];
    const AchievementRowView row =
        achievementRow(achievement, achievements->GetStatistic(achievement.UnlockStatistic));
    if (icon) {
        icon->setSprite(iconArt(row.icon));
        icon->setColor(row.unlocked ? theme::kOnAccent : theme::kMuted);
    }
    if (iconDisc)
        iconDisc->setColor(row.unlocked ? theme::kGold : theme::kSurfaceMuted);
    if (title)
        title->setText(row.title);
    if (description)
        description->setText(row.description);
    if (progressText)
        progressText->setText(row.progressText);
    // The bar and the claim button occupy the same place, so exactly one of them is active, chosen
    // by row.claimable.
    if (progressBar)
        progressBar->setActive(!row.claimable);
    if (progressFill) {
        // The fill is stretched over the bar, so a negative right offset shortens it from the
        // right: an inset of 0 is a full bar, and one of kBarWidth leaves no width, in which case
        // the fill is hidden.
        progressFill->setOffsets({0.0f, 0.0f}, {-row.progressInset, 0.0f});
        progressFill->node().setActive(row.progressInset < kBarWidth);
    }
    if (claimButton)
        claimButton->setActive(row.claimable);
    if (Node* rowPips = pips.get()) {
        // Claimed tiers gold, reached ones waiting in the accent, the rest muted.
        for (std::size_t i = 0; i < rowPips->childCount(); ++i) {
            Node& pip = rowPips->child(i);
            const int tier = static_cast<int>(i);
            const int tiers = static_cast<int>(achievement.Tiers.size());
            pip.setActive(tier < tiers);
            // Counted back from the right edge so the last tier sits there whatever the number.
            // With three tiers the pips land at -72, -36 and 0.
            if (auto* rect = pip.getComponent<UiRect>())
                rect->setAnchoredPosition(
                    {-static_cast<float>(tiers - 1 - tier) * kPipPitch, 0.0f});
            engine::gfx::Rgba8 colour = theme::kLine;
            // The order matters, because a claimed tier is also below the current one. With the
            // next claimable tier at 1 and the current tier at 3, pip 0 is gold, pips 1 and 2 are
            // waiting and the rest stay muted.
            if (tier < achievement.GetNextClaimableTier())
                colour = theme::kGold;
            else if (tier < achievement.GetCurrentTier())
                colour = theme::kPositive;
            if (auto* shape = pip.getComponent<engine::ui::SpriteGraphic>())
                shape->setColor(colour);
        }
    }
}

void AchievementItem::OnClaimClicked() {
    AchievementManager* achievements = manager();
    if (!achievements) {
        engine::log::error("[AchievementItem] No achievement manager to claim from");
        return;
    }
    // An empty result means nothing was claimed, so no popup opens. The row is refreshed either
    // way, which brings the button and pips back in line with the manager.
    if (auto reward = achievements->TryClaim(index_)) {
        if (ClaimRewardPopup* popup = ClaimRewardPopup::Instance()) {
            popup->Show(reward->FindAmount, reward->BombAmount, reward->PaintAmount,
                        kReceivedCaption);
        }
    }
    Refresh(index_);
}

// --- AchievementScroller -------------------------------------------------------------

void AchievementScroller::Show() {
    if (!list)
        return;
    // The delegate must be in place before the reload, which needs it for the row count, sizes and
    // views. Each showing begins at the top again.
    list->setDelegate(this);
    list->reloadData(engine::ui::ReloadPosition::Start);
}

// Refills just the rows in view; a reload as in Show would throw the player back to the top.
void AchievementScroller::refreshRows() {
    if (list)
        list->refreshVisibleCells();
}

int AchievementScroller::cellCount() {
    AchievementManager* achievements = manager();
    return achievements ? static_cast<int>(achievements->Achievements().size()) : 0;
}

float AchievementScroller::cellSize(int) {
    return kRowHeight;
}

// Builds the parts of a row without content and hands them to the item, which showCell later finds
// on the view and fills through Refresh. The index goes unused, so nothing particular to one
// achievement belongs here.
void AchievementScroller::buildView(int, Node& view) {
    auto& item = view.addComponent<AchievementItem>();
    Node& card = view.createChild("Card");
    libraryui::stretch(card, {kRowMargin, theme::kGap * 0.5f}, {-kRowMargin, -theme::kGap * 0.5f});
    libraryui::addCardShadow(card, 18.0f);
    Node& face = card.createChild("Face");
    libraryui::stretch(face);
    libraryui::addShape(face, art::card(), theme::kSurface);

    Node& disc = face.createChild("Icon");
    libraryui::placeAt(disc, {0.0f, 0.5f}, {theme::kPadding, 0.0f}, {kIconSide, kIconSide});
    item.iconDisc = &libraryui::addShape(disc, art::disc(), theme::kSurfaceMuted);
    Node& glyph = disc.createChild("Glyph");
    libraryui::placeAt(glyph, {0.5f, 0.5f}, {0.0f, 0.0f}, {kIconSide * 0.56f, kIconSide * 0.56f});
    item.icon = &libraryui::addShape(glyph, art::crown(), theme::kMuted);

    Node& titleNode = face.createChild("Title");
    libraryui::stretch(titleNode, {kTextLeft, 0.0f}, {-theme::kPadding, 0.0f});
    auto& titleRect = *titleNode.getComponent<UiRect>();
    titleRect.setAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    titleRect.setPivot({0.5f, 1.0f});
    titleRect.setOffsets({kTextLeft, -theme::kPadding - 60.0f}, {-240.0f, -theme::kPadding});
    item.title = &libraryui::addLabel(titleNode, "", theme::kTextBody, theme::kInk, true,
                                      engine::ui::TextAlign::MiddleLeft);

    Node& descriptionNode = face.createChild("Description");
    auto& descriptionRect = libraryui::stretch(descriptionNode);
    descriptionRect.setAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    // Both offsets hang from the face's top edge. The title takes the 60 units below the padding
    // and this takes 64 to 112, which leaves a gap of 4.
    descriptionRect.setOffsets({kTextLeft, -theme::kPadding - 112.0f},
                               {-theme::kPadding, -theme::kPadding - 64.0f});
    item.description = &libraryui::addLabel(descriptionNode, "", theme::kTextCaption, theme::kMuted,
                                            false, engine::ui::TextAlign::MiddleLeft);

    // One pip per tier, at the title's right; Refresh lines them up from the right edge.
    Node& pips = face.createChild("Tiers");
    // Centres the pips on the title's line: its middle is 30 below the padding, and half a pip is
    // added back because the offset places their top edge.
    libraryui::placeAt(pips, {1.0f, 1.0f},
                       {-theme::kPadding, -theme::kPadding - 30.0f + kPip * 0.5f},
                       {kMostPips * kPipPitch, kPip});
    for (int i = 0; i < kMostPips; ++i) {
        Node& pip = pips.createChild("Tier" + std::to_string(i + 1));
        libraryui::placeAt(pip, {1.0f, 0.5f}, {0.0f, 0.0f}, {kPip, kPip});
        libraryui::addShape(pip, art::disc(), theme::kLine);
    }
    item.pips = &pips;

    // The bottom line: the bar (or the claim button) and the count.
    const float lineY = theme::kPadding + 40.0f;
    // lineY is the centre of the bottom line, so each part on it starts half its height lower: 18
    // for the bar, 28 for the count and 50 for the button.
    Node& bar = face.createChild("Progress");
    libraryui::placeAt(bar, {0.0f, 0.0f}, {kTextLeft, lineY - kBarHeight * 0.5f},
                       {AchievementItem::kBarWidth, kBarHeight});
    libraryui::addShape(bar, art::pill(), theme::kSurfaceMuted);
    Node& fill = bar.createChild("Fill");
    item.progressFill = &libraryui::stretch(fill);
    libraryui::addShape(fill, art::pill(), theme::kAccent);
    item.progressBar = &bar;

    Node& count = face.createChild("Count");
    libraryui::placeAt(count, {1.0f, 0.0f}, {-theme::kPadding, lineY - 28.0f}, {240.0f, 56.0f});
    item.progressText = &libraryui::addLabel(count, "", theme::kTextCaption, theme::kInk, true,
                                             engine::ui::TextAlign::MiddleRight);

    Node& claim = face.createChild("Claim");
    // Where the bar is: a waiting tier shows the button instead.
    libraryui::placeAt(claim, {0.0f, 0.0f}, {kTextLeft, lineY - 50.0f}, {280.0f, 100.0f});
    libraryui::addShape(claim, art::pill(), theme::kPositive).setRaycastTarget(true);
    // The click handler holds a Ref and tests it, so a click after the item has gone does nothing.
    engine::Ref<AchievementItem> self(&item);
    claim.addComponent<engine::ui::PushButton>().onClick.add([self] {
        if (self)
            self->OnClaimClicked();
    });
    Node& label = claim.createChild("Label");
    libraryui::stretch(label);
    libraryui::addLabel(label, "Claim", theme::kTextButton, theme::kOnAccent, true);
    claim.setActive(false);
    item.claimButton = &claim;
}

void AchievementScroller::showCell(Node& view, int index) {
    if (auto* item = view.getComponent<AchievementItem>())
        item->Refresh(static_cast<std::size_t>(index));
}

// --- AchievementsScreen ----------------------------------------------------------------

void AchievementsScreen::Show() {
    // Pushing enters the screen by itself, hence the early return. With no state machine, or when
    // this is already the current state, onEnter is called directly and the list simply reloads.
    StateMachine* machine = StateMachine::Instance();
    if (machine && machine->CurrentState() != this) {
        machine->PushState(*this, false);  // onEnter shows it
        return;
    }
    onEnter();
}

void AchievementsScreen::Hide() {
    StateMachine* machine = StateMachine::Instance();
    // Pops only when this screen is on top, since popping otherwise would remove another state.
    // The node is switched off afterwards in every case, which also covers running without a
    // machine.
    if (machine && machine->CurrentState() == this)
        machine->PopState();  // onExit hides it
    node().setActive(false);
}

void AchievementsScreen::onEnter() {
    // Activated before the list is filled, because the list sits under this node and onEnable
    // subscribes to the changes that keep its rows current.
    if (!node().isActiveSelf())
        node().setActive(true);
    if (scroller)
        scroller->Show();
}

void AchievementsScreen::onExit() {
    node().setActive(false);
}

bool AchievementsScreen::isShown() const {
    // Asks the whole hierarchy, so the answer is false while a parent is hidden even if this
    // node's own flag is on.
    return node().isActiveInHierarchy();
}

void AchievementsScreen::onEnable() {
    IStateOf::onEnable();
    engine::Ref<AchievementsScreen> self(this);
    // The handlers are kept in members because onDisable has to remove the same ones it finds
    // here. The screen also closes when its owner hides.
    onOwnerHides_ = GameCore::Action([self] {
        if (self)
            self->Hide();
    });
    if (Screen* screen = owner.get())
        screen->hideTransition.onTransition.add(onOwnerHides_);
    // Kept current while it shows: a new day or a claim elsewhere changes rows.
    onChanged_ = GameCore::Action([self] {
        if (self && self->scroller)
            self->scroller->refreshRows();
    });
    onRecount_ = GameCore::Callback<int>([self](int) {
        if (self && self->scroller)
            self->scroller->refreshRows();
    });
    AchievementManager::OnClaimable.add(onChanged_);
    AchievementManager::OnClaimed.add(onChanged_);
    AchievementManager::OnAllAchievementsUpdated.add(onRecount_);
}

void AchievementsScreen::onDisable() {
    IStateOf::onDisable();
    if (Screen* screen = owner.get())
        screen->hideTransition.onTransition.remove(onOwnerHides_);
    // These events are static and do not end with the screen, and onEnable adds new handlers each
    // time, so skipping a removal would pile them up with every showing.
    AchievementManager::OnClaimable.remove(onChanged_);
    AchievementManager::OnClaimed.remove(onChanged_);
    AchievementManager::OnAllAchievementsUpdated.remove(onRecount_);
}

AchievementsScreen& buildAchievementsScreen(Node& parent, Screen& owner) {
    Node& root = parent.createChild("Achievements");
    libraryui::stretch(root);
    // Opaque, and it takes the pointers the list does not, so nothing under it reacts.
    libraryui::addShape(root, engine::ui::SpriteFrame{}, theme::kPaper).setRaycastTarget(true);
    auto& screen = root.addComponent<AchievementsScreen>();
    screen.owner = &owner;

    SubScreenBar bar = buildSubScreenBar(root, "Achievements");
    engine::Ref<AchievementsScreen> self(&screen);
    addBarIconButton(*bar.node, "Close", art::cross(), 0).onClick.add([self] {
        if (self)
            self->Hide();
    });

    Node& listNode = root.createChild("List");
    libraryui::stretch(listNode, {0.0f, 0.0f}, {0.0f, -theme::kTopBarHeight});
    auto& list = listNode.addComponent<engine::ui::CellList>(
        engine::ui::CellListDesc{.axis = engine::ui::Axis::Vertical,
                                 .paddingStart = theme::kGap,
                                 .paddingEnd = theme::kMargin * 4.0f,
                                 .viewMargin = 120.0f});
    auto& scroller = listNode.addComponent<AchievementScroller>();
    scroller.list = &list;
    screen.scroller = &scroller;
    // Starts hidden, and only now that the owner, list and scroller are set: the next activation
    // comes from onEnter, whose onEnable needs the owner.
    root.setActive(false);
    return screen;
}

}  // namespace huebook
