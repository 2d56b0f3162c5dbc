#include "menus/main/gallery_scroller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/routine.h"
#include "engine/ui/list/cell_list.h"
#include "engine/ui/ui_rect.h"
#include "menus/main/gallery_picture_item.h"

namespace huebook {

namespace {

// The width of the menu's canvas in reference units: it fits 1080 x 1920 in
// the screen, so a screen wider than 9:16 shows more than 1080 units across.
float referenceWidth(engine::ScreenSize screen) {
    if (screen.width <= 0 || screen.height <= 0)
        return GalleryScroller::kReferenceWidth;
    const float scale =
        std::min(static_cast<float>(screen.width) / GalleryScroller::kReferenceWidth,
                 static_cast<float>(screen.height) / 1920.0f);
    return static_cast<float>(screen.width) / scale;
}

// The gaps of the phone's two columns, kept on every screen.
float phoneSpacing() {
    return GalleryScroller::kReferenceWidth - static_cast<float>(GalleryScroller::CellPerRow) *
                                                  GalleryScroller::CellWidthPercentage *
                                                  GalleryScroller::kReferenceWidth;
}

}  // namespace

void GalleryScroller::Show(std::vector<JsonLevelDataRef> levelDatas, CategoryID categoryID,
                           int categoryIndex, float selectedScrollerPosition) {
    categoryID_ = categoryID;
    CategoryIndex = categoryIndex;
    _levelDatas = std::move(levelDatas);

    const auto& screen = engine().screen();
    columns_ = columnsFor(screen);
    totalSpacing_ = phoneSpacing();
    cellSize_ = cellSizeFor(screen);
    numberOfPicture_ = static_cast<int>(_levelDatas.size());
    numberOfCell_ = (numberOfPicture_ + columns_ - 1) / columns_;

    // A short list still fills a tall screen: empty rows keep the gallery
    // from ending half way down.
    const float ratio = screen.height > 0
                            ? static_cast<float>(screen.width) / static_cast<float>(screen.height)
                            : 1.0f;
    _notEnoughSpace = false;
    if (ratio < 0.5f) {
        if (numberOfPicture_ < 7) {
            _notEnoughSpace = true;
            numberOfCell_ = 4;
        }
    } else if (numberOfPicture_ < 5) {
        _notEnoughSpace = true;
        numberOfCell_ = 3;
    }

    if (!list)
        return;
    list->node().setActive(true);
    engine::ui::CellListDesc desc = list->desc();
    desc.spacing = rowGap();
    list->setDesc(desc);
    list->setDelegate(this);
    list->setScrollPosition(selectedScrollerPosition);
    // Again once the list has been laid out for a frame, as a list that was
    // inactive only learns its viewport then.
    stopRoutine(scrollRoutine_);
    scrollRoutine_ = startRoutine(
        [](engine::Ref<engine::ui::CellList> target, float position) -> engine::Routine {
            co_await engine::waitFrame();
            if (target)
                target->setScrollPosition(position);
        }(engine::Ref<engine::ui::CellList>(list), selectedScrollerPosition));
}

int GalleryScroller::columnsFor(engine::ScreenSize screen) {
    const float width = referenceWidth(screen);
    if (width < kThreeColumnsWidth)
        return 2;
    return width < kFourColumnsWidth ? 3 : 4;
}

float GalleryScroller::cellSizeFor(engine::ScreenSize screen) {
    // Square cards, the phone's gaps: the width left after the side padding
    // and the gaps, shared out.
    const float spacing = phoneSpacing();
    const auto columns = static_cast<float>(columnsFor(screen));
    return (referenceWidth(screen) - 0.7f * spacing - (columns - 1.0f) * 0.3f * spacing) / columns;
}

void GalleryScroller::Hide() {
    if (list)
        list->node().setActive(false);
}

void GalleryScroller::Refresh() {
    if (list)
        list->refreshVisibleCells();
}

float GalleryScroller::cellSize(int index) {
    (void)index;
    return cellSize_;
}

void GalleryScroller::buildView(int kind, engine::Node& view) {
    (void)kind;
    buildGalleryPictureRow(view);
}

void GalleryScroller::showCell(engine::Node& view, int index) {
    auto* row = view.getComponent<GalleryPictureRow>();
    if (!row)
        return;
    row->SetColumns(columns_);
    row->SetSize(totalSpacing_);
    const int first = index * columns_;
    for (int column = 0; column < columns_; ++column) {
        const int at = first + column;
        if (at < numberOfPicture_)
            row->SetEntry(column, nullptr, _levelDatas[static_cast<std::size_t>(at)], at);
        else
            row->SetEntry(column, nullptr, nullptr, -1);
    }
}

GalleryScroller& buildGallery(engine::Node& parent) {
    engine::Node& node = parent.createChild("Gallery");
    node.addComponent<engine::ui::UiRect>().stretchOverParent();
    auto& list = node.addComponent<engine::ui::CellList>(engine::ui::CellListDesc{
        .axis = engine::ui::Axis::Vertical,
        .spacing = 32.4f,
        // Room for the first row's shadow, and for the last row to clear the
        // navigation bar that floats over the bottom of the menu.
        .paddingStart = 28.0f,
        .paddingEnd = 260.0f,
        .viewMargin = 120.0f,
    });
    auto& gallery = node.addComponent<GalleryScroller>();
    gallery.list = &list;
    return gallery;
}

}  // namespace huebook
