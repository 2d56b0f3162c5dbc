/*
 * Turns delegate answers into a strip of cell sizes, and pointer input, scroll calls and timed
 * steps into one scroll position held by motion_. A slot counts cells along the strip; when
 * looping it may run below 0 or past the last cell, and strip_.dataIndex() gives the cell it
 * shows. Code that moves the list brings the bounds up to date first, then moves motion_, folds a
 * looping position back into one lap and ends with update(). settlePending_ carries a finished
 * touch over to onFrame(), where the snap starts once the list is slow enough.
 */
#include "engine/ui/list/cell_list.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/text.h"
#include "engine/ui/clip_mask.h"
#include "engine/ui/sprite_graphic.h"

namespace engine::ui {

// --- Set-up and data --------------------------------------------------------

void CellList::onCreate() {
    Node& self = node();
    if (!self.getComponent<UiRect>())
        self.addComponent<UiRect>();
    if (desc_.mask == ViewportMask::Clip && !self.getComponent<ClipMask>()) {
        // The mask needs a shape and the list needs something pointers hit;
        // a graphic the screen gave the viewport stays visible.
        const bool hasGraphic = self.getComponent<UiGraphic>() != nullptr;
        if (!hasGraphic)
            self.addComponent<SpriteGraphic>();
        self.addComponent<ClipMask>(hasGraphic ? MaskGraphic::Show : MaskGraphic::Hide);
    }
    Node& cells = self.createChild("cells");
    cells.addComponent<UiRect>().stretchOverParent();
    cells_ = &cells;
    Node& header = self.createChild("header");
    header.addComponent<UiRect>();
    header_ = &header;
    // Has to follow the creation of the cells node: reloadData() returns at once while cells_ is
    // null. A delegate set before creation is therefore first read here.
    reloadData(ReloadPosition::Keep);
}

void CellList::setDesc(const CellListDesc& desc) {
    desc_ = desc;
    reloadData(ReloadPosition::Keep);
}

CellListDelegate* CellList::delegate() const {
    // A dead engine object and a delegate that never was one both leave delegateObject_ null; the
    // flag tells them apart, so a plain delegate is still returned.
    if (delegateIsObject_ && !delegateObject_)
        return nullptr;
    return delegate_;
}

void CellList::setDelegate(CellListDelegate* delegate) {
    if (delegate != delegate_) {
        // Views were built by the old delegate; the new one builds its own.
        dropAllViews();
        delegate_ = delegate;
        delegateObject_ = dynamic_cast<Object*>(delegate);
        delegateIsObject_ = delegateObject_ != nullptr;
    }
    reloadData(ReloadPosition::Keep);
}

void CellList::rebuildStrip() {
    CellListDelegate* source = delegate();
    int count = source ? source->cellCount() : 0;
    if (count < 0) {
        log::warning(
            str("[CellList] the delegate answered a cell count of ", count, "; showing no cells"));
        count = 0;
    }
    std::vector<float> sizes(static_cast<std::size_t>(count));
    kinds_.assign(static_cast<std::size_t>(count), 0);
    int bad = 0;
    for (int i = 0; i < count; ++i) {
        float size = source->cellSize(i);
        // The negated comparison catches NaN as well as negative sizes; isfinite catches infinity.
        // One bad size would otherwise spoil the offset of each cell after it.
        if (!(size >= 0.0f) || !std::isfinite(size)) {
            if (bad++ == 0)
                log::warning(str("[CellList] the delegate answered a size of ", size, " for cell ",
                                 i, "; such cells take no room"));
            size = 0.0f;
        }
        sizes[static_cast<std::size_t>(i)] = size;
        kinds_[static_cast<std::size_t>(i)] = source->viewKind(i);
    }
    // With sizes -5 and NaN among the answers, the log gets one line naming the first bad cell and
    // this one with the total of 2.
    if (bad > 1)
        log::warning(str("[CellList] ", bad, " cells in all had a negative or invalid size"));

    // The header takes room before the first cell; the cells move up under it.
    const bool loops = desc_.wrap == Wrap::Loop;
    const float leading = desc_.paddingStart + (loops ? 0.0f : header().full);
    strip_.rebuild(std::move(sizes),
                   {.spacing = desc_.spacing, .leading = leading, .trailing = desc_.paddingEnd});
    if (loops && count > 0 && strip_.lapLength() <= 0.0f)
        log::warning("[CellList] cells that take no room cannot loop; scrolling without looping");
}

void CellList::reloadData(ReloadPosition position) {
    if (!cells_)
        return;  // onCreate loads
    // Views are released before the strip is rebuilt because their slots refer to the old cells.
    // The bounds come after it, since they are computed from the new content length.
    for (View& view : shown_)
        releaseView(view);
    shown_.clear();
    rebuildStrip();
    motion_.setDesc(desc_.motion);
    if (position == ReloadPosition::Start)
        motion_.jumpTo(0.0f);
    else if (motion_.isAnimating())
        motion_.stop();  // its target was a cell of the old data
    updateBounds();
    // With Keep, a list under a finger stays where it is even past the new end; otherwise it is
    // clamped, or folded into the new lap when looping.
    if (!motion_.isDragging()) {
        if (wrap() == Wrap::Loop)
            foldIntoLap();
        else if (motion_.isOutOfBounds())
            motion_.jumpTo(motion_.clamped(motion_.position()));
    }
    update();
}

void CellList::refreshVisibleCells() {
    CellListDelegate* source = delegate();
    if (!source)
        return;
    for (const View& view : shown_) {
        if (Node* shown = view.node.get())
            source->showCell(*shown, strip_.dataIndex(view.slot));
    }
}

// --- Geometry ---------------------------------------------------------------

Wrap CellList::wrap() const {
    // Looping needs a lap longer than 0, because foldIntoLap() divides by it. Ask this method
    // rather than desc_.wrap wherever positions are computed.
    return desc_.wrap == Wrap::Loop && strip_.lapLength() > 0.0f ? Wrap::Loop : Wrap::None;
}

CollapsingHeaderDesc CellList::header() const {
    if (desc_.wrap == Wrap::Loop)
        return {};
    const float full = std::max(desc_.header.full, 0.0f);
    // The minimum is held to 0..full, so full - minimum, the distance over which the header
    // collapses, is never negative.
    return {.full = full, .minimum = std::clamp(desc_.header.minimum, 0.0f, full)};
}

float CellList::viewLength() const {
    const auto* rect = node().getComponent<UiRect>();
    if (!rect)
        return 0.0f;
    const Vec2 size = rect->size();
    return desc_.axis == Axis::Vertical ? size.y : size.x;
}

// How far a finger moving between two screen points scrolls the list.
float CellList::along(Vec2 screenFrom, Vec2 screenTo) const {
    const auto* rect = node().getComponent<UiRect>();
    // Measured in local space, so the canvas's scale does not change how far the cells follow the
    // finger. A point that cannot be mapped counts as no movement.
    const auto from = rect->screenToLocal(screenFrom);
    const auto to = rect->screenToLocal(screenTo);
    if (!from || !to)
        return 0.0f;
    const Vec2 moved = *to - *from;
    // Up a vertical list, or left along a horizontal one, shows later cells.
    return desc_.axis == Axis::Vertical ? moved.y : -moved.x;
}

float CellList::maxScrollPosition() const {
    if (wrap() == Wrap::Loop)
        return strip_.lapLength();
    // Content shorter than the viewport gives 0, which leaves the list nowhere to scroll.
    return std::max(strip_.contentLength() - viewLength(), 0.0f);
}

void CellList::updateBounds() {
    motion_.setViewLength(viewLength());
    if (wrap() == Wrap::Loop)
        motion_.setOpenBounds();
    else
        motion_.setBounds(0.0f, maxScrollPosition());
}

void CellList::foldIntoLap() {
    if (wrap() != Wrap::Loop)
        return;
    const float lap = strip_.lapLength();
    // Rounding down also handles positions before the start. With a lap of 1000 and 10 cells, 2300
    // is 2 laps and becomes 300 with slots lowered by 20; -50 is -1 lap and becomes 950 with slots
    // raised by 10.
    const int laps = static_cast<int>(std::floor(motion_.position() / lap));
    if (laps == 0)
        return;
    motion_.shift(-static_cast<float>(laps) * lap);
    // The views keep their cells: only the lap they are counted in changes.
    for (View& view : shown_)
        view.slot -= laps * strip_.count();
}

// The position at which a slot's cell sits where cell 0 sits at position 0;
// below a header, where it sits right under the collapsed header.
float CellList::restOf(int slot) const {
    const float offset = strip_.offsetOf(slot);
    if (wrap() == Wrap::Loop || slot == 0)
        return offset;
    const CollapsingHeaderDesc head = header();
    // With a header of 100 collapsing to 40 and a first cell of 80, slot 1 rests at 80 + 60 = 140.
    // Its cell starts at 180 in the content, so it shows at 40, the collapsed header's edge. Slot
    // 0 is exempt because the header is still full at position 0.
    return offset + head.full - head.minimum;
}

int CellList::nearestSlot(float position) const {
    const int n = strip_.count();
    if (n == 0)
        return 0;
    const Wrap w = wrap();
    const CollapsingHeaderDesc head = header();
    const float shift = w == Wrap::Loop ? 0.0f : head.full - head.minimum;
    // The slot under the position need not be the nearest to rest on, so its neighbours are
    // compared too. With plain cells of 100, position 260 lies in slot 2 but is nearer to slot 3
    // at 300; at 250 the tie keeps slot 2.
    const int around = strip_.slotAt(strip_.startOf(0) + position - shift, w);
    int best = around;
    for (int slot = around - 1; slot <= around + 1; ++slot) {
        if (w == Wrap::None && (slot < 0 || slot >= n))
            continue;
        if (std::fabs(restOf(slot) - position) < std::fabs(restOf(best) - position))
            best = slot;
    }
    return best;
}

float CellList::positionOfCell(int index) const {
    const int n = strip_.count();
    if (n == 0)
        return 0.0f;
    if (wrap() == Wrap::None)
        return motion_.clamped(restOf(std::clamp(index, 0, n - 1)));
    // Looping: the copy of that cell nearest to where the list is.
    const int here = nearestSlot(motion_.position());
    // The wanted cell in the lap of the slot we are at; the loop then tries one lap either side.
    // With 10 cells of 100 at position 900, cell 0 gives base 0, but slot 10 at 1000 is nearer, so
    // the list goes on over the seam.
    const int base = here - strip_.dataIndex(here) + std::clamp(index, 0, n - 1);
    int best = base;
    for (const int slot : {base - n, base + n}) {
        if (std::fabs(restOf(slot) - motion_.position()) <
            std::fabs(restOf(best) - motion_.position()))
            best = slot;
    }
    return restOf(best);
}

// --- Scrolling ---------------------------------------------------------------

void CellList::setScrollPosition(float position) {
    updateBounds();
    motion_.jumpTo(wrap() == Wrap::Loop ? position : motion_.clamped(position));
    settlePending_ = false;
    foldIntoLap();
    update();
}

float CellList::normalizedScrollPosition() const {
    const float max = maxScrollPosition();
    // Can leave 0..1 while the list is pulled past an edge; 0 when there is nothing to scroll.
    return max > 0.0f ? motion_.position() / max : 0.0f;
}

void CellList::setNormalizedScrollPosition(float normalized) {
    updateBounds();
    setScrollPosition(normalized * maxScrollPosition());
}

void CellList::scrollToIndex(int index, Motion motion) {
    const int n = strip_.count();
    if (n == 0)
        return;
    if (index < 0 || index >= n) {
        log::warning(str("[CellList] scrollToIndex(", index, ") with ", n,
                         " cells; going to the nearest cell"));
        index = std::clamp(index, 0, n - 1);
    }
    // Comes before positionOfCell(), which clamps to the bounds motion_ holds.
    updateBounds();
    settlePending_ = false;
    motion_.animateTo(positionOfCell(index),
                      motion == Motion::Animated ? desc_.animationSeconds : 0.0f);
    foldIntoLap();
    update();
}

void CellList::snapToNearest(Motion motion) {
    if (strip_.count() == 0)
        return;
    updateBounds();
    settlePending_ = false;
    // Clamped because the last cells may have rest positions beyond the end of the scroll.
    const float target = motion_.clamped(restOf(nearestSlot(motion_.position())));
    motion_.animateTo(target, motion == Motion::Animated ? desc_.animationSeconds : 0.0f);
    update();
}

int CellList::pageIndex() const {
    if (strip_.count() == 0)
        return -1;
    // While an animation runs its target counts, so the page changes when the move starts, not
    // when it arrives.
    const float heading = motion_.isAnimating() ? motion_.animationTarget() : motion_.position();
    return strip_.dataIndex(nearestSlot(heading));
}

float CellList::headerLength() const {
    const CollapsingHeaderDesc head = header();
    // For a header of 100 collapsing to 40, position 30 gives a length of 70 and a collapse of
    // 0.5. Pulling the list before its start leaves the header at full length.
    const float collapsed = std::clamp(motion_.position(), 0.0f, head.full - head.minimum);
    return head.full - collapsed;
}

float CellList::headerCollapse() const {
    const CollapsingHeaderDesc head = header();
    const float range = head.full - head.minimum;
    return range > 0.0f ? (head.full - headerLength()) / range : 0.0f;
}

// A drag or fling that has slowed down enough comes to rest on a cell.
void CellList::settle() {
    if (!desc_.snap || !settlePending_ || motion_.isDragging() || motion_.isAnimating())
        return;
    // Past an edge the spring back goes first; the pending flag stays set, so later frames try
    // again.
    if (motion_.isOutOfBounds() || std::fabs(motion_.velocity()) > desc_.snapSpeed)
        return;
    snapToNearest(Motion::Animated);
}

void CellList::autoStep(float seconds) {
    const int n = strip_.count();
    if (desc_.autoStep.interval <= 0.0f || n == 0 || held_ || motion_.isDragging())
        return;
    stepTimer_ += seconds;
    if (stepTimer_ < desc_.autoStep.interval)
        return;
    stepTimer_ = 0.0f;
    settlePending_ = false;
    // Steps from the target of a running animation, so a step due in the middle of one still moves
    // on by a whole cell.
    const float heading = motion_.isAnimating() ? motion_.animationTarget() : motion_.position();
    const int slot = nearestSlot(heading);
    float target = 0.0f;
    if (wrap() == Wrap::Loop) {
        target = restOf(slot + 1);  // onwards across the seam, not back through every cell
    } else {
        // Ten plain cells of 100 in a viewport of 400 end at 600. Slot 6 rests there and slot 7 is
        // clamped to the same 600, so the step after slot 6 returns to 0.
        const int next = slot + 1;
        // Back to the first cell after the last one the list can rest on.
        const bool atEnd = next >= n || positionOfCell(next) <= positionOfCell(slot);
        target = atEnd ? 0.0f : positionOfCell(next);
    }
    motion_.animateTo(target, desc_.animationSeconds);
}

void CellList::onFrame() {
    if (delegate_ && !delegate()) {
        // The delegate went with its node.
        dropAllViews();
        // Cleared so that this branch runs once and not on each later frame.
        delegate_ = nullptr;
        delegateIsObject_ = false;
        reloadData(ReloadPosition::Start);
    }
    const float seconds = engine().clock().deltaTime();
    // The viewport may have been resized since the last frame, so the bounds are set before the
    // motion steps. Settling follows the step to judge the new speed, and folding comes after
    // whatever may move the position.
    updateBounds();
    motion_.step(seconds);
    settle();
    autoStep(seconds);
    foldIntoLap();
    update();
}

void CellList::onDisable() {
    // Ends the drag here and forgets its pointer, so later drag events from that finger no longer
    // match and are ignored.
    if (dragPointer_ >= 0)
        motion_.endDrag();
    dragPointer_ = -1;
    held_ = false;
}

// --- Pointers ----------------------------------------------------------------

void CellList::touched() {
    // Starting below 0 adds the pause to the interval: with an interval of 3 and a pause of 2, the
    // next step comes 5 seconds after the touch.
    stepTimer_ = -std::max(desc_.autoStep.pauseAfterTouch, 0.0f);
    onTouch.emit();
}

void CellList::onPointerPress(const PointerEvent& event) {
    (void)event;
    held_ = true;
    touched();
    // A finger on a moving list stops it where it is.
    if (!motion_.isDragging())
        motion_.stop();
    settlePending_ = false;
}

void CellList::onPointerRelease(const PointerEvent& event) {
    (void)event;
    held_ = false;
    touched();
    // A press may have stopped a fling between two cells, so a release without a drag also asks
    // for a snap.
    if (!motion_.isDragging())
        settlePending_ = true;
}

void CellList::onDragBegin(const PointerEvent& event) {
    if (!desc_.draggable || dragPointer_ >= 0 || strip_.count() == 0)
        return;
    dragPointer_ = event.pointerId;
    // Stays fixed for the whole drag: dragTo() is given the total distance from here each time,
    // not the change since the last event.
    dragFrom_ = event.pressPosition;
    held_ = true;
    touched();
    settlePending_ = false;
    updateBounds();
    motion_.beginDrag();
    // From where the finger went down, so the threshold's distance is not lost.
    motion_.dragTo(along(dragFrom_, event.position));
    foldIntoLap();
    update();
}

void CellList::onDrag(const PointerEvent& event) {
    if (event.pointerId != dragPointer_)
        return;
    motion_.dragTo(along(dragFrom_, event.position));
    foldIntoLap();
    update();
}

void CellList::onDragEnd(const PointerEvent& event) {
    if (event.pointerId != dragPointer_)
        return;
    // The last movement is applied before the drag ends, so the list lets go from where the finger
    // left it.
    motion_.dragTo(along(dragFrom_, event.position));
    motion_.endDrag();
    dragPointer_ = -1;
    held_ = false;
    touched();
    settlePending_ = true;
    update();
}

}  // namespace engine::ui
