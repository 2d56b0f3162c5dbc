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
// Horizontal offsets stay. While a banner ad shows, the bottom edge also
// stays above the banner's top. Applied when the component starts and again
// on every live adjuster when the banner's band changes.
class SafeAreaAdjuster : public UIComponent {
public:
    // Kept for the layouts that set it; nothing reads it.
    bool adjustForBannerAd = false;
    // True applies no inset at all.
    bool _disableWithContain = false;
    // False keeps only the banner's band (a popup centred over the whole screen).
    bool keepClearOfNotch = true;

    // Sets the vertical offsets from the current device safe area.
    void adjustSafeArea();

    // Screen pixels from the bottom up to the banner's top edge (0: no banner);
    // every live adjuster applies it at once.
    static void setBannerBand(float pixels);
    static float bannerBand() { return bannerBand_; }

protected:
    void onCreate() override;
    void onFirstFrame() override;
    void onDestroy() override;

private:
    inline static float bannerBand_ = 0.0f;
};

// Lifts a centred panel (a popup's card) by half the banner's band, so it is
// centred in the part of the screen above the banner.
class BannerClearance : public UIComponent {
protected:
    void onFirstFrame() override;
    void onLateFrame() override;

private:
    float baseY_ = 0.0f;
};

}  // namespace huebook
