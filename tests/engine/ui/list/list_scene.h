#pragma once
// A 1080 x 1920 screen at scale 1 with a pointer router and a cell list whose
// viewport is a box given in screen pixels, fed by a delegate whose answers a
// test sets; every view carries a tag saying what it shows.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/list/cell_list.h"
#include "engine/ui/pointer_router.h"

namespace listtest {

using namespace engine::ui;

// What a view was built as and shows now (-1: nothing).
struct ViewTag : engine::Component {
    int kind = 0;
    int index = -1;
};

struct Cells : CellListDelegate {
    std::vector<float> sizes;
    std::vector<int> kinds;    // empty: every cell is kind 0
    std::optional<int> count;  // instead of sizes.size()
    int built = 0;

    int cellCount() override { return count.value_or(static_cast<int>(sizes.size())); }
    float cellSize(int index) override { return sizes[static_cast<std::size_t>(index)]; }
    int viewKind(int index) override {
        return kinds.empty() ? 0 : kinds[static_cast<std::size_t>(index)];
    }
    void buildView(int kind, engine::Node& view) override {
        ++built;
        view.addComponent<ViewTag>().kind = kind;
    }
    void showCell(engine::Node& view, int index) override {
        EXPECT_EQ(view.getComponent<ViewTag>()->index, -1) << "view shown twice without a hide";
        view.getComponent<ViewTag>()->index = index;
    }
    void hideCell(engine::Node& view, int index) override {
        EXPECT_EQ(view.getComponent<ViewTag>()->index, index);
        view.getComponent<ViewTag>()->index = -1;
    }
};

inline std::vector<float> uniform(int count, float size) {
    return std::vector<float>(static_cast<std::size_t>(count), size);
}

struct Scene {
    engine::Engine engine{{}};
    Canvas* canvas = nullptr;
    CellList* list = nullptr;
    Cells cells;
    Box viewport;

    Scene(const CellListDesc& desc, Box box = {40, 100, 1000, 1200}) : viewport(box) {
        engine.setScreen({1080, 1920});
        canvas = &engine.createNode("canvas").addComponent<Canvas>();
        engine.createNode("router").addComponent<PointerRouter>();
        engine::Node& node = canvas->node().createChild("list");
        auto& rect = node.addComponent<UiRect>();
        rect.setAnchors({0, 0}, {0, 0});
        rect.setPivot({0, 0});
        rect.setSizeDelta(box.size());
        rect.setScreenPosition(box.min());
        list = &node.addComponent<CellList>(desc);
    }
    void feed(std::vector<float> sizes) {
        cells.sizes = std::move(sizes);
        list->setDelegate(&cells);
    }
    void frame(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine.step();
            engine.input().endFrame();
        }
    }
    Axis axis() const { return list->desc().axis; }
    // A screen point this far along the scroll axis from the viewport's start.
    Vec2 pointAlong(float distance) const {
        const Vec2 c = viewport.center();
        return axis() == Axis::Vertical ? Vec2{c.x, viewport.yMax() - distance}
                                        : Vec2{viewport.x + distance, c.y};
    }
    // Drags the finger from one distance along the axis to another in even
    // steps, one per frame, and keeps it down.
    void press(float at) {
        const Vec2 p = pointAlong(at);
        engine.input().pointerDown(1, p.x, p.y);
        frame();
    }
    void moveTo(float from, float to, int frames) {
        for (int i = 1; i <= frames; ++i) {
            const Vec2 p = pointAlong(from + (to - from) * static_cast<float>(i) / frames);
            engine.input().pointerDown(1, p.x, p.y);
            frame();
        }
    }
    void release(float at) {
        const Vec2 p = pointAlong(at);
        engine.input().pointerUp(1, p.x, p.y);
        frame();
    }
    // Where a view's cell starts and how long it is, along the axis from the
    // viewport's start.
    std::pair<float, float> spanOf(const engine::Node& view) const {
        const Placement placed = view.getComponent<UiRect>()->placement();
        const Vec2 low = placed.toScreen.apply(placed.rect.min());
        const Vec2 high = placed.toScreen.apply(placed.rect.max());
        if (axis() == Axis::Vertical)
            return {viewport.yMax() - high.y, high.y - low.y};
        return {low.x - viewport.x, high.x - low.x};
    }
    float viewLength() const { return axis() == Axis::Vertical ? viewport.height : viewport.width; }
};

}  // namespace listtest
