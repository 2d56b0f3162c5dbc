#pragma once
// "My works", the main menu's third sub-screen: the pictures the player has
// started, in the gallery, split by a two-segment control into those still
// in progress and those completed, in catalogue order. The list is read
// again each time the sub-screen shows, so a picture coloured a moment ago
// is there. A friendly note stands in for an empty list.
//
// The bar's "Achievements" button opens the achievements list over it. Its
// badge counts achievement tiers waiting to be claimed; the achievements
// drive it through setClaimableCount, addClaimable and removeClaimable and
// nothing else touches it. While the screen is enabled it hears the
// achievement manager's events; each time it is enabled it takes the
// manager's count, so a change while it was away is not missed.
// Per-scene singleton. Main thread only.

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "framework/callback.h"
#include "framework/singletons.h"
#include "model/catalogue.h"
#include "screens/motion.h"

namespace engine {
class Node;
namespace ui {
class TextGraphic;
class UiRect;
}  // namespace ui
}  // namespace engine

namespace huebook {

class AchievementsScreen;
class AlertDisplay;
class GalleryScroller;
class Screen;

class MyWorksScreen : public GameCore::SingletonComponent<MyWorksScreen> {
public:
    // Where the sliding background rests under each segment.
    static constexpr float kTabOffset = 147.0f;

    // Set by the build.
    engine::Ref<GalleryScroller> galleryScroller;
    engine::Ref<engine::ui::UiRect> tabBG;
    engine::Ref<engine::ui::TextGraphic> textInProgress;
    engine::Ref<engine::ui::TextGraphic> textComplete;
    engine::Ref<AlertDisplay> alertDisplay;
    engine::Ref<engine::Node> emptyState;
    engine::Ref<engine::ui::TextGraphic> emptyText;
    engine::Ref<AchievementsScreen> achievementsScreen;

    // Once per scene load: puts the segmented control in its resting state.
    void Initialize();
    // Lists the current tab's pictures from the top.
    void Show();
    // Switches to the other tab: the background slides under it, the two
    // labels swap colours and the list is shown again.
    void OnTabButtonClicked();
    // A tap on one segment: switches only when it is not the one showing.
    void onSegmentTapped(bool inProgress);
    // Opens the settings popup over the menu.
    void OnButtonSettings();
    // Opens the cloud save popup.
    void OnButtonSync();
    // Opens the achievements list.
    void OnButtonAchievements();

    // --- The achievements' hooks on the badge -------------------------------
    // The achievements recounted their claimable tiers.
    void setClaimableCount(int count);
    // One more tier became claimable.
    void addClaimable();
    // A tier was claimed.
    void removeClaimable();

    bool showInProgress() const { return _showInProgress; }
    // The pictures the list shows now.
    const std::vector<JsonLevelDataRef>& pictures() const { return pictures_; }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    void applyTabLook(Animate animate);

    GameCore::Callback<int> onRecount_;
    GameCore::Action onClaimable_;
    GameCore::Action onClaimed_;

    bool _showInProgress = true;
    std::vector<JsonLevelDataRef> pictures_;
};

// Builds the my-works sub-screen under parent: the object "MyWorksScreen"
// with a Screen (id "myworks", swipe transitions) and its MyWorksScreen,
// laid out inside the safe area.
Screen& buildMyWorksScreen(engine::Node& parent);

}  // namespace huebook
