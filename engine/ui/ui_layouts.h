#pragma once
// Components that place their node's children: a row or column, a grid of
// equal cells, and a fitter that sizes an element to what its layout holds
// (scroll content). They run when a canvas updates its layout (each late
// frame, and before every draw and hit test), fitters bottom up first, then
// layouts top down, so a layout sees its own final size.
//
// Arranged children are the active child nodes with a rectangle; a layout
// sets their anchors to its upper-left corner and their position and size
// (pivots are kept). Sizes and spacing are in reference pixels. A child whose
// content knows its own size (a text) says so through PreferredSize.

#include "engine/core/component.h"
#include "engine/ui/ui_rect.h"

namespace engine {
class Node;
}

namespace engine::ui {

struct Padding {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
};

// Where content smaller than the space goes.
enum class Align {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// Something on a node that knows the size its content wants (a text). A stack
// controlling a child's size without force-expanding it gives the child this
// size, and a FitToContent with no layout beside it fits its element to it.
class PreferredSize {
public:
    virtual ~PreferredSize() = default;
    // The content's natural width, and its height when laid out that wide.
    virtual Vec2 preferredSizeAt(float width) = 0;
};

// The base of layouts: places children in its own rectangle.
class UiLayout : public Component {
public:
    virtual void arrange(const Box& rect) = 0;
    // The size the children need, padding included.
    virtual Vec2 preferredSize() const = 0;
};

struct StackDesc {
    Axis axis = Axis::Horizontal;  // rows run left to right, columns top down
    Padding padding{};
    float spacing = 0.0f;
    Align childAlign = Align::UpperLeft;
    // Control: the layout sets the child's size along that axis: to the space
    // when it also force-expands, else to the child's PreferredSize when it
    // has one (width first, so a wrapped text gets its height at that width),
    // else the child keeps its own.
    bool controlWidth = false;
    bool controlHeight = false;
    // Expand: spare room along the stack is shared out between the children.
    bool expandWidth = false;
    bool expandHeight = false;
};

class StackLayout : public UiLayout {
public:
    explicit StackLayout(const StackDesc& desc = {}) : desc_(desc) {}
    const StackDesc& desc() const { return desc_; }
    void setDesc(const StackDesc& desc) { desc_ = desc; }
    void arrange(const Box& rect) override;
    Vec2 preferredSize() const override;

private:
    StackDesc desc_;
};

enum class GridConstraint { Flexible, FixedColumns, FixedRows };

struct GridDesc {
    Vec2 cellSize{100.0f, 100.0f};
    Vec2 spacing{};
    Padding padding{};
    Align childAlign = Align::UpperLeft;
    GridConstraint constraint = GridConstraint::Flexible;
    int count = 2;  // columns or rows, for the fixed constraints
};

// Cells fill rows left to right, top row first.
class CellGridLayout : public UiLayout {
public:
    explicit CellGridLayout(const GridDesc& desc = {}) : desc_(desc) {}
    const GridDesc& desc() const { return desc_; }
    void setDesc(const GridDesc& desc) { desc_ = desc; }
    void arrange(const Box& rect) override;
    Vec2 preferredSize() const override;
    // Columns and rows for n children in a rectangle this wide.
    std::pair<int, int> gridShape(int children, float width) const;

private:
    GridDesc desc_;
};

enum class FitMode { Unconstrained, Preferred };

struct FitDesc {
    FitMode horizontal = FitMode::Unconstrained;
    FitMode vertical = FitMode::Preferred;
};

// Sizes its element to the preferred size of the layout on the same node, or
// when there is none, to the node's PreferredSize (a text that grows).
class FitToContent : public Component {
public:
    explicit FitToContent(const FitDesc& desc = {}) : desc_(desc) {}
    const FitDesc& desc() const { return desc_; }
    void setDesc(const FitDesc& desc) { desc_ = desc; }
    void fit();

private:
    FitDesc desc_;
};

// Runs every fitter (bottom up) and then every layout (top down) below root.
void updateLayoutBelow(Node& root);

}  // namespace engine::ui
