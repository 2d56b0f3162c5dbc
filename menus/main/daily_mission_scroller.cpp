/*
 * Turns a flat run of daily records into list rows and answers the cell list's questions about
 * them. Show stores the records, derives the column count and the rows, then makes itself the
 * list's delegate and reloads; from then on the list asks for sizes, kinds and contents by row
 * index. Picture rows hold indices into the stored records rather than copies, so rows and records
 * must be replaced together, as Show does. The build only links list and scroller; the delegate is
 * first set by Show.
 */
#include "menus/main/daily_mission_scroller.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/text.h"
#include "engine/ui/list/cell_list.h"
#include "engine/ui/text_graphic.h"
#include "engine/ui/ui_rect.h"
#include "menus/main/gallery_picture_item.h"
#include "menus/main/month_names.h"
#include "screens/ui_theme.h"

namespace huebook {

using engine::Node;
using engine::ui::UiRect;

// With two columns, months 3, 3, 3, 2 give five rows: header 3, pictures 0 and 1, picture 2 alone,
// header 2, picture 3. No records give no rows, so a header is always followed by at least one
// picture row.
std::vector<DailyMissionRow> buildDailyMissionRows(const std::vector<JsonDailyData>& records,
                                                   int columns) {
    std::vector<DailyMissionRow> rows;
    columns = std::max(columns, 1);
    const int count = static_cast<int>(records.size());
    // An empty optional differs from every int, so the first record gets a header whatever its
    // month value is; a plain 0 would swallow the header of a month 0.
    std::optional<int> headerMonth;  // none until the first header
    int i = 0;
    while (i < count) {
        const int month = records[static_cast<std::size_t>(i)].month;
        if (month != headerMonth) {
            rows.push_back({.isSeperator = true, .month = month});
            headerMonth = month;
        }
        // Starting at 1 means i advances on every pass, so the loop ends. In the condition below,
        // the bounds test has to stay ahead of the record lookup.
        int taken = 1;
        while (taken < columns && i + taken < count &&
               records[static_cast<std::size_t>(i + taken)].month == month)
            ++taken;
        rows.push_back({.have2Picture = taken >= 2,
                        .Picture1 = i,
                        .Picture2 = taken >= 2 ? i + 1 : 0,
                        .pictureCount = taken});
        i += taken;
    }
    return rows;
}

// --- Month header ---------------------------------------------------------------

void DailyMissionScrollerSeperator::SetData(int month) {
    if (MonthTxt)
        MonthTxt->setText(monthName(month));
}

DailyMissionScrollerSeperator& buildDailyMissionSeperator(Node& view) {
    auto& seperator = view.addComponent<DailyMissionScrollerSeperator>();
    // Lined up with the left edge of the cards below it.
    Node& label = view.createChild("Month");
    auto& rect = label.addComponent<UiRect>();
    rect.setAnchors({0, 0}, {1, 1});
    rect.setOffsets({38.0f, 0.0f}, {-38.0f, 0.0f});
    auto& text = label.addComponent<engine::ui::TextGraphic>(
        std::string(), engine::ui::TextStyle{.typeface = std::string(engine::ui::kBoldTypefacePath),
                                             .size = theme::kTextTitle,
                                             .align = engine::ui::TextAlign::MiddleLeft,
                                             .overflow = engine::ui::TextOverflow::Ellipsis});
    text.setColor(theme::kInk);
    text.setRaycastTarget(false);
    seperator.MonthTxt = &text;
    return seperator;
}

// --- The list -------------------------------------------------------------------

void DailyMissionScroller::Show(std::vector<JsonDailyData> levelDatas, CategoryID categoryID,
                                int categoryIndex, float selectedScrollerPosition) {
    // The data is stored before the list is checked, so rows() and the other getters answer for
    // the new records even when no list is set. The columns come first because the rows are cut to
    // that width.
    CategoryIndex = categoryIndex;
    categoryID_ = categoryID;
    _levelDatas = std::move(levelDatas);
    const engine::ScreenSize screen = engine().screen();
    columns_ = GalleryScroller::columnsFor(screen);
    _dailyMissionRow = buildDailyMissionRows(_levelDatas, columns_);
    cellSize_ = GalleryScroller::cellSizeFor(screen);
    totalSpacing_ = kTotalSpacing;
    // Must match the rows before reloadData below, as cellCount() returns this number.
    numberOfCell_ = static_cast<int>(_dailyMissionRow.size());
    if (!EnhancedScroller) {
        engine::log::error("[DailyMissionScroller] Show before the list was set");
        return;
    }
    // Undoes an earlier Hide. In the tree made by buildDailyMissionList both calls reach the same
    // node; they differ only when the list lives on another one.
    node().setActive(true);
    EnhancedScroller->node().setActive(true);
    engine::ui::CellListDesc desc = EnhancedScroller->desc();
    if (desc.spacing != kRowSpacing) {
        desc.spacing = kRowSpacing;
        EnhancedScroller->setDesc(desc);
    }
    EnhancedScroller->setDelegate(this);
    EnhancedScroller->reloadData(engine::ui::ReloadPosition::Start);

    // Drops a jump still waiting from an earlier Show, so that two calls within one frame end at
    // the second call's position.
    if (scrollRoutine_)
        stopRoutine(scrollRoutine_);
    // The lambda captures nothing on purpose: parameters are copied into the coroutine and survive
    // the wait, whereas captures would die with the temporary lambda. The list is tested after the
    // wait because it may be gone by then.
    scrollRoutine_ =
        startRoutine([](engine::Ref<engine::ui::CellList> list, float position) -> engine::Routine {
            co_await engine::waitFrame();
            if (list)
                list->setScrollPosition(position);
        }(engine::Ref<engine::ui::CellList>(EnhancedScroller), selectedScrollerPosition));
}

void DailyMissionScroller::Hide() {
    // Rows and records are kept; only the node is switched off.
    if (EnhancedScroller)
        EnhancedScroller->node().setActive(false);
}

// Null when the index is out of range. The pointer lasts until the next Show replaces the rows.
const DailyMissionRow* DailyMissionScroller::rowAt(int index) const {
    if (index < 0 || index >= static_cast<int>(_dailyMissionRow.size()))
        return nullptr;
    return &_dailyMissionRow[static_cast<std::size_t>(index)];
}

const JsonDailyData* DailyMissionScroller::recordAt(int index) const {
    if (index < 0 || index >= static_cast<int>(_levelDatas.size()))
        return nullptr;
    return &_levelDatas[static_cast<std::size_t>(index)];
}

// A header under 486-unit cards is 121.5 high. An index without a row counts as a picture row,
// here and in viewKind alike.
float DailyMissionScroller::cellSize(int index) {
    const DailyMissionRow* row = rowAt(index);
    return row && row->isSeperator ? cellSize_ * 0.25f : cellSize_;
}

// Has to agree with showCell, which looks on the view for the component that buildView added for
// this kind.
int DailyMissionScroller::viewKind(int index) {
    const DailyMissionRow* row = rowAt(index);
    return row && row->isSeperator ? kSeperatorKind : kPictureRowKind;
}

void DailyMissionScroller::buildView(int kind, Node& view) {
    if (kind == kSeperatorKind)
        buildDailyMissionSeperator(view);
    else
        buildGalleryPictureRow(view);
}

void DailyMissionScroller::showCell(Node& view, int index) {
    const DailyMissionRow* row = rowAt(index);
    if (!row) {
        engine::log::warning(engine::str("[DailyMissionScroller] No row ", index, " to show"));
        return;
    }
    if (row->isSeperator) {
        if (auto* seperator = view.getComponent<DailyMissionScrollerSeperator>())
            seperator->SetData(row->month);
        return;
    }
    auto* pictures = view.getComponent<GalleryPictureRow>();
    if (!pictures)
        return;
    pictures->SetColumns(columns_);
    pictures->SetSize(totalSpacing_);
    // Goes through all columns, not just the filled ones, so that a view used before does not keep
    // old pictures. With three columns, Picture1 = 4 and pictureCount = 2, the slots get records 4
    // and 5, then null with index -1.
    for (int column = 0; column < columns_; ++column) {
        const int at = row->Picture1 + column;
        const JsonDailyData* record = column < row->pictureCount ? recordAt(at) : nullptr;
        pictures->SetEntry(column, record, record ? record->jsonLevelData : nullptr,
                           record ? at : -1);
    }
}

DailyMissionScroller& buildDailyMissionList(Node& parent) {
    Node& node = parent.createChild("DailyList");
    node.addComponent<UiRect>().stretchOverParent();
    // Room for the first row's shadow, and for the last row to clear the
    // navigation bar that floats over the bottom of the menu (as the gallery).
    auto& list = node.addComponent<engine::ui::CellList>(
        engine::ui::CellListDesc{.axis = engine::ui::Axis::Vertical,
                                 .spacing = DailyMissionScroller::kRowSpacing,
                                 .paddingStart = 28.0f,
                                 .paddingEnd = theme::kMargin,
                                 .viewMargin = 120.0f});
    auto& scroller = node.addComponent<DailyMissionScroller>();
    // Without this link Show logs an error and stops before touching any node.
    scroller.EnhancedScroller = &list;
    return scroller;
}

}  // namespace huebook
