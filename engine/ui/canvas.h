#pragma once
// The root of a UI tree: maps the reference resolution onto the engine's
// screen, runs the layout components, and draws the tree.
//
// The canvas's own rectangle covers the whole screen in reference units
// (screen size / scale factor), centred on the screen; its anchors and offsets
// are ignored. Draw order is tree order: depth first, a parent before its
// children, siblings in order. Canvases draw in ascending sortOrder (ties in
// creation order); a canvas below another canvas draws as part of it.
//
// Drawing needs the window's GL context and goes to the active target
// (gfx::setActiveTarget), whose viewport should cover engine.screen(). Masks
// need a stencil buffer there (the window has one; a RenderTarget needs
// DepthBuffer::Depth24Stencil8); without one they draw unclipped, with a log
// line. Colours are straight alpha: blending is src-alpha / one-minus-src-alpha
// on colour and one / one-minus-src-alpha on alpha, exact over an opaque target
// and premultiplied in a transparent one.

#include "engine/core/component.h"
#include "engine/ui/ui_rect.h"

namespace engine {
class Engine;
}

namespace engine::ui {

enum class CanvasScale {
    Fit,                 // the whole reference area is visible
    MatchWidthOrHeight,  // blends width (0) and height (1) by matchFactor
    ConstantPixels,      // scale factor 1
};

struct CanvasDesc {
    Vec2 referenceSize{1080.0f, 1920.0f};
    CanvasScale scale = CanvasScale::Fit;
    float matchFactor = 0.0f;
    int sortOrder = 0;
};

// What one draw did, for tests and the debug overlay.
struct DrawStats {
    int graphics = 0;
    int batches = 0;
    int vertices = 0;
};

class Canvas : public Component {
public:
    explicit Canvas(const CanvasDesc& desc = {}) : desc_(desc) {}

    const CanvasDesc& desc() const { return desc_; }
    void setDesc(const CanvasDesc& desc) { desc_ = desc; }
    int sortOrder() const { return desc_.sortOrder; }

    // Screen pixels per reference pixel, for the engine's current screen.
    float scaleFactor() const;
    // The canvas's rectangle and its transform to the screen.
    Placement rootPlacement() const;

    // Runs every layout component in the tree: fitters bottom up, then
    // layouts top down. Drawing and hit testing do it first.
    void updateLayout();
    // Draws the tree into the active target.
    DrawStats draw();

protected:
    void onCreate() override;
    void onLateFrame() override { updateLayout(); }

private:
    CanvasDesc desc_;
};

// Draws every top-level canvas of the engine in sort order; the app calls it
// from its render hook.
DrawStats drawCanvases(Engine& engine);

// Deletes the UI renderer's GL objects; call before the GL context goes away.
// They are made again on the next draw.
void releaseRendererObjects();

}  // namespace engine::ui
