#pragma once
// The list of daily pictures under the daily screen's large card: the
// delegate of a vertical cell list whose rows are either a month header
// ("March") or a gallery row of pictures of that month, newest first.
//
// Rows follow the records in the order given: a header starts whenever the
// month number changes (the year is not compared), and records share a row
// only when they fall in the same month, so a month can end on a row with
// empty slots. A row holds as many pictures as the gallery has columns on
// this screen (GalleryScroller::columnsFor: two on a phone, three on a
// tablet, four wider), with the gallery's square cards and gaps (486 high on
// a phone, 108 of horizontal spacing, 32.4 between rows); a header is a
// quarter of a picture row. Every Show rebuilds the rows and reopens the list
// at the top one frame later. Main thread only.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/ui/list/cell_list_delegate.h"
#include "menus/main/gallery_scroller.h"
#include "model/catalogue.h"

namespace engine {
class Node;
namespace ui {
class CellList;
class TextGraphic;
}  // namespace ui
}  // namespace engine

namespace huebook {

// One row of the daily list: a month header, or pictureCount pictures given
// as consecutive indices into the records shown, from Picture1 (Picture2 is
// the second when there is one).
struct DailyMissionRow {
    bool isSeperator = false;
    int month = 0;  // header rows: 1..12
    bool have2Picture = false;
    int Picture1 = 0;
    int Picture2 = 0;      // 0 when the row holds one picture
    int pictureCount = 0;  // 0 for a header
    bool operator==(const DailyMissionRow&) const = default;
};

// Builds the rows for records in display order, columns pictures at most to a
// row (see the file comment).
std::vector<DailyMissionRow> buildDailyMissionRows(const std::vector<JsonDailyData>& records,
                                                   int columns = 2);

// A month header row: the month's name, large and calm.
class DailyMissionScrollerSeperator : public engine::Component {
public:
    // Set by the build.
    engine::ui::TextGraphic* MonthTxt = nullptr;

    // Shows the month's name ("Daily Mission" for a value outside 1..12).
    void SetData(int month);
};

// Builds a header row's view under view (which has its UiRect).
DailyMissionScrollerSeperator& buildDailyMissionSeperator(engine::Node& view);

class DailyMissionScroller : public engine::Component, public engine::ui::CellListDelegate {
public:
    static constexpr float CellWidthPercentage = 0.45f;
    static constexpr int CellPerRow = 2;
    static constexpr float kPictureRowSize = 486.0f;
    static constexpr float kTotalSpacing = 108.0f;
    static constexpr float kRowSpacing = 32.4f;
    static constexpr int kPictureRowKind = 0;
    static constexpr int kSeperatorKind = 1;

    // Set by the build: the list this scroller feeds.
    engine::ui::CellList* EnhancedScroller = nullptr;

    // Shows the records (display order) from the top; the scroll position is
    // applied one frame later, once the list has laid its rows out.
    void Show(std::vector<JsonDailyData> levelDatas, CategoryID categoryID, int categoryIndex,
              float selectedScrollerPosition);
    // Deactivates the list's object.
    void Hide();

    const std::vector<DailyMissionRow>& rows() const { return _dailyMissionRow; }
    const std::vector<JsonDailyData>& levelDatas() const { return _levelDatas; }
    float cellSize() const { return cellSize_; }
    float totalSpacing() const { return totalSpacing_; }
    int numberOfCell() const { return numberOfCell_; }
    int columns() const { return columns_; }
    CategoryID categoryID() const { return categoryID_; }
    int categoryIndex() const { return CategoryIndex; }

    // The list's questions.
    int cellCount() override { return numberOfCell_; }
    float cellSize(int index) override;
    int viewKind(int index) override;
    void buildView(int kind, engine::Node& view) override;
    void showCell(engine::Node& view, int index) override;

private:
    const DailyMissionRow* rowAt(int index) const;
    const JsonDailyData* recordAt(int index) const;

    std::vector<JsonDailyData> _levelDatas;
    std::vector<DailyMissionRow> _dailyMissionRow;
    CategoryID categoryID_ = CategoryID::All;
    int CategoryIndex = 0;
    float cellSize_ = kPictureRowSize;
    float totalSpacing_ = kTotalSpacing;
    int numberOfCell_ = 0;
    int columns_ = CellPerRow;
    engine::RoutineHandle scrollRoutine_{};
};

// Builds the daily list under parent: a node "DailyList" stretched over
// parent with a vertical cell list and its DailyMissionScroller.
DailyMissionScroller& buildDailyMissionList(engine::Node& parent);

}  // namespace huebook
