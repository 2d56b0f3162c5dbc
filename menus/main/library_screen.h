#pragma once
// The library, the main menu's first sub-screen: the promotion carousel, the
// bar of category tabs ("All", then each category with a released picture)
// and the gallery of the selected tab's pictures, with a header that
// collapses as the gallery scrolls.
//
// Tabs keep two numbers: Index, the position in the bar, and DataIndex, the
// catalogue category + 1 (0 for "All"); they differ once a category without
// released pictures is left out. The selected position is remembered through
// NavigationMemoryPort so the same tab reopens after the scene reload.
//
// The search field above the tabs narrows the selected tab's pictures to
// those whose title, category or tags match what the player types (see
// model/catalogue_search.h), as they type; when none match, a friendly note
// says so in place of the gallery.
//
// The pictures always show in the two-column gallery (_blackWhiteMode stays
// true): the live-rendered level list needs the play screen's renderer,
// which the menus do not link, so that path is left out. Per-scene singleton.
// Main thread only.

#include <string>
#include <vector>

#include "engine/ui/list/cell_list_delegate.h"
#include "framework/event_manager.h"
#include "framework/signal_hub.h"
#include "framework/signals.h"
#include "framework/singletons.h"
#include "menus/main/gallery_scroller.h"
#include "model/catalogue_search.h"

namespace engine {
class Node;
namespace ui {
class CellList;
class TextField;
class TextGraphic;
}  // namespace ui
}  // namespace engine

namespace huebook {

class GalleryPromotionScroller;
class GalleryScroller;
class HeaderShiftFollower;
class Screen;

// One tab of the category bar.
struct CategoryTab {
    std::string name;
    int Index = 0;      // position in the bar
    int DataIndex = 0;  // 0 for "All", else catalogue category + 1
};

class LibraryScreen : public GameCore::SingletonComponent<LibraryScreen>,
                      public engine::ui::CellListDelegate {
public:
    // Set by the build.
    GalleryPromotionScroller* galleryPromotionScroller = nullptr;
    GalleryScroller* galleryScroller = nullptr;
    HeaderShiftFollower* CategoryScroller = nullptr;
    engine::ui::CellList* categoryList = nullptr;
    // A hidden text of the tabs' style that measures their names.
    engine::ui::TextGraphic* tabMeasure = nullptr;
    // The search field, and the note shown when nothing matches it.
    engine::ui::TextField* searchField = nullptr;
    engine::Node* emptyState = nullptr;
    engine::ui::TextGraphic* emptyTitle = nullptr;
    const bool _blackWhiteMode = true;

    // Once per scene load: builds the tabs and the list, listens for progress.
    void Initialize();
    // Each time the sub-screen shows; firstTime puts the header back at rest.
    void Show(bool firstTime);
    // Restores a remembered tab position; only 1 <= index < number of tabs.
    void SetActiveCategoryIndex(int index);
    // Opens the settings popup.
    void OnButtonSettings();
    // Opens the folder browser that makes a picture of the player's own image.
    void OnButtonAddPicture();
    // The player picked the tab at bar position; the selected one changes nothing.
    void onCategorySelected(int position);
    // The player changed the search text: the gallery shows what matches.
    void onSearchChanged(const std::string& query);
    // A story banner asked for the tab with this name.
    void OnStoryNewBannerSelected(const std::string& name);

    const std::vector<CategoryTab>& tabs() const { return activeCategoryListItems; }
    int activeCategoryIndex() const { return activeCategoryIndex_; }
    const std::string& searchQuery() const { return query_; }

    // The category bar's questions.
    int cellCount() override;
    float cellSize(int index) override;
    void buildView(int kind, engine::Node& view) override;
    void showCell(engine::Node& view, int index) override;

protected:
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void buildCategoryBar();
    void buildLibraryList();
    void refreshLevelList();
    void selectTab(int position);
    void revealTab(int position);
    float measureTab(const std::string& name);
    void showEntries(std::vector<JsonLevelDataRef> entries, CategoryID categoryID);

    std::vector<CategoryTab> activeCategoryListItems;
    std::vector<float> tabWidths_;
    int activeCategoryIndex_ = 0;
    bool initialized_ = false;
    std::string query_;
    CatalogueSearch search_;
    int indexedTab_ = -1;  // the tab search_ holds, -1 for none
    GameCore::SignalHandler<GameCore::StoryBannerSignal> onStoryBanner_;
    GameCore::EventHandler onLevelEvent_;
};

// Builds the library sub-screen under parent: the object "LibraryScreen"
// with a Screen (id "library", swipe transitions) and its LibraryScreen,
// for an area already inside the safe area. Element paths under it:
//   TopBar/Title, TopBar/Settings                the title and the gear
//   Body/Gallery                                 the picture list (rows of Item1, Item2)
//   Body/HeaderArea/Header/Promotions/Carousel   the banners
//   Body/HeaderArea/Header/SearchBar/Field       the search field (Text, Placeholder,
//                                                Clear), above the tabs
//   Body/HeaderArea/Header/CategoryBar/Tabs      the category tabs
//   Body/EmptyState/Title, Body/EmptyState/Hint  shown when no picture matches
Screen& buildLibraryScreen(engine::Node& parent);

}  // namespace huebook
