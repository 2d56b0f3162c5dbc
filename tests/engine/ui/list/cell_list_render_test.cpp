/*
 * Draws a scrolled list through the GL fixture and reads pixels back to check that cells are
 * clipped to the viewport. The delegate supplies ten solid cells, so a sampled pixel is red inside
 * the viewport and background outside it.
 */
#include <gtest/gtest.h>

#include "engine/core/node.h"
#include "engine/ui/list/cell_list.h"
#include "engine/ui/sprite_graphic.h"
#include "tests/support/ui_gl_fixture.h"

namespace {

using namespace engine::ui;

// Opaque red cells, 20 pixels tall.
struct RedCells : CellListDelegate {
    int cellCount() override { return 10; }
    float cellSize(int) override { return 20.0f; }
    void buildView(int, engine::Node& view) override {
        view.createChild("fill").addComponent<UiRect>().stretchOverParent();
        view.child(0).addComponent<SpriteGraphic>().setColor({255, 0, 0, 255});
    }
    void showCell(engine::Node&, int) override {}
};

class CellListDrawing : public uitest::UiGlTest {};

TEST_F(CellListDrawing, CellsShowOnlyInsideTheViewport) {
    RedCells cells;
    engine::Node& node = element(canvas->node(), 16, 16, 32, 32);
    auto& list = node.addComponent<CellList>();
    list.setDelegate(&cells);
    // The viewport spans y 16 to 48. With 7 scrolled away, cell 0 covers 35 to 55 and would paint
    // y 52 if it were not clipped.
    list.setScrollPosition(7.0f);  // cells reach past both edges
    const auto image = draw();
    EXPECT_TRUE(uitest::near(image.at(32, 20), {255, 0, 0, 255}));
    EXPECT_TRUE(uitest::near(image.at(32, 44), {255, 0, 0, 255}));
    EXPECT_TRUE(uitest::near(image.at(32, 12), {0, 0, 0, 255})) << "below the viewport";
    EXPECT_TRUE(uitest::near(image.at(32, 52), {0, 0, 0, 255})) << "above the viewport";
}

}  // namespace
