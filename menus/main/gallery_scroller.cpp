#include "menus/main/gallery_scroller.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/routine.h"
#include "engine/ui/list/cell_list.h"
#include "engine/ui/ui_rect.h"
#include "menus/main/gallery_picture_item.h"

namespace huebook {

void GalleryScroller::Show(std::vector<JsonLevelDataRef> levelDatas, CategoryID categoryID,
                           int categoryIndex, float selectedScrollerPosition) {
    categoryID_ = categoryID;
    CategoryIndex = categoryIndex;
    _levelDatas = std::move(levelDatas);

    cellSize_ = CellWidthPercentage * kReferenceWidth;
    totalSpacing_ = kReferenceWidth - static_cast<float>(CellPerRow) * cellSize_;
    numberOfPicture_ = static_cast<int>(_levelDatas.size());
    numberOfCell_ = (numberOfPicture_ + CellPerRow - 1) / CellPerRow;

    // A short list still fills a tall screen: empty rows keep the gallery
    // from ending half way down.
    const auto& screen = engine().screen();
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
    row->SetSize(totalSpacing_);
    const int first = index * CellPerRow;
    const int second = first + 1;
    auto entryAt = [this](int at) -> JsonLevelDataRef {
        return at < numberOfPicture_ ? _levelDatas[static_cast<std::size_t>(at)] : nullptr;
    };
    if (_notEnoughSpace && first >= numberOfPicture_) {
        row->SetData(nullptr, nullptr, -1, nullptr, nullptr, -1);
        return;
    }
    row->SetData(nullptr, entryAt(first), first, nullptr, entryAt(second),
                 second < numberOfPicture_ ? second : -1);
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
