/*
 * Drives the library screen with taps, scrolls, signals and typed text, then compares its tabs,
 * gallery rows, header and search results with what the catalogue should give. Most cases build a
 * small catalogue through the fixture, act on the screen, step a few frames and read the state
 * back. Tabs are addressed by position in the category bar, which differs from the catalogue index
 * once a category has nothing released. The search cases share a second fixture that builds a
 * titled and tagged catalogue in SetUp and types into the search field.
 */
#include "menus/main/library_screen.h"

#include <gtest/gtest.h>

#include "engine/core/log_capture.h"
#include "engine/core/node.h"
#include "engine/ui/list/cell_list.h"
#include "engine/ui/text_field.h"
#include "engine/ui/text_graphic.h"
#include "framework/signal_hub.h"
#include "framework/signals.h"
#include "game/popup_ids.h"
#include "library_fixture.h"
#include "menus/main/category_list_item.h"
#include "menus/main/gallery_scroller.h"
#include "menus/main/header_shift_follower.h"
#include "screens/popup_manager.h"
#include "screens/state_machine.h"
#include "screens/ui_theme.h"

namespace librarytest {
namespace {

using namespace huebook;

// Human (2 released), Nature (none released yet), Flowers (1), Forest Calling (3).
JsonCategoryCollections fourCategories() {
    // Nature is dated 29990101, long after the pinned day in 2024, so it counts as unreleased.
    // That leaves 2 + 1 + 3 = 6 pictures under All and four tabs in total: All, Human, Flowers,
    // Forest Calling.
    return {
        .categories = {category("Human", 2, "human"), category("Nature", 2, "nature", "29990101"),
                       category("Flowers", 1, "flower"), category("Forest Calling", 3, "forest")}};
}

std::vector<std::string> names(const std::vector<JsonLevelDataRef>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries)
        out.push_back(e->name);
    return out;
}

// Gives null when the bar has no view for that position or the view carries no CategoryListItem,
// so a position scrolled out of the bar may have no tab to return.
CategoryListItem* shownTab(engine::ui::CellList& bar, int position) {
    engine::Node* view = bar.viewOf(position);
    return view ? view->getComponent<CategoryListItem>() : nullptr;
}

TEST_F(LibraryTest, TabsAreAllThenEachCategoryWithAReleasedPictureKeepingItsCatalogueIndex) {
    build(fourCategories());
    std::vector<std::tuple<std::string, int, int>> tabs;
    for (const CategoryTab& tab : library->tabs())
        tabs.emplace_back(tab.name, tab.Index, tab.DataIndex);
    // Index counts the tabs on show, while DataIndex is the place in the catalogue plus one, 0
    // being All. Flowers is the third category, so its DataIndex is 3, yet it is tab 2 because
    // Nature has no tab.
    EXPECT_EQ(tabs,
              (std::vector<std::tuple<std::string, int, int>>{
                  {"All", 0, 0}, {"Human", 1, 1}, {"Flowers", 2, 3}, {"Forest Calling", 3, 4}}));
    EXPECT_EQ(library->activeCategoryIndex(), 0);
    CategoryListItem* all = shownTab(*library->categoryList, 0);
    ASSERT_NE(all, nullptr);
    EXPECT_TRUE(all->isSelected());
    EXPECT_EQ(all->categoryName(), "All");
    EXPECT_EQ(gallery->levelDatas().size(), 6u) << "every released picture, none of Nature's";
    EXPECT_EQ(gallery->categoryID(), CategoryID::All);
    for (int position = 0; position < 4; ++position) {
        CategoryListItem* tab = shownTab(*library->categoryList, position);
        ASSERT_NE(tab, nullptr) << position;
        EXPECT_GE(tab->node().getComponent<engine::ui::UiRect>()->size().y,
                  CategoryListItem::kHeight - 0.5f)
            << "every tab is a full touch target";
    }
}

TEST_F(LibraryTest, TappingATabShowsItsCategoryFromTheTopAndRemembersThePosition) {
    build(fourCategories());
    CategoryListItem* flowers = shownTab(*library->categoryList, 2);
    ASSERT_NE(flowers, nullptr);
    tap(flowers->node());

    EXPECT_EQ(library->activeCategoryIndex(), 2);
    EXPECT_EQ(names(gallery->levelDatas()), (std::vector<std::string>{"flower0"}));
    // The ID follows the catalogue and not the bar: Flowers has DataIndex 3 and so ID 4, where its
    // tab position 2 would have given 3.
    EXPECT_EQ(gallery->categoryID(), static_cast<CategoryID>(4)) << "DataIndex + 1";
    EXPECT_EQ(memory.categories, (std::vector<int>{2}));
    EXPECT_TRUE(shownTab(*library->categoryList, 2)->isSelected());
    EXPECT_FALSE(shownTab(*library->categoryList, 0)->isSelected());
    EXPECT_EQ(gallery->list->scrollPosition(), 0.0f);
}

TEST_F(LibraryTest, TappingTheSelectedTabLeavesTheGalleryWhereItWas) {
    // Forty pictures make the gallery long enough to hold a scroll position of 1500, which a short
    // list could not.
    JsonCategoryCollections big{.categories = {category("Human", 40, "human")}};
    build(big);
    library->onCategorySelected(1);
    frames(2);
    gallery->list->setScrollPosition(1500.0f);
    // Emptied after the selection above, so that an entry found later can come only from the tap.
    memory.categories.clear();

    tap(shownTab(*library->categoryList, 1)->node());
    EXPECT_EQ(gallery->list->scrollPosition(), 1500.0f) << "no rebuild, no jump to the top";
    EXPECT_TRUE(memory.categories.empty());

    library->onCategorySelected(0);
    frames(2);
    EXPECT_EQ(gallery->list->scrollPosition(), 0.0f) << "another tab rebuilds from the top";
}

TEST_F(LibraryTest, ARememberedTabIsRestoredOnlyWhenItExists) {
    build(fourCategories());
    struct Case {
        int remembered;
        int expected;
    };
    // Four tabs give positions 0 to 3. The values 4 and -1 lie just outside on either side, and
    // both are expected to fall back to All.
    for (const Case c : {Case{3, 3}, Case{0, 0}, Case{4, 0}, Case{-1, 0}}) {
        // Each case starts from All; otherwise tab 3, left selected by the first case, could carry
        // over into the next.
        library->onCategorySelected(0);
        library->SetActiveCategoryIndex(c.remembered);
        // Show(false) is a return to the screen and not a first show, and it is where the
        // remembered index takes effect.
        library->Show(false);
        frames(1);
        EXPECT_EQ(library->activeCategoryIndex(), c.expected) << c.remembered;
        EXPECT_EQ(gallery->levelDatas().size(), c.expected == 3 ? 3u : 6u) << c.remembered;
    }
}

TEST_F(LibraryTest, AStoryBannerSelectsTheTabOfItsNameAndScrollsItToTheBarsStart) {
    JsonCategoryCollections many = fourCategories();
    // The tab name doubles as the entry prefix, so each added category holds one picture, such as
    // Food0. The extra tabs make the bar wide enough to scroll.
    for (const char* name : {"Animals", "Food", "Green Revolution", "Tomorrow Land"})
        many.categories.push_back(category(name, 1, name));
    build(many);

    GameCore::SignalHub::Emit(GameCore::StoryBannerSignal{"Tomorrow Land"});
    // Ten frames of 0.1 s give the bar a full second to reach its place.
    frames(10);
    const int position = library->activeCategoryIndex();
    ASSERT_LT(position, static_cast<int>(library->tabs().size()));
    EXPECT_EQ(library->tabs()[static_cast<std::size_t>(position)].name, "Tomorrow Land");
    EXPECT_EQ(gallery->levelDatas().size(), 1u);
    engine::ui::CellList& bar = *library->categoryList;
    // A tab near the end cannot reach the bar's start once the content runs out, so the expected
    // position is capped at the furthest scroll. If the cell began at 1400 and the bar could
    // scroll to 900, 900 would be right.
    EXPECT_FLOAT_EQ(bar.scrollPosition(),
                    std::min(bar.positionOfCell(position), bar.maxScrollPosition()));
    EXPECT_GT(bar.scrollPosition(), 0.0f) << "the bar moved to show the tab";

    GameCore::SignalHub::Emit(GameCore::StoryBannerSignal{"Halloween Night"});
    frames(2);
    EXPECT_EQ(library->activeCategoryIndex(), position) << "a name without a tab changes nothing";
}

TEST_F(LibraryTest, TheHeaderCollapsesBeforeTheRowsMoveAndComesBackFirst) {
    build({.categories = {category("Human", 40, "human")}});
    engine::ui::CellList& list = *gallery->list;
    HeaderShiftFollower& follower = *library->CategoryScroller;
    const float range = follower.maximum();
    ASSERT_GT(range, 0.0f);
    // Looks the row up afresh at each call, since the list may replace its views while scrolling.
    // The result is -1 when row 0 has no view.
    auto firstRowTop = [&] {
        engine::Node* row = list.viewOf(0);
        return row ? row->getComponent<engine::ui::UiRect>()->screenPosition().y : -1.0f;
    };
    auto headerY = [&] {
        return follower.node().getComponent<engine::ui::UiRect>()->anchoredPosition().y;
    };
    const float restingRow = firstRowTop();
    ASSERT_EQ(headerY(), 0.0f);

    list.setScrollPosition(range * 0.5f);
    frames(1);
    EXPECT_FLOAT_EQ(headerY(), range * 0.5f) << "the header follows the scroll";
    // Across the first stretch of scrolling the row shifts on screen by the same distance as the
    // header, so the two stay together.
    EXPECT_FLOAT_EQ(firstRowTop() - restingRow, range * 0.5f);
    EXPECT_FALSE(follower.topPanel->isActiveSelf());

    // Scrolling 300 units beyond the header's range shows the cap: the list goes on while the
    // header stops at range.
    list.setScrollPosition(range + 300.0f);
    frames(1);
    EXPECT_FLOAT_EQ(headerY(), range) << "collapsed, capped at its maximum";
    EXPECT_TRUE(follower.topPanel->isActiveSelf()) << "the docked bar gets its backdrop";

    // Coming from the collapsed state, the list now stands 20 units short of the full range, and
    // the header must have come back by those same 20.
    list.setScrollPosition(range - 20.0f);
    frames(1);
    EXPECT_FLOAT_EQ(headerY(), range - 20.0f) << "pulled back at the top, the header returns first";

    library->Show(true);
    frames(1);
    EXPECT_EQ(headerY(), 0.0f) << "a first show puts the header back at rest";
    EXPECT_FALSE(follower.topPanel->isActiveSelf());
}

TEST_F(LibraryTest, ATabCutOffAtTheBarsEdgeSlidesIntoViewWhenPicked) {
    JsonCategoryCollections many = fourCategories();
    for (const char* name : {"Animals", "Food", "Green Revolution", "Tomorrow Land", "Zombie Land"})
        many.categories.push_back(category(name, 1, name));
    build(many);
    engine::ui::CellList& bar = *library->categoryList;
    const auto* box = bar.node().getComponent<engine::ui::UiRect>();
    // Tab and bar edges are compared in screen coordinates, because their own rects are relative
    // to different nodes.
    const float barRight = box->localToScreen(box->rect().max()).x;
    // Returns the tab's two opposite corners on screen. The position must have a view in the bar,
    // as the ones from shownCells do.
    const auto span = [&](int position) {
        const auto* tab = bar.viewOf(position)->getComponent<engine::ui::UiRect>();
        return std::pair{tab->localToScreen(tab->rect().min()),
                         tab->localToScreen(tab->rect().max())};
    };
    // Allows half a unit at either edge, so rounding in the layout does not count as a cut.
    const auto inside = [&](int position) {
        return span(position).first.x >= box->localToScreen(box->rect().min()).x - 0.5f &&
               span(position).second.x <= barRight + 0.5f;
    };
    int cut = -1;
    for (const engine::ui::ShownCell& shown : bar.shownCells()) {
        const auto [low, high] = span(shown.index);
        // At least 60 units of the tab must show, so that a press 30 units in from its left edge
        // lands on the tab and within the bar.
        if (low.x < barRight - 60.0f && high.x > barRight)
            cut = shown.index;
    }
    ASSERT_GT(cut, 0) << "some tab is cut off at the right";
    // A finger on the part that shows.
    const auto [low, high] = span(cut);
    // The finger is driven by hand because tap aims at the middle of the node, which may be past
    // the bar's edge. A tab 300 wide with 70 showing has its middle at 150, well outside.
    engine->input().pointerDown(1, low.x + 30.0f, (low.y + high.y) / 2);
    frames(1, 1.0 / 60.0);
    engine->input().pointerUp(1, low.x + 30.0f, (low.y + high.y) / 2);
    frames(10);
    EXPECT_EQ(library->activeCategoryIndex(), cut);
    EXPECT_TRUE(inside(cut));
}

TEST_F(LibraryTest, TheGearOpensTheSettingsPopup) {
    build(fourCategories());
    // A bare IState stands in for the real popup, so the case depends only on the gear asking for
    // the settings ID and the state machine entering what is registered there.
    engine::Node& popupNode = engine->createNode("Settings");
    auto& settings = popupNode.addComponent<IState>();
    settings.guiMain = &popupNode;
    PopupManager::registerState(popup_ids::kSettings, [&settings] { return &settings; });
    engine::Node* gear = screenNode->findChild("TopBar")->findChild("Settings");
    ASSERT_NE(gear, nullptr);
    EXPECT_GE(gear->getComponent<engine::ui::UiRect>()->size().y, theme::kMinTouch);
    tap(*gear);
    EXPECT_EQ(StateMachine::Instance()->CurrentState(), &settings);
    // The registered callback refers to a component of this test's scene, so it is taken out
    // before that scene goes away and a later test could ask for the same ID.
    PopupManager::unregisterState(popup_ids::kSettings);
}

TEST_F(LibraryTest, ATabWithoutItsCallbackOnlyLogs) {
    build(fourCategories());
    CategoryListItem* tab = shownTab(*library->categoryList, 1);
    ASSERT_NE(tab, nullptr);
    tab->OnListItemClicked = nullptr;
    // Capturing starts before the click, so the message is sure to fall within it.
    engine::log::Capture log;
    tab->onClicked();
    EXPECT_TRUE(log.contains("[ClickableListItem] OnListItemClicked has not been set on object " +
                             tab->node().name()));
    EXPECT_EQ(library->activeCategoryIndex(), 0);
}

}  // namespace
}  // namespace librarytest

namespace librarytest {
namespace {

using namespace huebook;

// Animals: a tiger and a turkey; Food: a crème brûlée and a burger; each titled and tagged.
JsonCategoryCollections titledCategories() {
    // Builds on entry with its default date of 2020, so all four records are released under the
    // pinned clock.
    auto titled = [](const std::string& name, const std::string& category, const std::string& title,
                     std::vector<std::string> tags) {
        JsonLevelDataRef record = entry(name, category);
        record->title = title;
        record->tags = std::move(tags);
        return record;
    };
    return {.categories = {{.displayName = "Animals",
                            .levels = {titled("tiger", "Animals", "Sleeping Tiger", {"stripes"}),
                                       titled("turkey", "Animals", "Turkey", {"bird", "farm"})}},
                           {.displayName = "Food",
                            .levels = {titled("brulee", "Food", "Crème Brûlée", {"dessert"}),
                                       titled("burger", "Food", "Burger", {"lunch"})}}}};
}

// Starts each case with the titled catalogue already on show and the field not yet tapped. A case
// calls type to enter text and shown to read the picture names in gallery order.
class LibrarySearchTest : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        build(titledCategories());
        // The field is looked up by its path in the scene, so this must follow build, and renaming
        // a node along the path breaks it.
        field = &uitest::requireElementAt(*engine, std::string(kSearchPath) + "/Field");
        search = library->searchField;
    }
    // Taps the field and types the text, one frame for each character.
    void type(const std::string& text) {
        tap(*field);
        // Text goes in byte by byte, which suits ASCII; a letter such as é takes two bytes in
        // UTF-8 and would be split over two frames.
        for (char c : text) {
            engine->input().typeText(std::string(1, c));
            frames(1, kGestureFrameSeconds);
        }
    }
    std::vector<std::string> shown() const { return names(gallery->levelDatas()); }

    static constexpr const char* kSearchPath =
        "MenuCanvas/LibraryScreen/Body/HeaderArea/Header/SearchBar";
    engine::Node* field = nullptr;
    engine::ui::TextField* search = nullptr;
};

TEST_F(LibrarySearchTest, TypingNarrowsTheGalleryAsThePlayerTypes) {
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(shown().size(), 4u);
    type("t");
    // A match begins at the start of a word: Sleeping Tiger is found by its second word, while the
    // t inside the tag dessert does not bring in brulee.
    EXPECT_EQ(shown(), (std::vector<std::string>{"tiger", "turkey"})) << "after one letter";
    // The field keeps its text across the second tap, so the search is now for tig, which turkey
    // does not fit.
    type("ig");
    EXPECT_EQ(shown(), (std::vector<std::string>{"tiger"}));
    EXPECT_TRUE(search->isFocused()) << "the field keeps the keyboard while typing";
    EXPECT_FALSE(library->emptyState->isActiveSelf());
}

TEST_F(LibrarySearchTest, NoMatchShowsWhatWasLookedForInPlaceOfTheGalleryAndClearingBringsAllBack) {
    type("spaceship");
    EXPECT_TRUE(shown().empty());
    ASSERT_TRUE(library->emptyState->isActiveInHierarchy());
    EXPECT_EQ(library->emptyTitle->text(), "No pictures match \u201Cspaceship\u201D");

    engine::Node& clear =
        uitest::requireElementAt(*engine, std::string(kSearchPath) + "/Field/Clear");
    ASSERT_TRUE(clear.isActiveInHierarchy()) << "the clear button shows while there is text";
    // No extra frames follow the tap, so the text, the gallery and the empty state must all be
    // back by the time the tap's own frames end.
    tap(clear);
    EXPECT_EQ(search->text(), "");
    EXPECT_EQ(shown().size(), 4u);
    EXPECT_FALSE(library->emptyState->isActiveSelf());
    EXPECT_FALSE(clear.isActiveSelf());
}

TEST_F(LibrarySearchTest, TheSearchStaysWithinTheSelectedTabAndFollowsItWhenItChanges) {
    // Results keep catalogue order, so turkey from Animals comes before the two Food pictures;
    // brulee matches by the second word of its title.
    type("b");
    EXPECT_EQ(shown(), (std::vector<std::string>{"turkey", "brulee", "burger"}))
        << "the turkey's tag bird starts with b too";
    CategoryListItem* food = nullptr;
    // There are three tabs, All, Animals and Food. The tab is found by name, so the case does not
    // rely on its position.
    for (int position = 0; position < 3 && !food; ++position) {
        CategoryListItem* tab = shownTab(*library->categoryList, position);
        if (tab && tab->categoryName() == "Food")
            food = tab;
    }
    ASSERT_NE(food, nullptr);
    tap(food->node());
    // Nothing is retyped: the letter b still applies, and turkey drops out because it belongs to
    // Animals.
    EXPECT_EQ(shown(), (std::vector<std::string>{"brulee", "burger"}));
}

}  // namespace
}  // namespace librarytest
