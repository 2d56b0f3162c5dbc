/*
 * Keeps enough cell views alive to cover the viewport plus a margin, and places them and the
 * header for the current scroll position. Each update sends views that left the range back to the
 * pool of their kind, takes views for newly covered slots, has the delegate fill them, then moves
 * the rects and emits page and header changes. The strip supplies slots and offsets, the motion
 * supplies the position, and shown_ ties each live view to its kind and slot.
 */
#include "engine/ui/list/cell_list.h"

#include <algorithm>

#include "engine/core/node.h"
#include "engine/core/text.h"

// Which views exist and where they are: the recycling half of the list.

namespace engine::ui {

void CellList::releaseView(View& view) {
    // The node may already have gone with its tree; then there is no cell to hide and nothing to
    // pool.
    Node* shown = view.node.get();
    if (!shown)
        return;
    // hideCell runs while the node is still active, before release deactivates it. An empty strip
    // is skipped because dataIndex divides by the count.
    if (CellListDelegate* source = delegate(); source && strip_.count() > 0)
        source->hideCell(*shown, strip_.dataIndex(view.slot));
    if (auto pool = pools_.find(view.kind); pool != pools_.end())
        pool->second.release(*shown);
    // placeViews removes entries by this cleared reference.
    view.node.reset();
}

// Releasing first lets the delegate hide each shown cell. Pools only refer to their nodes, so the
// nodes are destroyed separately through cells_.
void CellList::dropAllViews() {
    for (View& view : shown_)
        releaseView(view);
    shown_.clear();
    pools_.clear();
    if (Node* cells = cells_.get()) {
        for (std::size_t i = 0; i < cells->childCount(); ++i)
            cells->child(i).destroy();
    }
}

int CellList::viewCount() const {
    int count = 0;
    for (const auto& [kind, pool] : pools_)
        count += pool.pooledCount() + pool.activeCount();
    return count;
}

std::vector<ShownCell> CellList::shownCells() const {
    std::vector<ShownCell> cells;
    for (const View& view : shown_) {
        if (Node* shown = view.node.get())
            cells.push_back({strip_.dataIndex(view.slot), shown});
    }
    return cells;
}

// A looping list can show one index in several slots; the first in shown_ wins, which is the
// lowest slot once placeViews has sorted it.
Node* CellList::viewOf(int index) const {
    for (const ShownCell& cell : shownCells()) {
        if (cell.index == index)
            return cell.view;
    }
    return nullptr;
}

void CellList::update() {
    updateBounds();
    placeViews();
    placeHeader();
    notify();
}

void CellList::placeViews() {
    Node* cells = cells_.get();
    CellListDelegate* source = delegate();
    const int n = strip_.count();
    const Wrap w = wrap();
    const float position = motion_.position();
    const float margin = std::max(desc_.viewMargin, 0.0f);
    const float low = position - margin;
    const float high = position + viewLength() + margin;

    // The slots that overlap the viewport and its margins.
    int first = 0;
    // 0 and -1 form an empty range, so without a cells node, a delegate or cells, all shown views
    // are released and none added.
    int last = -1;
    if (cells && source && n > 0) {
        first = strip_.slotAt(low, w);
        // With no padding, a first cell of 100, spacing 10 and low at 105, slotAt gives slot 0,
        // which ends at 100, so the range starts at slot 1.
        if (strip_.endOf(first) <= low)
            ++first;  // low falls in the spacing after it
        for (int slot = first; (w == Wrap::Loop || slot < n) && strip_.startOf(slot) < high; ++slot)
            last = slot;
    }

    // Views that left go back to their pools first, so arrivals reuse them.
    for (View& view : shown_) {
        if (view.slot < first || view.slot > last)
            releaseView(view);
    }
    // This also drops views whose node was destroyed elsewhere, so their slots are filled again
    // below.
    std::erase_if(shown_, [](const View& view) { return !view.node; });

    // Entry i stands for slot first + i, which keeps the negative slots of a loop usable as
    // indices.
    std::vector<bool> present(static_cast<std::size_t>(std::max(last - first + 1, 0)), false);
    for (const View& view : shown_)
        present[static_cast<std::size_t>(view.slot - first)] = true;
    for (int slot = first; slot <= last; ++slot) {
        if (present[static_cast<std::size_t>(slot - first)])
            continue;
        const int index = strip_.dataIndex(slot);
        const int kind = kinds_[static_cast<std::size_t>(index)];
        auto pool = pools_.find(kind);
        if (pool == pools_.end()) {
            NodePoolDesc poolDesc{
                .name = str("cell-", kind),
                .build =
                    [this, kind](Node& view) {
                        view.addComponent<UiRect>();
                        // The pool outlives this call, so the delegate is asked for when a view is
                        // built, not captured.
                        if (CellListDelegate* builder = delegate())
                            builder->buildView(kind, view);
                    },
            };
            pool = pools_.try_emplace(kind, *cells, std::move(poolDesc)).first;
        }
        Node& view = pool->second.get(*cells);
        // Recorded before showCell, so viewOf already finds the view if the delegate asks for it
        // there.
        shown_.push_back({&view, kind, slot});
        source->showCell(view, index);
    }
    std::sort(shown_.begin(), shown_.end(),
              [](const View& a, const View& b) { return a.slot < b.slot; });

    for (const View& view : shown_) {
        Node* shown = view.node.get();
        auto* rect = shown ? shown->getComponent<UiRect>() : nullptr;
        if (!rect)
            continue;
        // Scrolling moves each rect, not their parent: a cell starting at 300 with the position at
        // 250 lies at 50.
        const float start = strip_.startOf(view.slot) - position;
        const float size = strip_.size(strip_.dataIndex(view.slot));
        if (desc_.axis == Axis::Vertical) {
            rect->setAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
            rect->setPivot({0.0f, 1.0f});
            rect->setSizeDelta({0.0f, size});
            // Content coordinates grow downwards but y grows upwards, hence the minus sign.
            rect->setAnchoredPosition({0.0f, -start});
        } else {
            rect->setAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
            rect->setPivot({0.0f, 0.0f});
            rect->setSizeDelta({size, 0.0f});
            rect->setAnchoredPosition({start, 0.0f});
        }
    }
}

void CellList::placeHeader() {
    Node* head = header_.get();
    if (!head)
        return;
    const bool hasHeader = header().full > 0.0f;
    if (head->isActiveSelf() != hasHeader)
        head->setActive(hasHeader);
    auto* rect = head->getComponent<UiRect>();
    if (!hasHeader || !rect)
        return;
    const float length = headerLength();
    if (desc_.axis == Axis::Vertical) {
        rect->setAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
        rect->setPivot({0.0f, 1.0f});
        rect->setSizeDelta({0.0f, length});
    } else {
        rect->setAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
        rect->setPivot({0.0f, 0.0f});
        rect->setSizeDelta({length, 0.0f});
    }
    rect->setAnchoredPosition({0.0f, 0.0f});
}

void CellList::notify() {
    const int page = pageIndex();
    // The new page is stored before emitting, so a handler that updates the list again does not
    // get the same page twice. A negative page is remembered but not announced.
    if (page != lastPage_) {
        lastPage_ = page;
        if (page >= 0)
            onPageChanged.emit(page);
    }
    if (header().full > 0.0f) {
        const float collapse = headerCollapse();
        if (collapse != lastCollapse_) {
            lastCollapse_ = collapse;
            onHeaderCollapse.emit(collapse);
        }
    }
}

}  // namespace engine::ui
