/*
 * Checks the vertex lists UI graphics build, without drawing anything. Asking a graphic for its
 * mesh builds it on demand: the graphic fills in vertices for its node's rectangle, then modifiers
 * on the same node change the list, and the result is kept until something it depends on changes.
 * Rectangles are centred on the node's origin, so a width of 10 runs from -5 to 5. A quad is six
 * vertices, which is what the size checks count in.
 */
#include "engine/ui/graphic.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log_capture.h"
#include "engine/core/node.h"
#include "engine/ui/outline_effect.h"
#include "engine/ui/sprite_graphic.h"
#include "engine/ui/ui_rect.h"

namespace {

using namespace engine::ui;
using engine::Engine;
using engine::Node;

// Counts how often its mesh is built.
class CountingGraphic : public UiGraphic {
public:
    int builds = 0;

protected:
    void populateMesh(UiMesh& mesh, const Box& rect) override {
        ++builds;
        appendQuad(mesh, rect.x, rect.y, rect.xMax(), rect.yMax(), 0, 0, 1, 1, 255, 255, 255, 255);
    }
};

// Replaces whatever the graphic made with one small triangle.
class Replacer : public UiMeshModifier {
public:
    void modifyMesh(UiMesh& mesh) override {
        mesh = {{0, 0, 0, 0, 1, 2, 3, 4}, {1, 0, 1, 0, 1, 2, 3, 4}, {0, 1, 0, 1, 1, 2, 3, 4}};
    }
};

TEST(UiGraphic, MeshIsRebuiltOnlyWhenDirtyOrResized) {
    Engine engine({});
    Node& node = engine.createNode("g");
    auto& rect = node.addComponent<UiRect>();
    auto& graphic = node.addComponent<CountingGraphic>();
    graphic.mesh();
    graphic.mesh();
    EXPECT_EQ(graphic.builds, 1);
    graphic.setTint({10, 10, 10, 255});  // applied when drawn
    // Setting the colour it already has must not mark the mesh dirty.
    graphic.setColor(graphic.color());   // no change
    graphic.mesh();
    EXPECT_EQ(graphic.builds, 1);
    graphic.setColor({255, 0, 0, 255});
    // The rebuild happens inside this mesh call, so the count is checked after it. The quad is
    // white, and the graphic's red multiplies its green down to 0.
    EXPECT_EQ(graphic.mesh()[0].g, 0);
    EXPECT_EQ(graphic.builds, 2);
    // Only the rectangle is told about the change; the graphic has to notice the new size itself.
    // Width 30 puts the right edge at x 15.
    rect.setSizeDelta({30, 40});
    EXPECT_EQ(graphic.mesh()[2].x, 15.0f);
    EXPECT_EQ(graphic.builds, 3);
}

// Adding or disabling a modifier has to throw away the kept mesh, or the old size would come back.
TEST(UiMeshModifier, ComponentOnTheSameNodeReplacesTheMeshAndRebuildsWhenToggled) {
    Engine engine({});
    Node& node = engine.createNode("g");
    node.addComponent<UiRect>();
    auto& graphic = node.addComponent<CountingGraphic>();
    EXPECT_EQ(graphic.mesh().size(), 6u);
    auto& replacer = node.addComponent<Replacer>();
    ASSERT_EQ(graphic.mesh().size(), 3u);
    EXPECT_EQ(graphic.mesh()[1].x, 1.0f);
    replacer.setEnabled(false);
    EXPECT_EQ(graphic.mesh().size(), 6u);
}

TEST(OutlineEffect, AddsFourShiftedCopiesInItsColourBehindTheMesh) {
    Engine engine({});
    Node& node = engine.createNode("g");
    node.addComponent<UiRect>().setSizeDelta({10, 10});
    auto& graphic = node.addComponent<CountingGraphic>();
    graphic.setColor({255, 255, 255, 128});
    node.addComponent<OutlineEffect>(OutlineDesc{.color = {0, 0, 255, 255}, .distance = {2, 3}});
    const UiMesh& mesh = graphic.mesh();
    // Four outline copies and the original make five quads of six vertices. The copies come first
    // because later vertices are painted over earlier ones.
    ASSERT_EQ(mesh.size(), 30u);
    const float expected[4][2] = {{2, 3}, {2, -3}, {-2, 3}, {-2, -3}};
    for (int copy = 0; copy < 4; ++copy) {
        const UiVertex& v = mesh[copy * 6];  // the bottom-left corner, (-5, -5) unshifted
        // The first copy moves the corner from (-5, -5) to (-3, -2).
        EXPECT_EQ(v.x, -5 + expected[copy][0]) << copy;
        EXPECT_EQ(v.y, -5 + expected[copy][1]) << copy;
        EXPECT_EQ(v.b, 255);
        EXPECT_EQ(v.r, 0);
        EXPECT_EQ(v.a, 128);  // outline alpha times the graphic's
    }
    // The original starts after the 4 * 6 outline vertices, unshifted and in its own colour.
    EXPECT_EQ(mesh[24].x, -5.0f);
    EXPECT_EQ(mesh[24].r, 255);
}

TEST(MeshGraphic, TakesItsGeometryFromTheBuilderForItsRectangle) {
    Engine engine({});
    Node& node = engine.createNode("g");
    node.addComponent<UiRect>().setSizeDelta({8, 4});
    auto& graphic = node.addComponent<MeshGraphic>();
    Box seen{};
    // The builder runs when the mesh is asked for, not here, so seen is filled only by the mesh
    // call below and must be checked after it.
    graphic.setBuilder([&seen](UiMesh& mesh, const Box& rect) {
        seen = rect;
        appendQuad(mesh, 0, 0, 1, 1, 0, 0, 1, 1, 9, 9, 9, 9);
    });
    EXPECT_EQ(graphic.mesh().size(), 6u);
    EXPECT_EQ(seen, (Box{-4, -2, 8, 4}));
}

// Two things are wrong with this sprite at once: 4 texels are asked of a texture 1 wide, and
// borders of 3 + 3 do not fit into 4. Both are settled with a single log line.
TEST(SpriteGraphic, SpriteOutsideItsTextureOrOverlappingBordersAreClampedWithALogLine) {
    Engine engine({});
    Node& node = engine.createNode("g");
    node.addComponent<UiRect>().setSizeDelta({100, 100});
    // No texture: the white texel, one unit wide.
    auto& sprite = node.addComponent<SpriteGraphic>(
        SpriteFrame{.texels = {0, 0, 4, 4}, .borders = {3, 3, 3, 3}},
        SpriteStyle{.draw = SpriteDraw::Sliced});
    // Started after the sprite was added and still sees the line, so the frame is checked when the
    // mesh is built.
    engine::log::Capture capture;
    const UiMesh& mesh = sprite.mesh();
    EXPECT_EQ(capture.count("[SpriteGraphic]"), 1);
    // Texture coordinates outside 0 to 1 would mean the sprite still reaches past its texture.
    for (const UiVertex& v : mesh) {
        EXPECT_GE(v.u, 0.0f);
        EXPECT_LE(v.u, 1.0f);
    }
    sprite.setFillAmount(0.5f);  // a rebuild does not repeat the line
    sprite.mesh();
    EXPECT_EQ(capture.count("[SpriteGraphic]"), 1);
}

// Out-of-range amounts are pulled to the nearest end: -2 becomes 0, which leaves an empty mesh,
// and 7 becomes 1, which gives one whole quad.
TEST(SpriteGraphic, FillAmountIsClampedAndZeroDrawsNothing) {
    Engine engine({});
    Node& node = engine.createNode("g");
    node.addComponent<UiRect>();
    auto& sprite =
        node.addComponent<SpriteGraphic>(SpriteFrame{}, SpriteStyle{.draw = SpriteDraw::Filled});
    sprite.setFillAmount(-2.0f);
    EXPECT_EQ(sprite.fillAmount(), 0.0f);
    EXPECT_TRUE(sprite.mesh().empty());
    sprite.setFillAmount(7.0f);
    EXPECT_EQ(sprite.fillAmount(), 1.0f);
    EXPECT_EQ(sprite.mesh().size(), 6u);
}

}  // namespace
