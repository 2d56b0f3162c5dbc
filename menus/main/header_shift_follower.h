#pragma once
// Moves the library's header (the carousel and the category bar) with the
// gallery's collapsing header. The gallery's list spends the first
// collapseRange pixels of a scroll down on the header before its rows move,
// and gives them back first when the player pulls down at the top; the
// follower shifts the matched rectangle up by the amount spent, so the
// carousel slides away and the category bar docks at the top. Once the
// header is all but collapsed the topPanel (the bar's solid backdrop) shows,
// so rows scrolling beneath the bar do not show through. Main thread only.

#include "engine/core/object.h"
#include "screens/ui_component.h"

namespace engine {
class Node;
namespace ui {
class CellList;
class UiRect;
}  // namespace ui
}  // namespace engine

namespace huebook {

class HeaderShiftFollower : public UIComponent {
public:
    // How close to collapsed (reference pixels) the backdrop appears.
    static constexpr float kTopPanelLead = 50.0f;

    // Set by the build.
    engine::Ref<engine::ui::CellList> Scroller;
    engine::Ref<engine::ui::UiRect> matched;
    engine::Ref<engine::Node> topPanel;
    // Added to the amount; the position at rest.
    float Offset = 0.0f;

    // The pixels the header can collapse by (M): the list's full header less its minimum.
    float maximum() const;
    // The pixels collapsed now, 0 .. maximum().
    float amount() const { return amount_; }
    // Places the matched rectangle for an amount collapsed.
    void follow(float amount);
    // Back to the resting position (0, 0) with the header full.
    void resetPosition();

protected:
    void onEnable() override;
    void onDisable() override;
    void onLateFrame() override;

private:
    float currentAmount() const;

    float amount_ = 0.0f;
    int listener_ = 0;
};

}  // namespace huebook
