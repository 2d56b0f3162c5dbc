#pragma once
// A phone-sized library: the game's managers over a catalogue the test
// writes, a 1080 x 1920 canvas with the library sub-screen, pointer routing,
// and a wall clock pinned to 15 June 2024 (noon UTC), so release dates and
// the starter offer's clock are the test's. Frames of 0.1 s unless asked.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/ui/ui_geometry.h"
#include "game/game_ports.h"
#include "model/catalogue.h"
#include "tests/support/ui_driving.h"
#include "tests/support/ui_gl_fixture.h"

namespace huebook {
class GalleryPromotionScroller;
class GalleryScroller;
class LibraryScreen;
}  // namespace huebook

namespace librarytest {

// A catalogue entry released long ago (or on date).
huebook::JsonLevelDataRef entry(const std::string& name, const std::string& category,
                                const std::string& date = "20200101", bool premium = false);
// A category of n entries named <prefix>0 .. <prefix>n-1.
huebook::JsonCategoryData category(const std::string& name, int n, const std::string& prefix,
                                   const std::string& date = "20200101");

// Remembers the tab the library asks it to.
struct FakeMemory : huebook::NavigationMemoryPort {
    std::vector<int> categories;
    void ShowSubScreen(const std::string&) override {}
    void ShowCategory(int index) override { categories.push_back(index); }
    std::string NameSubScreen() const override { return {}; }
    int IndexCategory() const override { return categories.empty() ? 0 : categories.back(); }
};

class LibraryTest : public uitest::UiGlTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the catalogue, builds the scene and shows the library once.
    void build(const huebook::JsonCategoryCollections& categories,
               const huebook::JsonDailyCollections& daily = {});
    void frames(int n, double seconds = 0.1) { engine->step(n, seconds); }
    // Presses and releases one finger on the middle of the node, in frames of 1/60 s.
    void tap(engine::Node& node) { uitest::tap(*engine, node, kGestureFrameSeconds); }
    // A finger dragged along a straight line in steps, one per frame of 1/60 s.
    void drag(engine::ui::Vec2 from, engine::ui::Vec2 to, int steps = 8) {
        uitest::drag(*engine, from, to, steps, kGestureFrameSeconds);
    }

    static constexpr double kGestureFrameSeconds = 1.0 / 60.0;

    std::filesystem::path folder;
    FakeMemory memory;
    huebook::LibraryScreen* library = nullptr;
    huebook::GalleryScroller* gallery = nullptr;
    huebook::GalleryPromotionScroller* carousel = nullptr;
    engine::Node* screenNode = nullptr;
};

}  // namespace librarytest
