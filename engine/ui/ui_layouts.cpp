/*
 * Lays out UI elements in two walks over the node tree. The first goes from the leaves up and lets
 * fitters resize their elements to their content. The second goes from the root down, where a
 * layout turns its own box into positions and sizes for its direct children before those children
 * are visited. Measuring and arranging share their helpers, controlledSize for stacks and
 * gridShape for grids, so a change to a sizing rule reaches both. Results live in the UiRects
 * themselves, and no layout state is kept between runs.
 */
#include "engine/ui/ui_layouts.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/core/node.h"

namespace engine::ui {

namespace {

// Child order is layout order. A skipped child takes up no slot and no spacing, so hiding one
// closes the gap it left.
std::vector<UiRect*> arrangedChildren(const Node& node) {
    std::vector<UiRect*> children;
    for (std::size_t i = 0; i < node.childCount(); ++i) {
        Node& child = node.child(i);
        if (!child.isActiveSelf())
            continue;
        if (auto* rect = child.getComponent<UiRect>())
            children.push_back(rect);
    }
    return children;
}

// The node's enabled preferred-size source, or null.
PreferredSize* preferredSizeOf(const Node& node) {
    // PreferredSize does not derive from Component, so the enabled state is reached by a cast
    // across to the object's other base. The first enabled source wins.
    for (PreferredSize* source : node.getComponents<PreferredSize>()) {
        const auto* component = dynamic_cast<const Component*>(source);
        if (component && component->isActiveAndEnabled())
            return source;
    }
    return nullptr;
}

// The size a stack gives a child before spare room is shared out: on each
// controlled axis the expanded size when it expands (its own size when that is
// not known yet), else the child's preferred size when it has one; elsewhere
// its own size. Width before height, as a wrapped text's height follows its width.
Vec2 controlledSize(UiRect& child, const StackDesc& desc, std::optional<float> expandedWidth,
                    std::optional<float> expandedHeight) {
    // The current size is the starting value and stays on an axis the stack does not control.
    Vec2 size = child.size();
    PreferredSize* source = preferredSizeOf(child.node());
    if (desc.controlWidth) {
        if (desc.expandWidth)
            size.x = expandedWidth.value_or(size.x);
        else if (source)
            size.x = source->preferredSizeAt(size.x).x;
    }
    // By now size.x is the width the child will get, so the height is measured at that width.
    // Swapping the two blocks would measure a wrapped text at its old width.
    if (desc.controlHeight) {
        if (desc.expandHeight)
            size.y = expandedHeight.value_or(size.y);
        else if (source)
            size.y = source->preferredSizeAt(size.x).y;
    }
    return size;
}

// 0, 0.5 or 1: where along the spare room the content sits, per axis (y from the top).
Vec2 alignFraction(Align align) {
    // Relies on Align listing its values row by row, three to a row. LowerCenter is 7: 7 % 3 = 1
    // gives 0.5 across, and 7 / 3 = 2 gives 1 down.
    const int index = static_cast<int>(align);
    return {static_cast<float>(index % 3) * 0.5f, static_cast<float>(index / 3) * 0.5f};
}

// Puts a child's box (x, y from the rectangle's upper-left corner, y down).
void place(UiRect& child, float x, float yDown, Vec2 size) {
    // Anchored at the parent's upper-left corner, so positions do not depend
    // on where the parent's pivot is.
    child.setAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
    // Both anchors are the same point, so they span nothing of the parent and sizeDelta is the
    // whole size.
    child.setSizeDelta(size);
    const Vec2 pivot = child.pivot();
    // The position is that of the pivot, with y turned to point up. A 100 by 40 child with a
    // centred pivot, placed at x 10 and 20 down, gets (60, -40).
    child.setAnchoredPosition({x + pivot.x * size.x, -(yDown + (1.0f - pivot.y) * size.y)});
}

}  // namespace

// Adds sizes along the stack and takes the largest across it. A row of children 50 and 70 wide,
// with spacing 10 and padding 5 on both sides, asks for 50 + 70 + 10 + 10 = 140.
Vec2 StackLayout::preferredSize() const {
    const bool horizontal = desc_.axis == Axis::Horizontal;
    const auto children = arrangedChildren(node());
    // A text expanding across the stack is measured at the inner size (known
    // from this rectangle), so its wrapped height is right on the first pass.
    // Along the stack the share depends on the size being decided.
    const auto* own = node().getComponent<UiRect>();
    // At most one of these is filled. The one along the stack stays empty, which makes
    // controlledSize fall back to the child's own size there.
    std::optional<float> crossWidth, crossHeight;
    if (own && horizontal)
        crossHeight = std::max(0.0f, own->size().y - desc_.padding.top - desc_.padding.bottom);
    else if (own)
        crossWidth = std::max(0.0f, own->size().x - desc_.padding.left - desc_.padding.right);
    float along = 0.0f, across = 0.0f;
    for (UiRect* child : children) {
        // A child without a source gets no cross size either, so it reports its own size even on
        // an axis where the stack would expand it.
        const bool measured = preferredSizeOf(child->node()) != nullptr;
        const Vec2 size = measured ? controlledSize(*child, desc_, crossWidth, crossHeight)
                                   : controlledSize(*child, desc_, {}, {});
        along += horizontal ? size.x : size.y;
        across = std::max(across, horizontal ? size.y : size.x);
    }
    // The check matters because the size is unsigned: with no children, size() - 1 would wrap to a
    // huge count.
    if (!children.empty())
        along += desc_.spacing * static_cast<float>(children.size() - 1);
    const float padX = desc_.padding.left + desc_.padding.right;
    const float padY = desc_.padding.top + desc_.padding.bottom;
    return horizontal ? Vec2{along + padX, across + padY} : Vec2{across + padX, along + padY};
}

// Works in two rounds, since the spare room is known only once every child has been measured. The
// early return also keeps n at 1 or more for the divisions below.
void StackLayout::arrange(const Box& rect) {
    const auto children = arrangedChildren(node());
    if (children.empty())
        return;
    const bool horizontal = desc_.axis == Axis::Horizontal;
    const float innerW = rect.width - desc_.padding.left - desc_.padding.right;
    const float innerH = rect.height - desc_.padding.top - desc_.padding.bottom;
    const float space = horizontal ? innerW : innerH;
    const float cross = horizontal ? innerH : innerW;
    const bool controlAlong = horizontal ? desc_.controlWidth : desc_.controlHeight;
    const bool expandAlong = horizontal ? desc_.expandWidth : desc_.expandHeight;
    const float n = static_cast<float>(children.size());
    const float gaps = desc_.spacing * (n - 1.0f);
    // Equal split after the gaps: 320 of space, three children and spacing 10 give (320 - 20) / 3
    // = 100 each. The clamp stops wide gaps from producing negative sizes.
    const float share = std::max(0.0f, (space - gaps) / n);
    const float width = horizontal ? share : std::max(0.0f, cross);
    const float height = horizontal ? std::max(0.0f, cross) : share;

    std::vector<Vec2> sizes;  // (along, across)
    float total = gaps;
    for (UiRect* child : children) {
        const Vec2 size = controlledSize(*child, desc_, width, height);
        const float along = horizontal ? size.x : size.y;
        sizes.push_back({along, horizontal ? size.y : size.x});
        total += along;
    }
    // Expanding without control gives each child an equal slot to sit in.
    const float slotExtra = expandAlong && !controlAlong ? std::max(0.0f, space - total) / n : 0.0f;
    const Vec2 align = alignFraction(desc_.childAlign);
    const float alignAlong = horizontal ? align.x : align.y;
    const float alignAcross = horizontal ? align.y : align.x;
    // Alignment moves either the whole block or each child in its slot. With space 300, two
    // children 50 wide, centred and unspaced, the block starts at 100. If they expand without
    // control, slotExtra is 100, the cursor starts at 0 and the children land at 50 and 200.
    // Content that is too long starts at the padding and runs over the far end.
    float cursor = std::max(0.0f, space - total - slotExtra * n) * alignAlong;
    for (std::size_t i = 0; i < children.size(); ++i) {
        const float along = sizes[i].x, across = sizes[i].y;
        const float inSlot = slotExtra * alignAlong;
        // Not clamped, so a child larger than the cross space overhangs: a 60 high child in 40,
        // aligned to the middle, starts at -10.
        const float acrossAt = (cross - across) * alignAcross;
        if (horizontal)
            place(*children[i], desc_.padding.left + cursor + inSlot, desc_.padding.top + acrossAt,
                  {along, across});
        else
            place(*children[i], desc_.padding.left + acrossAt, desc_.padding.top + cursor + inSlot,
                  {across, along});
        cursor += along + slotExtra + desc_.spacing;
    }
}

// Five children with FixedColumns 2 give 2 columns and 3 rows; with FixedRows 2 they give 3
// columns and 2 rows. FixedRows sets an upper bound: four children with a count of 3 fill only 2
// rows of 2.
std::pair<int, int> CellGridLayout::gridShape(int children, float width) const {
    if (children <= 0)
        return {0, 0};
    const int count = std::max(desc_.count, 1);
    int columns = 1;
    switch (desc_.constraint) {
        case GridConstraint::FixedColumns:
            columns = count;
            break;
        case GridConstraint::FixedRows:
            columns = (children + count - 1) / count;
            break;
        case GridConstraint::Flexible: {
            // A row of n cells has n - 1 gaps, so one spacing is added before dividing: inner
            // width 320, cell 100 and spacing 10 give 330 / 110 = 3. The small addend keeps an
            // exact fit from rounding down to one column fewer.
            const float inner = width - desc_.padding.left - desc_.padding.right;
            const float step = desc_.cellSize.x + desc_.spacing.x;
            columns = step > 0.0f
                          ? static_cast<int>(std::floor((inner + desc_.spacing.x) / step + 1e-4f))
                          : 1;
            columns = std::max(columns, 1);
            break;
        }
    }
    // Unfilled columns are dropped, so alignment works on the cells in use.
    columns = std::min(columns, children);
    const int rows = (children + columns - 1) / columns;
    return {columns, rows};
}

Vec2 CellGridLayout::preferredSize() const {
    const int n = static_cast<int>(arrangedChildren(node()).size());
    const auto* own = node().getComponent<UiRect>();
    const auto [columns, rows] = gridShape(n, own ? own->size().x : 0.0f);
    // The zero case avoids a size of minus one spacing.
    auto extent = [](int cells, float cell, float spacing) {
        return cells > 0 ? cells * cell + (cells - 1) * spacing : 0.0f;
    };
    return {
        extent(columns, desc_.cellSize.x, desc_.spacing.x) + desc_.padding.left +
            desc_.padding.right,
        extent(rows, desc_.cellSize.y, desc_.spacing.y) + desc_.padding.top + desc_.padding.bottom};
}

void CellGridLayout::arrange(const Box& rect) {
    const auto children = arrangedChildren(node());
    const auto [columns, rows] = gridShape(static_cast<int>(children.size()), rect.width);
    // Zero columns means no children, and leaving here keeps the modulo and division below from
    // dividing by zero.
    if (columns == 0)
        return;
    const float usedW = columns * desc_.cellSize.x + (columns - 1) * desc_.spacing.x;
    const float usedH = rows * desc_.cellSize.y + (rows - 1) * desc_.spacing.y;
    const float innerW = rect.width - desc_.padding.left - desc_.padding.right;
    const float innerH = rect.height - desc_.padding.top - desc_.padding.bottom;
    const Vec2 align = alignFraction(desc_.childAlign);
    const float x0 = desc_.padding.left + std::max(0.0f, innerW - usedW) * align.x;
    const float y0 = desc_.padding.top + std::max(0.0f, innerH - usedH) * align.y;
    for (std::size_t i = 0; i < children.size(); ++i) {
        // A short last row starts at the block's left edge; it is not aligned on its own.
        const int column = static_cast<int>(i) % columns;
        const int row = static_cast<int>(i) / columns;
        place(*children[i], x0 + column * (desc_.cellSize.x + desc_.spacing.x),
              y0 + row * (desc_.cellSize.y + desc_.spacing.y), desc_.cellSize);
    }
}

void FitToContent::fit() {
    auto* rect = node().getComponent<UiRect>();
    if (!rect)
        return;
    // A layout on the node takes precedence, and a PreferredSize beside it is then not asked.
    if (const auto* layout = node().getComponent<UiLayout>()) {
        const Vec2 preferred = layout->preferredSize();
        if (desc_.horizontal == FitMode::Preferred)
            rect->setSize(Axis::Horizontal, preferred.x);
        if (desc_.vertical == FitMode::Preferred)
            rect->setSize(Axis::Vertical, preferred.y);
        return;
    }
    PreferredSize* source = preferredSizeOf(node());
    if (!source)
        return;
    // Width first: a wrapped text's height is asked at the width it gets.
    if (desc_.horizontal == FitMode::Preferred)
        rect->setSize(Axis::Horizontal, source->preferredSizeAt(rect->size().x).x);
    // The size is read again because the width may just have been set.
    if (desc_.vertical == FitMode::Preferred)
        rect->setSize(Axis::Vertical, source->preferredSizeAt(rect->size().x).y);
}

namespace {

void fitBottomUp(Node& node) {
    if (!node.isActiveSelf())
        return;
    // Children go first, so that this node's layout measures them at their fitted sizes.
    for (std::size_t i = 0; i < node.childCount(); ++i)
        fitBottomUp(node.child(i));
    if (auto* fitter = node.getComponent<FitToContent>(); fitter && fitter->isActiveAndEnabled())
        fitter->fit();
}

void arrangeTopDown(Node& node) {
    if (!node.isActiveSelf())
        return;
    auto* layout = node.getComponent<UiLayout>();
    if (layout && layout->isActiveAndEnabled())
        layout->arrange(UiRect::placementOf(node).rect);
    // Must follow arrange, because the children's own boxes come from what it has just set.
    for (std::size_t i = 0; i < node.childCount(); ++i)
        arrangeTopDown(node.child(i));
}

}  // namespace

// Fitting comes first since layouts position children by their fitted sizes. Sizes assigned while
// arranging reach the fitters on the next call.
void updateLayoutBelow(Node& root) {
    fitBottomUp(root);
    arrangeTopDown(root);
}

}  // namespace engine::ui
