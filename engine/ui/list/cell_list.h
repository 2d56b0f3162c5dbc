#pragma once
// A scrolling list of cells inside a masked viewport, vertical (first cell at
// the top) or horizontal (first cell at the left), that keeps views only for
// the cells on screen plus viewMargin on each side and reuses the rest.
//
// A delegate, which the screen implements, says how many cells there are,
// each cell's size along the scroll axis, which kind of view shows it, how
// to build a view of a kind and how to fill a view with a cell. Views are
// reused only within their kind, so a header row is never handed a picture
// row. Sizes, counts and kinds are asked on reloadData (and setDelegate);
// views are filled when they come on screen and on refreshVisibleCells.
//
// The list owns its views' rectangles: it places each view at its cell,
// stretched across the viewport. Views live under cellsNode(); a view the
// list does not need is inactive, so nothing in it runs or draws.
//
// Positions are reference pixels of scroll from the start: 0 shows the
// content's start at the viewport's start. A cell "rests" where the first
// cell sits at 0 (below a header: right under the collapsed header); snaps,
// scrollToIndex and automatic steps go there, within the bounds. Pointers
// drag the list (one finger at a time); a fling coasts and decays; a press
// stops it. Snapping, looping, automatic steps and a collapsing header are
// options of the desc. A looping list steps onwards across its seam. Bad
// delegate answers (negative count or sizes) are logged with "[CellList]"
// and read as 0. Main thread only; the node gets a UiRect, and for a
// masked viewport a ClipMask (and a hidden graphic) when it has none.

#include <map>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/list/cell_list_delegate.h"
#include "engine/ui/list/cell_strip.h"
#include "engine/ui/list/scroll_motion.h"
#include "engine/ui/node_pool.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_signal.h"

namespace engine::ui {

// Whether the viewport clips its cells.
enum class ViewportMask { Clip, None };
// How a scroll the caller asks for gets there.
enum class Motion { Animated, Instant };
// Where a reload leaves the list: where it was (clamped to the new end), or at the start.
enum class ReloadPosition { Keep, Start };

// Automatic steps to the next cell (a carousel); a touch holds them off.
struct AutoStepDesc {
    float interval = 0.0f;         // seconds between steps; 0 is off
    float pauseAfterTouch = 0.0f;  // extra seconds of quiet after a touch
};

// An element at the viewport's start whose length shrinks from full to
// minimum as the list scrolls the first (full - minimum) pixels.
struct CollapsingHeaderDesc {
    float full = 0.0f;  // 0: no header
    float minimum = 0.0f;
};

// Lengths are reference pixels along the scroll axis.
struct CellListDesc {
    Axis axis = Axis::Vertical;
    float spacing = 0.0f;
    float paddingStart = 0.0f;
    float paddingEnd = 0.0f;   // unused when looping
    float viewMargin = 64.0f;  // beyond each viewport edge, views kept ready
    ViewportMask mask = ViewportMask::Clip;
    bool draggable = true;
    MotionDesc motion{};
    Wrap wrap = Wrap::None;
    // Rest on the nearest cell after a drag once the fling is slower than
    // snapSpeed (pixels per second).
    bool snap = false;
    float snapSpeed = 200.0f;
    float animationSeconds = 0.25f;  // snaps, animated scrolls, auto steps
    AutoStepDesc autoStep{};
    CollapsingHeaderDesc header{};  // ignored when looping
};

// A view on screen and the cell it shows.
struct ShownCell {
    int index = 0;
    Node* view = nullptr;
};

class CellList : public Component,
                 public PressReceiver,
                 public ReleaseReceiver,
                 public DragReceiver {
public:
    explicit CellList(const CellListDesc& desc = {}) : desc_(desc) {}

    const CellListDesc& desc() const { return desc_; }
    // Applies new options, keeping the position where it still fits.
    void setDesc(const CellListDesc& desc);

    // Feeds the list from delegate (null: no cells) and reloads. A delegate
    // that is a Component is dropped when destroyed; another must outlive
    // the list or be replaced first.
    void setDelegate(CellListDelegate* delegate);
    // Asks the delegate again for count, sizes and kinds and refills the views.
    void reloadData(ReloadPosition position = ReloadPosition::Keep);
    // Fills the views on screen again, sizes unchanged.
    void refreshVisibleCells();
    int cellCount() const { return strip_.count(); }

    float scrollPosition() const { return motion_.position(); }
    // Clamped to the bounds (folded into one lap when looping); stops motion.
    void setScrollPosition(float position);
    // 0 at the start, 1 at the end (or one lap when looping).
    float normalizedScrollPosition() const;
    void setNormalizedScrollPosition(float normalized);
    // The end of the scroll (one lap when looping).
    float maxScrollPosition() const;
    // Where the list rests on a cell (when looping, the copy nearest to here).
    float positionOfCell(int index) const;
    // Goes to rest on a cell; an index out of range logs and goes to the nearest.
    void scrollToIndex(int index, Motion motion = Motion::Animated);
    // Goes to rest on the cell nearest to the position now.
    void snapToNearest(Motion motion = Motion::Animated);
    // Dragged, coasting, easing or springing back from an edge.
    bool isMoving() const { return !motion_.isAtRest(); }

    // The cell the list rests on or is heading for; -1 with no cells.
    int pageIndex() const;
    // 0 while the header is full, 1 once at its minimum.
    float headerCollapse() const;
    // The header's current length along the axis.
    float headerLength() const;

    // The views' parent; exists once the list is created (so does the header).
    Node& cellsNode() const { return *cells_; }
    // Where the screen puts the header's content, stretched across the viewport.
    Node& headerNode() const { return *header_; }
    // Views on screen, in order along the axis.
    std::vector<ShownCell> shownCells() const;
    // The view showing a cell, or null when it is not on screen.
    Node* viewOf(int index) const;
    // Views made so far and still alive, in use or waiting.
    int viewCount() const;

    // Raised with pageIndex() when it changes.
    UiSignal<int> onPageChanged;
    // Raised with headerCollapse() when it changes.
    UiSignal<float> onHeaderCollapse;
    // Raised when a finger presses, starts dragging or lets go of the list.
    UiSignal<> onTouch;

    // Pointer events from the router (pointer_router.h).
    void onPointerPress(const PointerEvent& event) override;
    void onPointerRelease(const PointerEvent& event) override;
    void onDragBegin(const PointerEvent& event) override;
    void onDrag(const PointerEvent& event) override;
    void onDragEnd(const PointerEvent& event) override;

protected:
    void onCreate() override;
    void onFrame() override;
    void onDisable() override;

private:
    struct View {
        Ref<Node> node;
        int kind = 0;
        int slot = 0;
    };
    CellListDelegate* delegate() const;
    Wrap wrap() const;
    CollapsingHeaderDesc header() const;
    float viewLength() const;
    float along(Vec2 screenFrom, Vec2 screenTo) const;
    void rebuildStrip();
    void updateBounds();
    void foldIntoLap();
    float restOf(int slot) const;
    int nearestSlot(float position) const;
    void settle();
    void autoStep(float seconds);
    void touched();
    void dropAllViews();
    void releaseView(View& view);
    void update();
    void placeViews();
    void placeHeader();
    void notify();

    CellListDesc desc_;
    CellListDelegate* delegate_ = nullptr;
    Ref<Object> delegateObject_;  // set when the delegate is an engine object
    bool delegateIsObject_ = false;
    CellStrip strip_;
    std::vector<int> kinds_;
    ScrollMotion motion_;
    Ref<Node> cells_;
    Ref<Node> header_;
    std::map<int, NodePool> pools_;
    std::vector<View> shown_;

    int dragPointer_ = -1;
    Vec2 dragFrom_;
    bool held_ = false;
    bool settlePending_ = false;
    float stepTimer_ = 0.0f;
    int lastPage_ = -1;
    float lastCollapse_ = -1.0f;
};

}  // namespace engine::ui
