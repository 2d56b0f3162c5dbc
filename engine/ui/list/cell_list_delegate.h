#pragma once
// What a cell list asks of the screen that feeds it (see cell_list.h). The
// list asks for the count, sizes and kinds when it reloads, builds a view of
// a kind only when none of that kind is free, and fills views as they come
// on screen. Indices are data indices, 0 .. cellCount() - 1.

namespace engine {
class Node;
}

namespace engine::ui {

// The screen's side of a list.
class CellListDelegate {
public:
    virtual ~CellListDelegate() = default;
    virtual int cellCount() = 0;
    // Reference pixels along the scroll axis.
    virtual float cellSize(int index) = 0;
    // Views are reused only within a kind.
    virtual int viewKind(int index) {
        (void)index;
        return 0;
    }
    // Builds a fresh view of a kind: view already has its UiRect.
    virtual void buildView(int kind, Node& view) = 0;
    // Fills a view (fresh or reused) to show a cell.
    virtual void showCell(Node& view, int index) = 0;
    // A view stops showing a cell (scrolled out or reloaded): cancel its work.
    virtual void hideCell(Node& view, int index) {
        (void)view;
        (void)index;
    }
};

}  // namespace engine::ui
