#pragma once
// One picture card of the gallery and a row of them (two on a phone, more
// on wider screens).
//
// A card is a rounded white card with a soft shadow and the picture's
// thumbnail inside (its aspect kept), with badges that read at a glance: a
// gold "Premium" pill for premium pictures, a date chip with the two-digit
// day for daily pictures, and the player's progress from the picture's
// record: an "In progress" pill with a ring, or a tick once completed. A tap
// opens the picture through the main screen. An item without an entry is an
// empty slot: nothing shows and a tap does nothing. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "model/catalogue.h"

namespace engine {
class Node;
namespace gfx {
class TextureSource;
}
namespace ui {
class TextGraphic;
class TextureGraphic;
}  // namespace ui
}  // namespace engine

namespace huebook {

// The progress mark a card shows.
enum class PictureProgressMark { None, InProgress, Completed };

class GalleryPictureItem : public engine::Component {
public:
    // Set by the build.
    engine::ui::TextureGraphic* PictureImg = nullptr;
    engine::Node* MaskImg = nullptr;
    engine::Node* BackgroundImg = nullptr;
    engine::Node* IconPremium = nullptr;
    engine::Node* IconDaily = nullptr;
    engine::ui::TextGraphic* TextDaily = nullptr;
    engine::Node* iconInProgress = nullptr;
    engine::Node* iconCompleted = nullptr;

    // Shows entry (null: an empty slot); daily (may be null) adds the daily
    // badge with its day. Attaches the entry's LevelData when it has none and
    // binds this item so a thumbnail that arrives later fills it.
    void SetData(const JsonDailyData* daily, JsonLevelDataRef entry, int dataIndex);
    // Shows a thumbnail now (a finished download); null keeps the backdrop.
    void setPicture(std::shared_ptr<engine::gfx::TextureSource> texture);
    // Opens the entry through the main screen; nothing for an empty slot.
    void onTap();

    const JsonLevelDataRef& entry() const { return _jsonLevelData; }
    int dataIndex() const { return dataIndex_; }
    bool isEmpty() const { return !_jsonLevelData; }
    bool showsPremium() const;
    // The daily badge's text ("05"), empty when the badge is hidden.
    std::string dailyText() const;
    PictureProgressMark progressMark() const { return mark_; }
    const std::shared_ptr<engine::gfx::TextureSource>& picture() const { return picture_; }

private:
    JsonLevelDataRef _jsonLevelData;
    std::shared_ptr<engine::gfx::TextureSource> picture_;
    int dataIndex_ = -1;
    PictureProgressMark mark_ = PictureProgressMark::None;
};

// A gallery row: cards side by side, two unless SetColumns asks for more.
class GalleryPictureRow : public engine::Component {
public:
    static constexpr int kMaxColumns = 4;

    // Set by the build: Item1 and Item2 are items[0] and items[1].
    GalleryPictureItem* Item1 = nullptr;
    GalleryPictureItem* Item2 = nullptr;
    std::vector<GalleryPictureItem*> items;

    // Shows the first columns cards (2..kMaxColumns) and hides the rest; lay
    // them out with SetSize afterwards.
    void SetColumns(int columns);
    int columns() const { return columns_; }
    // Lays the shown cards out across the row, all one width: a gap of
    // 0.3 x totalSpacing between two and 0.35 x totalSpacing (rounded half
    // to even) each side.
    void SetSize(float totalSpacing);
    // Fills the first two cards; a null entry leaves that card an empty slot.
    void SetData(const JsonDailyData* daily1, JsonLevelDataRef entry1, int index1,
                 const JsonDailyData* daily2, JsonLevelDataRef entry2, int index2);
    // Fills card column (0-based); nothing for a column the row does not have.
    void SetEntry(int column, const JsonDailyData* daily, JsonLevelDataRef entry, int index);

private:
    int columns_ = 2;
};

// Builds a row's view under view (which has its UiRect): two cards.
GalleryPictureRow& buildGalleryPictureRow(engine::Node& view);

}  // namespace huebook
