/*
 * Turns the game's catalogue into a bar of category tabs and fills the gallery with the entries of
 * the selected tab. Clicks, story banners and typed searches change the shared state,
 * activeCategoryIndex_ or query_, and then buildLibraryList() reads both, fetches the tab's
 * entries and passes them through showEntries() to the gallery. The bar is a cell list that asks
 * this class for its tab count, widths and views, so the tabs and their widths are built before it
 * reloads. Initialize() has to come before a remembered tab is restored, because it rebuilds the
 * tabs and puts the selection back to 0.
 */
#include "menus/main/library_screen.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/ui/list/cell_list.h"
#include "engine/ui/text_field.h"
#include "engine/ui/text_graphic.h"
#include "engine/ui/ui_rect.h"
#include "game/game_event_manager.h"
#include "game/game_manager.h"
#include "game/game_ports.h"
#include "game/popup_ids.h"
#include "menus/main/category_list_item.h"
#include "menus/main/gallery_promotion_scroller.h"
#include "menus/main/gallery_scroller.h"
#include "menus/main/header_shift_follower.h"
#include "screens/popup_manager.h"

namespace huebook {

namespace {

// Null when there is no game manager, so callers test the result before using it.
GameManager* gameManager() {
    return GameManager::Exists() ? GameManager::Instance() : nullptr;
}

// Registering and unregistering both walk this one list, so an event added here is also released
// in onDestroy().
constexpr const char* kLevelEvents[] = {gameevents::kLevelPlayed, gameevents::kLevelCompleted,
                                        gameevents::kLevelProgressDeleted,
                                        gameevents::kLevelUnlocked};

}  // namespace

// --- Set-up -------------------------------------------------------------------------

void LibraryScreen::Initialize() {
    indexedTab_ = -1;  // the catalogue may have changed
    buildCategoryBar();
    buildLibraryList();
    // A repeated Initialize() rebuilds the tabs and the gallery but must not register the level
    // handler a second time.
    if (!initialized_ && GameEventManager::Exists()) {
        engine::Ref<LibraryScreen> self(this);
        onLevelEvent_ = [self](const std::string&, const GameCore::EventData&) {
            if (self)
                self->refreshLevelList();
        };
        for (const char* id : kLevelEvents)
            GameEventManager::Instance()->RegisterEventHandler(id, onLevelEvent_);
    }
    initialized_ = true;
}

// The banner handler is bound only while the component is enabled, whereas the level events stay
// registered until onDestroy(), so progress made while the library is disabled still reaches the
// gallery.
void LibraryScreen::onEnable() {
    engine::Ref<LibraryScreen> self(this);
    onStoryBanner_ = [self](const GameCore::StoryBannerSignal& signal) {
        if (self)
            self->OnStoryNewBannerSelected(signal.categoryName);
    };
    GameCore::SignalHub::Bind(onStoryBanner_);
}

void LibraryScreen::onDisable() {
    GameCore::SignalHub::UnBind(onStoryBanner_);
}

void LibraryScreen::onDestroy() {
    // onLevelEvent_ is empty if Initialize() never registered it, and then there is nothing to
    // release.
    if (GameEventManager::Exists() && onLevelEvent_) {
        for (const char* id : kLevelEvents)
            GameEventManager::Instance()->UnRegisterEventHandler(id, onLevelEvent_);
    }
    SingletonComponent::onDestroy();
}

// A picture's progress changed: its marks follow. (The live-rendered level
// list these events also fed is not part of this build.)
void LibraryScreen::refreshLevelList() {
    if (galleryScroller)
        galleryScroller->Refresh();
}

// --- Category bar ------------------------------------------------------------------------

void LibraryScreen::buildCategoryBar() {
    activeCategoryListItems.clear();
    // "All" comes first even without a game manager, so the bar has at least one tab and position
    // 0 is valid after a build.
    activeCategoryListItems.push_back({.name = "All", .Index = 0, .DataIndex = 0});
    if (GameManager* game = gameManager()) {
        const std::size_t categories = game->JsonCategories().size();
        // i counts from 1 so that it can serve as DataIndex, with 0 left for "All". With three
        // categories of which the second is empty, the tabs become (Index 0, DataIndex 0), (1, 1)
        // and (2, 3).
        for (std::size_t i = 1; i <= categories; ++i) {
            if (game->GetJsonCategoryData(i - 1).empty())
                continue;
            activeCategoryListItems.push_back(
                {.name = game->JsonCategories()[i - 1].displayName,
                 .Index = static_cast<int>(activeCategoryListItems.size()),
                 .DataIndex = static_cast<int>(i)});
        }
    } else {
        engine::log::warning("[LibraryScreen] No game manager: the library shows no categories");
    }
    activeCategoryIndex_ = 0;

    tabWidths_.clear();
    for (const CategoryTab& tab : activeCategoryListItems)
        tabWidths_.push_back(measureTab(tab.name));
    // cellSize() answers from tabWidths_, so the widths must be complete before the list reloads.
    if (categoryList) {
        categoryList->setDelegate(this);
        categoryList->reloadData(engine::ui::ReloadPosition::Start);
    }
}

float LibraryScreen::measureTab(const std::string& name) {
    float textWidth = 0.0f;
    if (tabMeasure) {
        tabMeasure->setText(name);
        textWidth = tabMeasure->preferredSizeAt(10000.0f).x;
    }
    // The guess counts bytes, so a name with accented or non-Latin letters in UTF-8 gets a wider
    // tab than its letter count suggests.
    if (textWidth <= 0.0f)  // no font: a fair guess from the length
        textWidth = static_cast<float>(name.size()) * CategoryListItem::kFontSize * 0.55f;
    // The lower bound of 1.3 times the height keeps a very short name from making a narrow tab.
    return std::max(textWidth + 2.0f * CategoryListItem::kTextPadding,
                    CategoryListItem::kHeight * 1.3f);
}

int LibraryScreen::cellCount() {
    return static_cast<int>(activeCategoryListItems.size());
}

float LibraryScreen::cellSize(int index) {
    return index >= 0 && index < static_cast<int>(tabWidths_.size())
               ? tabWidths_[static_cast<std::size_t>(index)]
               : CategoryListItem::kHeight;
}

void LibraryScreen::buildView(int kind, engine::Node& view) {
    (void)kind;
    CategoryListItem& item = buildCategoryListItem(view);
    engine::Ref<LibraryScreen> self(this);
    item.OnListItemClicked = [self](int index) {
        if (self)
            self->onCategorySelected(index);
    };
}

void LibraryScreen::showCell(engine::Node& view, int index) {
    auto* item = view.getComponent<CategoryListItem>();
    if (!item || index < 0 || index >= cellCount())
        return;
    const CategoryTab& tab = activeCategoryListItems[static_cast<std::size_t>(index)];
    item->SetData(tab.name, tab.Index, tab.DataIndex);
    // The highlight is set on every call, so a view that showed the selected tab before loses it
    // when it gets another index.
    item->SetSelected(index == activeCategoryIndex_);
}

// --- Selection ------------------------------------------------------------------------------

void LibraryScreen::selectTab(int position) {
    // Moves the selection and redraws the visible tabs, but leaves the gallery alone; callers that
    // need new pictures also run buildLibraryList().
    if (position < 0 || position >= cellCount())
        return;
    activeCategoryIndex_ = position;
    if (categoryList)
        categoryList->refreshVisibleCells();
}

void LibraryScreen::onCategorySelected(int position) {
    if (position == activeCategoryIndex_)
        return;
    if (position < 0 || position >= cellCount()) {
        engine::log::warning(engine::str("[LibraryScreen] There is no tab at ", position));
        return;
    }
    // The selection has to move first, because buildLibraryList() picks its entries by
    // activeCategoryIndex_.
    selectTab(position);
    revealTab(position);
    buildLibraryList();
    if (NavigationMemoryPort* memory = PortSlot<NavigationMemoryPort>::get())
        memory->ShowCategory(position);
}

// A tab picked half hidden at an edge slides fully into view, with its left
// neighbour peeking in so the bar still reads as scrollable.
void LibraryScreen::revealTab(int position) {
    if (!categoryList)
        return;
    auto* bar = categoryList->node().getComponent<engine::ui::UiRect>();
    engine::Node* view = categoryList->viewOf(position);
    auto* tab = view ? view->getComponent<engine::ui::UiRect>() : nullptr;
    if (bar && tab) {
        // Bar and tab have their own local spaces, so their edges are compared in screen space,
        // with half a unit of slack for rounding. A tab without a view skips this test and is
        // scrolled to.
        const float barLeft = bar->localToScreen(bar->rect().min()).x;
        const float barRight = bar->localToScreen(bar->rect().max()).x;
        const float tabLeft = tab->localToScreen(tab->rect().min()).x;
        const float tabRight = tab->localToScreen(tab->rect().max()).x;
        if (tabLeft >= barLeft - 0.5f && tabRight <= barRight + 0.5f)
            return;
    }
    // Picking tab 4 scrolls to tab 3; tab 0 has no left neighbour, so the index stops at 0.
    categoryList->scrollToIndex(std::max(position - 1, 0));
}

void LibraryScreen::buildLibraryList() {
    GameManager* game = gameManager();
    if (!game || !galleryScroller)
        return;
    // The catalogue can have shrunk since the tabs were built. "All" plus one tab per category
    // makes the category count the highest possible position, so with three categories position 4
    // is refused.
    if (activeCategoryIndex_ > static_cast<int>(game->JsonCategories().size()) ||
        activeCategoryIndex_ >= cellCount())
        return;
    const CategoryTab& tab =
        activeCategoryListItems[static_cast<std::size_t>(activeCategoryIndex_)];
    std::vector<JsonLevelDataRef> entries =
        tab.DataIndex == 0 ? game->GetAllJsonCategoryData()
                           : game->GetJsonCategoryData(static_cast<std::size_t>(tab.DataIndex - 1));
    // Shifted by one from DataIndex: "All" passes 1 and the first catalogue category passes 2.
    showEntries(std::move(entries), static_cast<CategoryID>(tab.DataIndex + 1));
}

// The tab's entries, narrowed to what matches the search while there is one.
void LibraryScreen::showEntries(std::vector<JsonLevelDataRef> entries, CategoryID categoryID) {
    if (!query_.empty()) {
        // Indexing happens once per tab, not per keystroke: typing "c" and then "ca" on one tab
        // indexes at the first letter only. Later calls drop the entries passed in and use the
        // index, which is why Initialize() resets indexedTab_.
        if (indexedTab_ != activeCategoryIndex_) {
            search_.index(std::move(entries));
            indexedTab_ = activeCategoryIndex_;
        }
        entries = search_.find(query_);
    }
    // A tab that is empty without a search does not bring up the note.
    const bool nothing = !query_.empty() && entries.empty();
    if (emptyState) {
        // Also runs without a search, so clearing the field hides the note again.
        emptyState->setActive(nothing);
        if (nothing && emptyTitle)
            emptyTitle->setText("No pictures match \u201C" + query_ + "\u201D");
    }
    // Used without a null check because buildLibraryList(), the only caller, has already made it.
    galleryScroller->Show(std::move(entries), categoryID, activeCategoryIndex_, 0.0f);
}

void LibraryScreen::onSearchChanged(const std::string& query) {
    if (query == query_)
        return;
    query_ = query;
    buildLibraryList();
}

void LibraryScreen::Show(bool firstTime) {
    if (galleryPromotionScroller)
        galleryPromotionScroller->Show();
    // A running search goes through buildLibraryList() instead, so that reopening the library
    // keeps its filter.
    if (GameManager* game = gameManager(); game && galleryScroller && query_.empty())
        galleryScroller->Show(game->GetAllJsonCategoryData(), CategoryID::All, 0, 0.0f);
    else if (!query_.empty())
        buildLibraryList();
    if (firstTime && CategoryScroller)
        CategoryScroller->resetPosition();
    // Position 0 needs no further work, as the step above has already dealt with "All"; a later
    // tab replaces those pictures with its own.
    if (activeCategoryIndex_ >= 1 && activeCategoryIndex_ < cellCount()) {
        selectTab(activeCategoryIndex_);
        buildLibraryList();
    }
}

void LibraryScreen::SetActiveCategoryIndex(int index) {
    // Position 0 is refused because it is already the selection after a build. The gallery follows
    // at the next Show().
    if (index < 1 || index >= cellCount())
        return;
    selectTab(index);
}

void LibraryScreen::OnButtonSettings() {
    if (PopupManager::Exists())
        PopupManager::Instance()->Show(popup_ids::kSettings);
    else
        engine::log::warning("[LibraryScreen] There is no popup manager for the settings");
}

void LibraryScreen::OnButtonAddPicture() {
    if (PopupManager::Exists())
        PopupManager::Instance()->showWithData(popup_ids::kImportPicture, {}, {});
    else
        engine::log::warning("[LibraryScreen] There is no popup manager for the import");
}

void LibraryScreen::OnStoryNewBannerSelected(const std::string& name) {
    engine::log::info("OnStoryNewBannerSelected " + name);
    // Compares the displayed names exactly; if two tabs share a name, the leftmost wins.
    const auto tab = std::find_if(activeCategoryListItems.begin(), activeCategoryListItems.end(),
                                  [&](const CategoryTab& t) { return t.name == name; });
    if (tab == activeCategoryListItems.end())
        return;
    const int position = static_cast<int>(tab - activeCategoryListItems.begin());
    // Does nothing if the tab is already selected, yet the scroll below still brings it into view.
    onCategorySelected(position);
    // The tab's left edge to the bar's left edge (as far as the bar scrolls).
    if (categoryList)
        categoryList->scrollToIndex(position);
}

}  // namespace huebook
