/*
 * Builds a tab out of a transparent touch area, a visible pill, a label and an underline, and
 * repaints it as its selection changes. buildCategoryListItem hands the parts to the item, whose
 * SetData and SetSelected then write to them. A click only passes Index to the callback; the tab
 * does not select itself, so the owner has to call SetSelected.
 */
#include "menus/main/category_list_item.h"

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/ui/pressable.h"
#include "engine/ui/sprite_graphic.h"
#include "engine/ui/text_graphic.h"
#include "menus/main/library_layout.h"
#include "screens/ui_art.h"

namespace huebook {

using engine::ui::Vec2;

// Leaves the selection as it was, so a view given another category also needs SetSelected.
void CategoryListItem::SetData(const std::string& categoryName, int index, int dataIndex) {
    _categoryName = categoryName;
    Index = index;
    DataIndex = dataIndex;
    if (categoryText)
        categoryText->setText(categoryName);
}

// Colours are applied only here: after changing normalColor or selectedColor, call this again to
// show them.
void CategoryListItem::SetSelected(bool selected) {
    selected_ = selected;
    if (categoryText)
        categoryText->setColor(selected ? selectedColor : normalColor);
    if (background)
        background->setColor(selected ? theme::kAccentSoft : theme::kSurface);
    if (underlineObject) {
        underlineObject->setActive(selected);
        if (auto* line = underlineObject->getComponent<engine::ui::SpriteGraphic>())
            line->setColor(selectedColor);
    }
}

void CategoryListItem::onClicked() {
    if (!OnListItemClicked) {
        engine::log::warning("[ClickableListItem] OnListItemClicked has not been set on object " +
                             node().name());
        return;
    }
    OnListItemClicked(Index);
}

CategoryListItem& buildCategoryListItem(engine::Node& view) {
    using namespace libraryui;
    auto& item = view.addComponent<CategoryListItem>();

    // The pill sits inside the cell with a little air either side, so tabs
    // read as separate chips; the whole cell, kHeight tall, takes the touch.
    auto& touch = view.addComponent<engine::ui::SpriteGraphic>();
    // Alpha 0 keeps this graphic invisible; it is there for the touch area, and the pill does the
    // drawing.
    touch.setColor({255, 255, 255, 0});
    engine::Node& pill = view.createChild("Pill");
    stretch(pill, {8.0f, 10.0f}, {-8.0f, -10.0f});
    item.background = &addShape(pill, art::pill(), theme::kSurface);
    auto& button = view.addComponent<engine::ui::PushButton>(
        engine::ui::PressableDesc{.normal = {255, 255, 255, 255}, .pressed = {228, 226, 236, 255}});
    // The press tint goes to the pill, since tinting the transparent graphic would show nothing.
    button.setTargetGraphic(item.background);
    engine::Ref<CategoryListItem> self(&item);
    button.onClick.add([self] {
        if (self)
            self->onClicked();
    });

    engine::Node& label = pill.createChild("Text");
    // The pill is already inset by 8, so 36 - 8 = 28 here puts the name 36 from the cell's edge.
    // The bottom inset of 6 lifts the label's centre by 3, away from the underline.
    stretch(label, {CategoryListItem::kTextPadding - 8.0f, 6.0f},
            {-(CategoryListItem::kTextPadding - 8.0f), 0.0f});
    item.categoryText = &addLabel(label, "", CategoryListItem::kFontSize, theme::kMuted, true);

    engine::Node& underline = pill.createChild("Underline");
    auto& line = underline.addComponent<engine::ui::UiRect>();
    line.setAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    line.setPivot({0.5f, 0.0f});
    line.setAnchoredPosition({0.0f, 10.0f});
    line.setSizeDelta({44.0f, 6.0f});
    addShape(underline, art::pill(), theme::kAccent);
    item.underlineObject = &underline;
    // Comes after the three parts are linked, because SetSelected skips those that are null.
    item.SetSelected(false);
    return item;
}

}  // namespace huebook
