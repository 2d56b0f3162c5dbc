#pragma once
// The achievements list, an overlay over "my works" opened from its bar:
// one row per achievement in the manifest's order. A row shows the
// achievement's icon, title, the shown tier's description, one pip per tier
// (claimed, waiting to be claimed, not reached), and either the progress bar
// with "{0}/{1}" or, when a tier waits, a claim button. Claiming grants the
// tier's boosters (AchievementManager::TryClaim) and shows the reward popup
// (ClaimRewardPopup) with "You have received".
//
// The overlay hides itself whenever the my-works screen hides. The rows are
// refreshed whenever the achievements change while it shows. Per-scene
// singleton. Main thread only, with the GL context current.

#include <cstddef>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/list/cell_list_delegate.h"
#include "framework/callback.h"
#include "framework/singletons.h"
#include "screens/state_machine.h"

namespace engine {
class Node;
namespace ui {
class CellList;
class SpriteGraphic;
class TextGraphic;
class UiRect;
}  // namespace ui
}  // namespace engine

namespace huebook {

class Screen;

// One row of the list.
class AchievementItem : public engine::Component {
public:
    static constexpr float kBarWidth = 440.0f;

    engine::Ref<engine::ui::SpriteGraphic> iconDisc;
    engine::Ref<engine::ui::SpriteGraphic> icon;
    engine::Ref<engine::ui::TextGraphic> title;
    engine::Ref<engine::ui::TextGraphic> description;
    engine::Ref<engine::ui::TextGraphic> progressText;
    engine::Ref<engine::Node> progressBar;
    engine::Ref<engine::ui::UiRect> progressFill;
    engine::Ref<engine::Node> claimButton;
    engine::Ref<engine::Node> pips;

    // Shows the achievement at index of the manager's list.
    void Refresh(std::size_t index);
    // The claim button: claims, shows the reward popup and refreshes.
    void OnClaimClicked();
    std::size_t index() const { return index_; }

private:
    std::size_t index_ = 0;
};

class AchievementScroller : public engine::Component, public engine::ui::CellListDelegate {
public:
    static constexpr float kRowHeight = 290.0f;

    engine::ui::CellList* list = nullptr;

    void Show();
    // Fills the rows on screen again.
    void refreshRows();

    int cellCount() override;
    float cellSize(int index) override;
    void buildView(int kind, engine::Node& view) override;
    void showCell(engine::Node& view, int index) override;
};

// A state pushed over the menu while it shows, so the back key closes the
// list (and only the list) as it closes a popup.
class AchievementsScreen : public IStateOf<AchievementsScreen> {
public:
    engine::Ref<AchievementScroller> scroller;
    // The my-works screen whose hiding hides this overlay.
    engine::Ref<Screen> owner;

    // Pushes the list over the current state (once) and shows it.
    void Show();
    // Pops the list when it is on top, and hides it in any case.
    void Hide();
    bool isShown() const;

    void onEnter() override;
    void onExit() override;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    GameCore::Action onOwnerHides_;
    GameCore::Action onChanged_;
    GameCore::Callback<int> onRecount_;
};

// Builds the overlay under parent (the my-works screen's node), inactive:
// "Achievements" with its "TopBar" (title and "Close") and the "List".
AchievementsScreen& buildAchievementsScreen(engine::Node& parent, Screen& owner);

}  // namespace huebook
