/*
 * Checks that SafeAreaAdjuster turns the reserved pixel bands of a device into vertical offsets of
 * a stretched panel, and that UIComponent supplies one opacity group per node. A test picks a
 * device by name, gets a panel on a new canvas, steps a frame and then reads the panel's offsets.
 */
#include "screens/ui_component.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/platform/device_info.h"
#include "engine/platform/device_profile.h"
#include "engine/ui/canvas.h"
#include "engine/ui/opacity_group.h"
#include "engine/ui/ui_rect.h"

namespace {
using namespace huebook;
using engine::ui::Vec2;

// A full-screen panel on a 1080 x 1920 canvas of the device named.
class SafeAreaTest : public ::testing::Test {
protected:
    SafeAreaTest() : engine_({}) {}
    ~SafeAreaTest() override { engine::applyDeviceProfile(engine_, engine::DeviceProfile{}); }

    // The profile is applied before the canvas is made. Each call adds another canvas and panel to
    // the same engine and points canvas_ at the newest. The 24-unit side margins are there to show
    // that horizontal offsets survive.
    SafeAreaAdjuster& panelOn(const char* device) {
        engine::applyDeviceProfile(engine_, engine::deviceProfileNamed(device));
        engine::Node& canvas = engine_.createNode("Canvas");
        canvas_ = &canvas.addComponent<engine::ui::Canvas>();
        engine::Node& panel = canvas.createChild("Panel");
        panel.addComponent<engine::ui::UiRect>().stretchOverParent();
        panel.getComponent<engine::ui::UiRect>()->setOffsets({24.0f, 0.0f}, {-24.0f, 0.0f});
        return panel.addComponent<SafeAreaAdjuster>();
    }

    engine::Engine engine_;
    engine::ui::Canvas* canvas_ = nullptr;
};

TEST_F(SafeAreaTest, NotchPushesTheTopEdgeDownAndTheHomeBarPushesTheBottomEdgeUp) {
    SafeAreaAdjuster& panel = panelOn("notch");
    engine_.step();
    const float scale = canvas_->scaleFactor();
    // With a scale of 1, offsets left in pixels would pass unnoticed, so the test insists on a
    // larger one.
    ASSERT_GT(scale, 1.0f);
    // The notch profile keeps 132 pixels at the top and 102 at the bottom.
    EXPECT_FLOAT_EQ(panel.rect()->offsetMax().y, -132.0f / scale);
    EXPECT_FLOAT_EQ(panel.rect()->offsetMin().y, 102.0f / scale);
    EXPECT_EQ(panel.rect()->offsetMin().x, 24.0f) << "horizontal offsets stay";
    EXPECT_EQ(panel.rect()->offsetMax().x, -24.0f);
}

TEST_F(SafeAreaTest, NoInsetWithoutABandOrWhenDisabled) {
    struct Case {
        const char* device;
        bool disabled;
    };
    // The phone has no band to avoid; the notch device has, so there the zero offsets come from
    // the flag alone.
    for (const Case& c : {Case{"phone", false}, Case{"notch", true}}) {
        SafeAreaAdjuster& panel = panelOn(c.device);
        // Set before the first step, so that no frame has run with the adjuster enabled.
        panel._disableWithContain = c.disabled;
        engine_.step();
        EXPECT_EQ(panel.rect()->offsetMin().y, 0.0f) << c.device;
        EXPECT_EQ(panel.rect()->offsetMax().y, 0.0f) << c.device;
    }
}

TEST(UIComponent, OpacityGroupIsTheNodesOwnOrOneAddedOnce) {
    engine::Engine engine({});
    engine::Node& node = engine.createNode("Panel");
    auto& component = node.addComponent<UIComponent>();
    // The node starts without a group, so this call adds one and the next must find it again.
    engine::ui::OpacityGroup& group = component.opacityGroup();
    EXPECT_EQ(&component.opacityGroup(), &group);
    EXPECT_EQ(node.getComponents<engine::ui::OpacityGroup>().size(), 1u);
    EXPECT_EQ(component.rect(), nullptr) << "a node without a rectangle has none";
}

}  // namespace
