/*
 * Fits menu panels to the part of the screen that the system bars and a banner leave free. Live
 * adjusters register in one shared list, so a change of the static banner band insets them all
 * again at once. BannerClearance instead reads that band on each late frame and shifts its panel
 * from the height noted on its first frame.
 */
#include "screens/ui_component.h"

#include <algorithm>
#include <vector>

#include "engine/core/node.h"
#include "engine/platform/device_info.h"
#include "engine/ui/canvas.h"
#include "engine/ui/opacity_group.h"
#include "engine/ui/ui_rect.h"

namespace huebook {

engine::ui::UiRect* UIComponent::rect() const {
    return node().getComponent<engine::ui::UiRect>();
}

engine::ui::OpacityGroup& UIComponent::opacityGroup() {
    if (!opacityGroup_) {
        auto* group = node().getComponent<engine::ui::OpacityGroup>();
        opacityGroup_ = group ? group : &node().addComponent<engine::ui::OpacityGroup>();
    }
    return *opacityGroup_;
}

namespace {
// Every live adjuster, for the banner's band to reach them all.
std::vector<SafeAreaAdjuster*>& liveAdjusters() {
    static std::vector<SafeAreaAdjuster*> adjusters;
    return adjusters;
}
}  // namespace

void SafeAreaAdjuster::onCreate() {
    UIComponent::onCreate();
    liveAdjusters().push_back(this);
}

void SafeAreaAdjuster::onDestroy() {
    // The list holds plain pointers, so an adjuster must leave it before it dies, or the next band
    // change would call a dead object.
    std::erase(liveAdjusters(), this);
    UIComponent::onDestroy();
}

void SafeAreaAdjuster::onFirstFrame() {
    adjustSafeArea();
}

void SafeAreaAdjuster::setBannerBand(float pixels) {
    const float band = pixels > 0.0f ? pixels : 0.0f;
    if (band == bannerBand_)
        return;
    bannerBand_ = band;
    for (SafeAreaAdjuster* adjuster : liveAdjusters())
        adjuster->adjustSafeArea();
}

void SafeAreaAdjuster::adjustSafeArea() {
    engine::ui::UiRect* area = rect();
    if (!area)
        return;
    float top = 0.0f;
    float bottom = 0.0f;
    // When disabled, both insets stay zero and are still written below, which clears earlier ones.
    if (!_disableWithContain) {
        const engine::DeviceProfile& device = engine::deviceInfo().profile;
        // Screen pixels count from the bottom: the band below the safe area is
        // the home bar, the band above it the notch.
        const bool notch = keepClearOfNotch;
        // The larger of the two counts, not their sum, as both start at the screen's bottom edge:
        // a home bar of 60 and a banner of 150 give 150, or 100 canvas units at scale 1.5.
        const float lower =
            std::max(notch ? static_cast<float>(device.safeArea.y) : 0.0f, bannerBand_);
        const float upper = notch ? static_cast<float>(device.screen.height - device.safeArea.y -
                                                       device.safeArea.height)
                                  : 0.0f;
        engine::ui::Canvas* canvas = area->canvas();
        const float scale = canvas ? canvas->scaleFactor() : 1.0f;
        if (scale > 0.0f) {
            bottom = lower / scale;
            top = upper / scale;
        }
    }
    area->setOffsets({area->offsetMin().x, bottom}, {area->offsetMax().x, -top});
}

void BannerClearance::onFirstFrame() {
    if (engine::ui::UiRect* area = rect())
        baseY_ = area->anchoredPosition().y;
}

void BannerClearance::onLateFrame() {
    engine::ui::UiRect* area = rect();
    if (!area)
        return;
    engine::ui::Canvas* canvas = area->canvas();
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    // Added to the fixed baseY_, so it does not build up over frames: a band of 150 at scale 1.5
    // lifts by 50.
    const float lift = scale > 0.0f ? SafeAreaAdjuster::bannerBand() / scale * 0.5f : 0.0f;
    area->setAnchoredPosition({area->anchoredPosition().x, baseY_ + lift});
}

}  // namespace huebook
