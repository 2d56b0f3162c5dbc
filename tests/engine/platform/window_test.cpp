/*
 * Opens a real window at the size of a named device profile, then applies that profile to an
 * engine and checks that the two agree on the screen size.
 */
#include "engine/platform/window.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/platform/device_info.h"
#include "engine/platform/device_profile.h"

namespace {

TEST(Window, OffscreenWindowDrawsAtTheProfileSizeAndMapsOneToOne) {
    engine::DeviceProfile notch = engine::deviceProfileNamed("notch");
    std::string whyNot;
    // Nothing in this description names a driver, so the check below holds only where open ends up
    // with the offscreen one. On failure whyNot carries the reason into the test output.
    auto window = engine::Window::open(
        {.title = "platform test", .width = notch.screen.width, .height = notch.screen.height},
        whyNot);
    ASSERT_TRUE(window) << whyNot;
    EXPECT_EQ(window->driverName(), "offscreen");
    EXPECT_EQ(window->pixelWidth(), 1125);
    EXPECT_EQ(window->pixelHeight(), 2436);
    EXPECT_EQ(window->windowSize().width, 1125);
    EXPECT_EQ(window->windowSize().height, 2436);

    // Window and pixel sizes are equal, so the scale is 1 and only y flips: the top left corner is
    // at height 2436.
    engine::ScreenPoint corner = window->screenMapping().toScreen(0.0f, 0.0f);
    EXPECT_FLOAT_EQ(corner.x, 0.0f);
    EXPECT_FLOAT_EQ(corner.y, 2436.0f);

    engine::Engine engine({});
    const engine::DeviceInfo& device =
        engine::applyDeviceProfile(engine, notch, window->graphicsDeviceName());
    EXPECT_FALSE(device.graphicsDeviceName.empty());
    EXPECT_EQ(engine.screen().width, 1125);
    EXPECT_EQ(engine.screen().height, 2436);
    EXPECT_EQ(device.profile.safeArea.y, 102);
}

}  // namespace
