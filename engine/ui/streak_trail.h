#pragma once
// A graphic that draws a ribbon behind a moving element: where the element
// was over the last `window` seconds, newest first.
//
// Each late frame the streak notes where the followed element's pivot is (its
// own element's when it follows none), in the canvas's space, and forgets
// points older than the window; the tail is cut exactly at the window, so a
// steady mover's streak is its speed times the window long. Width and colour
// go from start at the head to end at the tail, the colour times the graphic's
// color(). A texture, when set, runs along the ribbon: u from 0 at the head to
// 1 at the tail, v across. It is no raycast target. Time is the engine
// clock's. Settings that are negative or not numbers are logged with
// "[StreakTrail]" and replaced by zero. Main thread only.

#include <deque>
#include <memory>

#include "engine/core/object.h"
#include "engine/gfx/bitmap.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

class UiRect;

struct StreakDesc {
    float window = 0.25f;      // seconds of movement shown
    float startWidth = 16.0f;  // at the head, reference pixels
    float endWidth = 0.0f;     // at the tail
    gfx::Rgba8 startColor{255, 255, 255, 255};
    gfx::Rgba8 endColor{255, 255, 255, 0};
    float minDistance = 4.0f;  // reference pixels moved before another point is kept
};

class StreakTrail : public UiGraphic {
public:
    explicit StreakTrail(const StreakDesc& desc = {});

    const StreakDesc& desc() const { return desc_; }
    void setDesc(const StreakDesc& desc);
    void setTexture(std::shared_ptr<gfx::TextureSource> texture) { texture_ = std::move(texture); }
    std::shared_ptr<gfx::TextureSource> mainTexture() const override { return texture_; }

    // The element to follow; null follows this graphic's own element.
    void follow(UiRect* target);
    // Forgets the history, so the streak starts again where the element is.
    void clear();
    // Notes where the followed element is now; each late frame does it.
    void record();
    // The length of the ribbon as drawn, in the canvas's reference pixels.
    float length() const;

protected:
    void populateMesh(UiMesh& mesh, const Box& rect) override;
    void onEnable() override;
    void onLateFrame() override { record(); }

private:
    struct Point {
        Vec2 at;
        double time = 0.0;
    };
    // The drawn points, head first, with the tail cut at the window.
    std::deque<Point> visiblePoints() const;

    StreakDesc desc_;
    Ref<UiRect> target_;
    bool followsOther_ = false;  // when its target is gone the streak only fades
    std::shared_ptr<gfx::TextureSource> texture_;
    Point head_;
    bool hasHead_ = false;
    std::deque<Point> kept_;  // newest first, the head excluded
};

}  // namespace engine::ui
