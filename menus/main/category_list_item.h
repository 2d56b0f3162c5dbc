#pragma once
// One tab of the library's category bar: a pill with the category's name and
// an underline. Selected, the text and the underline take selectedColor and
// the pill a soft tint; deselected, the text is normalColor and the underline
// hides. At least theme::kMinTouch tall. A click reports the tab's position
// in the bar through OnListItemClicked. Main thread only.

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/gfx/bitmap.h"
#include "screens/ui_theme.h"

namespace engine {
class Node;
namespace ui {
class SpriteGraphic;
class TextGraphic;
}  // namespace ui
}  // namespace engine

namespace huebook {

class CategoryListItem : public engine::Component {
public:
    // The tab's height on the bar.
    static constexpr float kHeight = theme::kMinTouch;
    static constexpr float kFontSize = theme::kTextBody;
    // Room left and right of the name inside the pill.
    static constexpr float kTextPadding = 36.0f;

    // Set by the build.
    engine::ui::TextGraphic* categoryText = nullptr;
    engine::ui::SpriteGraphic* background = nullptr;
    engine::Node* underlineObject = nullptr;
    engine::gfx::Rgba8 normalColor = theme::kMuted;
    engine::gfx::Rgba8 selectedColor = theme::kAccent;

    // Position in the bar, and DataIndex: 0 for "All", else catalogue category + 1.
    int Index = 0;
    int DataIndex = 0;
    // Called with Index on a click.
    std::function<void(int index)> OnListItemClicked;

    // Shows a tab's name.
    void SetData(const std::string& categoryName, int index, int dataIndex);
    void SetSelected(bool selected);
    bool isSelected() const { return selected_; }
    const std::string& categoryName() const { return _categoryName; }
    // The click; logs when no callback is set.
    void onClicked();

private:
    std::string _categoryName;
    bool selected_ = false;
};

// Builds a tab's view under view (which has its UiRect).
CategoryListItem& buildCategoryListItem(engine::Node& view);

}  // namespace huebook
