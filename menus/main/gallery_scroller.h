#pragma once
// The picture gallery: the delegate of a vertical cell list, one row of
// cards per cell. A phone shows two columns on the 1080-unit reference width
// (cards 486 wide, 32.4 between rows); a tablet-width screen three and a wider
// one four, with the same gaps and square cards (columnsFor). Short lists on a
// tall screen are padded with empty rows so the gallery never looks
// unfinished. The library and my works use it. Main thread only.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/ui/list/cell_list_delegate.h"
#include "model/catalogue.h"

namespace engine {
class Node;
namespace ui {
class CellList;
}
}  // namespace engine

namespace huebook {

// The gallery's category: All, then catalogue category i as All + 1 + i.
enum class CategoryID : int { None = 0, All = 1 };

class GalleryScroller : public engine::Component, public engine::ui::CellListDelegate {
public:
    static constexpr float kReferenceWidth = 1080.0f;
    static constexpr float CellWidthPercentage = 0.45f;
    static constexpr int CellPerRow = 2;
    // The menu's canvas fits a 1080 x 1920 reference in the screen; the
    // columns follow the width it leaves: below kThreeColumnsWidth units two,
    // below kFourColumnsWidth three, else four.
    static constexpr float kThreeColumnsWidth = 1300.0f;
    static constexpr float kFourColumnsWidth = 1700.0f;
    static int columnsFor(engine::ScreenSize screen);
    // The square card's side (and the row's height) with those columns.
    static float cellSizeFor(engine::ScreenSize screen);

    // Set by the build: the list this gallery feeds.
    engine::ui::CellList* list = nullptr;

    // Shows entries (rows padded for a short list by the screen's width over
    // height); the scroll position is applied one frame later.
    void Show(std::vector<JsonLevelDataRef> levelDatas, CategoryID categoryID, int categoryIndex,
              float selectedScrollerPosition);
    // Deactivates the list's object.
    void Hide();
    // Fills the rows on screen again (after a picture's progress changed).
    void Refresh();

    float cellSize() const { return cellSize_; }
    int columns() const { return columns_; }
    float totalSpacing() const { return totalSpacing_; }
    float rowGap() const { return 0.3f * totalSpacing_; }
    int numberOfCell() const { return numberOfCell_; }
    int numberOfPicture() const { return numberOfPicture_; }
    bool notEnoughSpace() const { return _notEnoughSpace; }
    const std::vector<JsonLevelDataRef>& levelDatas() const { return _levelDatas; }
    CategoryID categoryID() const { return categoryID_; }
    int categoryIndex() const { return CategoryIndex; }

    // The list's questions.
    int cellCount() override { return numberOfCell_; }
    float cellSize(int index) override;
    void buildView(int kind, engine::Node& view) override;
    void showCell(engine::Node& view, int index) override;

private:
    std::vector<JsonLevelDataRef> _levelDatas;
    CategoryID categoryID_ = CategoryID::All;
    int CategoryIndex = 0;
    float cellSize_ = 486.0f;
    int columns_ = CellPerRow;
    float totalSpacing_ = 108.0f;
    int numberOfCell_ = 0;
    int numberOfPicture_ = 0;
    bool _notEnoughSpace = false;
    engine::RoutineHandle scrollRoutine_{};
};

// Builds a gallery under parent: a node "Gallery" stretched over parent with
// a vertical cell list and its GalleryScroller (rows 32.4 apart, a bottom
// margin so the last row clears the navigation bar).
GalleryScroller& buildGallery(engine::Node& parent);

}  // namespace huebook
