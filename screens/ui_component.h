#pragma once
// The base of the menus' UI components, and the component that keeps a panel
// clear of the notch and the system bars.

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine::ui {
class UiRect;
class OpacityGroup;
}  // namespace engine::ui

namespace huebook {

class UIComponent : public engine::Component {
public:
    // The node's rectangle, looked up on each call; null on a node without one.
    engine::ui::UiRect* rect() const;
    // The node's group opacity, found (or added) on first use and kept.
    engine::ui::OpacityGroup& opacityGroup();

private:
    engine::Ref<engine::ui::OpacityGroup> opacityGroup_;
};

// Insets its rectangle vertically by the device's safe area, converted to
// canvas units: the top edge moves down by the band at the top of the screen
// (a notch) and the bottom edge up by the band at the bottom (a home bar).
// Horizontal offsets stay. Applied when the component starts; call
// adjustSafeArea again when the ad manager reports it has initialized.
class SafeAreaAdjuster : public UIComponent {
public:
    // Kept for the layouts that set it; nothing reads it.
    bool adjustForBannerAd = false;
    // True applies no inset at all.
    bool _disableWithContain = false;

    // Sets the vertical offsets from the current device safe area.
    void adjustSafeArea();

protected:
    void onFirstFrame() override;
};

}  // namespace huebook
