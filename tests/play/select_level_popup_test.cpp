/*
 * Drives the select-level popup as a player would, in a real engine with a temporary data folder,
 * and checks its buttons, preview, closing and answers. The shared fixture writes the pictures,
 * builds the scene and saved progress, and pushes a menu state under the popup. Tests then open
 * the popup, either through the game manager's LevelSelected or by calling Show with their own
 * callback, and step frames by hand. Nothing moves between steps, so what is checked straight
 * after opening is the state before a load from disk can complete. Pixels are read back from the
 * preview's two textures.
 */
#include "play/select_level_popup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/node.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/pressable.h"
#include "engine/ui/text_graphic.h"
#include "engine/ui/ui_rect.h"
#include "framework/save_manager.h"
#include "game/currency_manager.h"
#include "game/game_event_manager.h"
#include "game/game_manager.h"
#include "model/gzip.h"
#include "model/level_data.h"
#include "model/level_file.h"
#include "model/load_manager.h"
#include "picture_image_fixture.h"
#include "play/picture_area.h"
#include "play/picture_lookup.h"

namespace playtest {
namespace {

using engine::gfx::Rgba8;
using huebook::SelectLevelPopup;

// Remembers what the popup asks of the main screen.
class RecordingScreens : public huebook::ScreensPort {
public:
    void Show(const std::string&) override {}
    void Back() override {}
    void initializeScreens() override {}
    void showMenuWait(bool show) override { menuWaits.push_back(show); }
    void releaseMenusForPlay() override {}
    void showPopup(const std::string&, std::any,
                   std::function<void(bool, std::vector<std::any>)>) override {}
    // The arguments of showMenuWait in call order, so a test can check both how often it was
    // called and with what.
    std::vector<bool> menuWaits;
};

// The picture of the renderer tests (A, B red; C white; D, E1, E2 blue) as
// three pictures the game knows: "progress" (A and D coloured), "finished"
// (all six) and "locked" (250 coins, never played). Each can be loaded from
// the data folder; the popup is built by the game manager from the prefab,
// over a bottom state standing in for the main menu, on a 1080 x 1920 screen.
class SelectLevelPopupTest : public uitest::UiGlTest {
protected:
    // The order matters: files first, then the engine that reads them, then the port and the
    // prefab, then the scene, and last the saved progress and the levels. A fatal assertion here
    // keeps the test body from running.
    void SetUp() override {
        UiGlTest::SetUp();
        if (HasFatalFailure())
            return;
        // The process id keeps test processes running side by side out of each other's folders.
        // What an earlier run with the same id left is removed first.
        folder_ = std::filesystem::temp_directory_path() /
                  ("huebook-select-level-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        // One picture is serialised once and written under three names, so the levels differ in
        // their saved progress and lock, not in their content.
        huebook::BinaryWriter writer;
        testPicture().Serialize(writer);
        for (const char* name : {"progress", "finished", "locked"}) {
            ASSERT_TRUE(
                engine::files::writeAtomically(folder_ / "pictures" / (std::string(name) + ".txt"),
                                               huebook::gzipBytes(writer.bytes())));
        }

        // The engine held so far is destroyed before the next is constructed. Assigning directly
        // would build the new one first and have both alive for a moment.
        engine.reset();
        engine = std::make_unique<engine::Engine>(
            engine::EngineDesc{.dataFolder = folder_, .assetsFolder = HUEBOOK_TEST_ASSETS});
        engine->setScreen({1080, 1920});
        // The port holds a plain pointer to the fixture's own member, so TearDown has to clear it
        // before the fixture is gone.
        huebook::PortSlot<huebook::ScreensPort>::set(&screens);
        engine->resources().registerPrefab("Menu/MenuPopupSelectedLevel",
                                           huebook::buildSelectLevelPopup);
        engine->buildDeferred(engine->sceneRoot(), [this](engine::Node& root) {
            root.createChild("router").addComponent<engine::ui::PointerRouter>();
            root.createChild("SaveManager").addComponent<GameCore::SaveManager>();
            root.createChild("LoadManager").addComponent<huebook::LoadManager>();
            root.createChild("GameEventManager").addComponent<huebook::GameEventManager>();
            root.createChild("CurrencyManager").addComponent<huebook::CurrencyManager>();
            root.createChild("GameManager").addComponent<huebook::GameManager>();
            root.createChild("StateMachine").addComponent<huebook::StateMachine>();
            menu = &root.createChild("Menu").addComponent<huebook::IState>();
        });
        // The menu goes on the stack before any popup opens, so it is the state that must be
        // current again once the popup has closed.
        huebook::StateMachine::Instance()->PushState(*menu, false);
        engine->step();
        popup = SelectLevelPopup::Instance();
        ASSERT_NE(popup, nullptr);
        ASSERT_EQ(huebook::PortSlot<huebook::LevelPopupPort>::get(), popup);

        // The region numbers are positions in the picture: 0 is A and 3 is D, and 0 to 5 covers
        // all six. "locked" has no entry, which stands for a picture without progress.
        game().LoadSaveData(true, GameCore::SaveData::parse(R"({"levels": [
            {"key": "progress", "data": {"colored_regions": [0, 3], "is_completed": false}},
            {"key": "finished", "data": {"colored_regions": [0, 1, 2, 3, 4, 5],
                                         "is_completed": true}}]})"));
        // Both vectors are filled in the order of this list, so index 2 below is "locked". The
        // records are kept here for the length of the test.
        for (const char* name : {"progress", "finished", "locked"}) {
            records_.push_back(
                std::make_shared<huebook::JsonLevelData>(huebook::JsonLevelData{.name = name}));
            levels_.push_back(huebook::LevelData::attach(records_.back()));
        }
        levels_[2]->locked = true;
        levels_[2]->coinsToUnlock = 250;
        // Forgets the calls made while the scene was being built, so a test sees just those it
        // causes itself.
        screens.menuWaits.clear();
    }
    // The port is cleared while the recorder still exists, and the shared picture set is released
    // before the base fixture tears down. The folder goes last because it is the engine's data
    // folder.
    void TearDown() override {
        huebook::PortSlot<huebook::ScreensPort>::clear(&screens);
        huebook::PictureImage::releaseSharedSet();
        UiGlTest::TearDown();
        std::filesystem::remove_all(folder_);
    }

    huebook::GameManager& game() { return *huebook::GameManager::Instance(); }
    // The reference points into levels_, which does not change after SetUp. An unknown name
    // throws, so a typing error in a table fails the test instead of passing a null level on.
    const std::shared_ptr<huebook::LevelData>& level(const std::string& name) {
        for (const auto& level : levels_) {
            if (level->Id() == name)
                return level;
        }
        throw std::runtime_error("no level " + name);
    }
    // Puts the picture's file in memory, as if it had been loaded before.
    void loadNow(huebook::LevelData& level) {
        // With file data attached, showing the level needs no load, so IsLoading() is false at
        // once. The tests that skip the spinner rely on this.
        auto file = std::make_unique<huebook::LevelFileData>();
        file->PictureData = testPicture();
        level.setLevelFileData(std::move(file));
    }
    // No main loop runs in the tests, so each step has to be followed by the input's endFrame
    // here.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine->step();
            engine->input().endFrame();
        }
    }
    // Steps frames until the condition holds; parsing runs on a worker thread.
    template <class Condition>
    void stepUntil(Condition condition) {
        // Gives up after 2000 rounds, at least two seconds of sleeping, without reporting it.
        // Callers therefore check the condition again afterwards.
        for (int i = 0; i < 2000 && !condition(); ++i) {
            frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    engine::Node& button(const std::string& name) {
        engine::Node* found = find(popup->node(), name);
        if (!found)
            throw std::runtime_error("no button " + name);
        return *found;
    }
    // Searches depth first, the node itself before its children, and returns the first match in
    // child order. Of two nodes with the same name the later one is not reached. Returns null when
    // there is none.
    static engine::Node* find(engine::Node& node, const std::string& name) {
        if (node.name() == name)
            return &node;
        for (std::size_t i = 0; i < node.childCount(); ++i) {
            if (engine::Node* found = find(node.child(i), name))
                return found;
        }
        return nullptr;
    }
    // A finger taps the middle of the element.
    void tap(engine::Node& node) {
        // Press and release fall in separate frames, so each is seen by a step of its own. The
        // assertion leaves just this helper: without a rect the failure is recorded, but the
        // calling test runs on.
        auto* rect = node.getComponent<engine::ui::UiRect>();
        ASSERT_NE(rect, nullptr);
        const engine::ui::Vec2 at = rect->localToScreen(rect->rect().center());
        engine->input().pointerDown(1, at.x, at.y);
        frames(1);
        engine->input().pointerUp(1, at.x, at.y);
        frames(1);
    }
    // What the player sees at a picture pixel: the line layer over the colour layer.
    Rgba8 shownAt(Box box) {
        // Needs a built preview, as the image is null until a picture has loaded.
        huebook::PictureImage* image = popup->pictureCreator->getPictureImage();
        const engine::gfx::Bitmap colour = image->colorImage->mainTexture()->readPixels();
        const engine::gfx::Bitmap line = image->lineImage->mainTexture()->readPixels();
        // Boxes are in coordinates of a picture 2048 wide, while the texture may be a whole
        // multiple of that. At a width of 4096 the factor is 2, and a box centre at 100 is read at
        // 200.
        const int factor = colour.width / 2048;
        const int x = (box.x0 + box.x1) / 2 * factor, y = (box.y0 + box.y1) / 2 * factor;
        const Rgba8 c = colour.at(x, y), l = line.at(x, y);
        // Blends with integers, where adding 127 rounds to the nearest value. A black line of
        // alpha 64 over 200 gives (0 + 200 * 191 + 127) / 255 = 150, where plain truncation would
        // give 149.
        auto over = [&](int under, int top) {
            return static_cast<std::uint8_t>((top * l.a + under * (255 - l.a) + 127) / 255);
        };
        return {over(c.r, l.r), over(c.g, l.g), over(c.b, l.b), 255};
    }

    std::filesystem::path folder_;
    RecordingScreens screens;
    // Both pointers are borrowed from components in the engine's scene and must not be used once
    // it is gone.
    huebook::IState* menu = nullptr;
    SelectLevelPopup* popup = nullptr;
    std::vector<huebook::JsonLevelDataRef> records_;
    std::vector<std::shared_ptr<huebook::LevelData>> levels_;
};

// The four flags follow the order in which the test checks the buttons, so the rows of the table
// read as continue, restart, delete, unlock.
struct ButtonsCase {
    const char* level;
    bool continueShown, restartShown, deleteShown, unlockShown;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Without it a failing case would be printed as raw bytes.
void PrintTo(const ButtonsCase& c, std::ostream* os) {
    *os << c.level;
}

class SelectLevelPopupButtonsTest : public SelectLevelPopupTest,
                                    public ::testing::WithParamInterface<ButtonsCase> {};

// No frame is stepped: the popup must be open, on top of the state stack and showing the right
// buttons as soon as the call returns. Checking the hierarchy also catches a button that is active
// itself under an inactive parent.
TEST_P(SelectLevelPopupButtonsTest, PickedPictureShowsTheButtonsOfItsState) {
    const ButtonsCase& c = GetParam();
    game().LevelSelected(level(c.level));
    ASSERT_TRUE(popup->isOpen());
    EXPECT_EQ(huebook::StateMachine::Instance()->CurrentState(), popup);
    EXPECT_EQ(popup->continueButton->node().isActiveInHierarchy(), c.continueShown);
    EXPECT_EQ(popup->restartButton->node().isActiveInHierarchy(), c.restartShown);
    EXPECT_EQ(popup->deleteButton->node().isActiveInHierarchy(), c.deleteShown);
    EXPECT_EQ(popup->unlockButton->node().isActiveInHierarchy(), c.unlockShown);
    if (c.unlockShown) {
        EXPECT_EQ(popup->unlockAmountText->text(), "250");
    }
}

// A finished picture has nothing to continue but can be restarted or deleted, and a locked one
// offers just the unlock, priced at the 250 coins set in SetUp.
INSTANTIATE_TEST_SUITE_P(Table, SelectLevelPopupButtonsTest,
                         ::testing::Values(ButtonsCase{"locked", false, false, false, true},
                                           ButtonsCase{"finished", false, true, true, false},
                                           ButtonsCase{"progress", true, true, true, false}));

TEST_F(SelectLevelPopupTest, PictureAlreadyInMemoryShowsItsSavedColouringOnTheFirstFrame) {
    loadNow(*level("progress"));
    game().LevelSelected(level("progress"));
    EXPECT_FALSE(popup->IsLoading());
    EXPECT_FALSE(popup->loadingIndicator->isActiveInHierarchy());
    EXPECT_TRUE(popup->continueButton->isInteractable());
    frames(1);
    // A and D were coloured; B and E1 were not. The flags stay as they were.
    EXPECT_TRUE(uitest::near(shownAt(kA), {kRed.r, kRed.g, kRed.b, 255}));
    EXPECT_TRUE(uitest::near(shownAt(kD), {kBlue.r, kBlue.g, kBlue.b, 255}));
    // White areas get a wider tolerance than coloured ones, so a small tint does not count as
    // coloured.
    EXPECT_TRUE(uitest::near(shownAt(kB), huebook::ColorWhite, 30));
    EXPECT_TRUE(uitest::near(shownAt(kE1), huebook::ColorWhite, 30));
    for (huebook::Region* region : level("progress")->LevelFileData()->PictureData.AllRegions)
        EXPECT_FALSE(region->IsColored);
}

TEST_F(SelectLevelPopupTest, PictureOnDiskLoadsBehindTheSpinnerAndThenShowsItsColouring) {
    game().LevelSelected(level("finished"));
    EXPECT_TRUE(popup->IsLoading());
    EXPECT_TRUE(popup->loadingIndicator->isActiveInHierarchy());
    EXPECT_FALSE(popup->restartButton->isInteractable());
    stepUntil([&] { return !popup->IsLoading(); });
    // Checked again because stepUntil may have run out of rounds.
    ASSERT_FALSE(popup->IsLoading());
    EXPECT_FALSE(popup->loadingIndicator->isActiveInHierarchy());
    EXPECT_TRUE(popup->restartButton->isInteractable());
    frames(1);
    // C is left out because its own colour is white, so coloured and uncoloured look the same
    // there.
    for (Box box : {kA, kB, kD, kE1})
        EXPECT_FALSE(uitest::near(shownAt(box), huebook::ColorWhite, 30));
}

// The file is removed after SetUp wrote it, so the level is known but its load must fail. A
// failure still has to end the loading state, or the spinner would stay and the buttons would
// remain disabled.
TEST_F(SelectLevelPopupTest, FailedLoadLeavesThePreviewEmptyAndTheButtonsUsable) {
    std::filesystem::remove(folder_ / "pictures" / "progress.txt");
    game().LevelSelected(level("progress"));
    stepUntil([&] { return !popup->IsLoading(); });
    ASSERT_FALSE(popup->IsLoading());
    EXPECT_TRUE(popup->isOpen());
    EXPECT_FALSE(popup->loadingIndicator->isActiveInHierarchy());
    EXPECT_EQ(popup->pictureCreator->getPictureImage(), nullptr);
    EXPECT_TRUE(popup->continueButton->isInteractable());
}

// One way of closing the popup; the test expects the same result from each.
struct CloseCase {
    const char* what;
    std::function<void(SelectLevelPopup&)> close;
};
void PrintTo(const CloseCase& c, std::ostream* os) {
    *os << c.what;
}

class SelectLevelPopupCloseTest : public SelectLevelPopupTest,
                                  public ::testing::WithParamInterface<CloseCase> {};

// No frame has been stepped when the popup closes, so the load is still pending. The state, the
// single showMenuWait(false) and the load manager's empty list are checked at once.
TEST_P(SelectLevelPopupCloseTest,
       ClosingWhileTheLoadIsPendingCancelsItAndALateCompletionBuildsNothing) {
    game().LevelSelected(level("progress"));
    ASSERT_TRUE(popup->IsLoading());
    GetParam().close(*popup);
    EXPECT_FALSE(popup->IsLoading());
    EXPECT_FALSE(popup->isOpen());
    EXPECT_EQ(huebook::StateMachine::Instance()->CurrentState(), menu);
    EXPECT_EQ(screens.menuWaits, std::vector<bool>{false});
    EXPECT_EQ(huebook::LoadManager::Instance()->activeCount(), 0u);
    // Gives a late completion and the hide animation time to run. The level must still have no
    // file data, and the popup's own node must be inactive by then.
    frames(60);
    EXPECT_EQ(level("progress")->LevelFileData(), nullptr);
    EXPECT_EQ(popup->pictureCreator->getPictureImage(), nullptr);
    EXPECT_FALSE(popup->popup->node().isActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(
    Table, SelectLevelPopupCloseTest,
    ::testing::Values(
        CloseCase{"cancelled", [](SelectLevelPopup& p) { p.Hide(true); }},
        CloseCase{"back key",
                  [](SelectLevelPopup&) { huebook::StateMachine::Instance()->PopState(); }},
        CloseCase{"with an action", [](SelectLevelPopup& p) { p.HideWithAction("continue"); }}));

// An empty answer means that the button closes the popup without calling back.
struct AnswerCase {
    const char* level;
    const char* button;
    std::optional<std::string> answer;
};
void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << c.button;
}

class SelectLevelPopupAnswerTest : public SelectLevelPopupTest,
                                   public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(SelectLevelPopupAnswerTest, TappedButtonAnswersItsActionOnce) {
    const AnswerCase& c = GetParam();
    loadNow(*level(c.level));
    std::vector<std::string> answers;
    // Show is called directly so that the answer reaches the test's callback and not the game
    // manager. The name is turned into a string because comparing two char pointers would compare
    // addresses.
    popup->Show(level(c.level), std::string(c.level) == "locked",
                [&](const std::string& answer) { answers.push_back(answer); });
    frames(30);  // the zoom has settled
    ASSERT_EQ(popup->popup->state(), huebook::Popup::State::Shown);
    engine::Node& pressed = button(c.button);
    // The second tap and the HideWithAction after it both try to answer again. For "Restart" the
    // list must be just "restart", and for "Close" it must stay empty even though "continue" is
    // asked for afterwards.
    tap(pressed);
    tap(pressed);
    popup->HideWithAction("continue");
    EXPECT_EQ(answers, c.answer ? std::vector<std::string>{*c.answer} : std::vector<std::string>{});
    EXPECT_FALSE(popup->isOpen());
    EXPECT_EQ(huebook::StateMachine::Instance()->CurrentState(), menu);
}

INSTANTIATE_TEST_SUITE_P(Table, SelectLevelPopupAnswerTest,
                         ::testing::Values(AnswerCase{"progress", "Continue", "continue"},
                                           AnswerCase{"progress", "Restart", "restart"},
                                           AnswerCase{"finished", "Delete", "delete"},
                                           AnswerCase{"locked", "Unlock", "unlock"},
                                           AnswerCase{"progress", "Close", std::nullopt}));

// Closing with an action while the load is pending drops the answer and cancels the load, so a
// game cannot be started from a picture that is not there yet.
TEST_F(SelectLevelPopupTest, ActionTakenBeforeThePictureLoadedAnswersNothing) {
    std::vector<std::string> answers;
    popup->Show(level("progress"), false,
                [&](const std::string& answer) { answers.push_back(answer); });
    ASSERT_TRUE(popup->IsLoading());
    popup->HideWithAction("restart");
    EXPECT_TRUE(answers.empty());
    EXPECT_FALSE(popup->IsLoading());
}

// Goes through the game manager, so the popup's answer has its real effect: the saved regions 0
// and 3 are cleared and the level becomes the active one.
TEST_F(SelectLevelPopupTest, RestartFromThePopupClearsTheProgressAndStartsThePicture) {
    loadNow(*level("progress"));
    game().LevelSelected(level("progress"));
    frames(30);
    tap(button("Restart"));
    EXPECT_TRUE(level("progress")->LevelSaveData()->coloredRegions.empty());
    EXPECT_FALSE(game().IsLevelPlaying("progress"));
    EXPECT_EQ(game().ActiveLevelData(), level("progress"));
    // The popup's hide comes first; starting the level shows the wait again.
    EXPECT_EQ(screens.menuWaits, (std::vector<bool>{false, true}));
}

// The first list holds an int where the level belongs; the second has the right types but a null
// level. Both must be refused before the state stack is touched.
TEST_F(SelectLevelPopupTest, BadDataOpensNothing) {
    EXPECT_FALSE(popup->Show({std::any(42)}, nullptr));
    EXPECT_FALSE(
        popup->Show({std::any(std::shared_ptr<huebook::LevelData>()), std::any(false)}, nullptr));
    EXPECT_FALSE(popup->isOpen());
    EXPECT_EQ(huebook::StateMachine::Instance()->CurrentState(), menu);
}

}  // namespace
}  // namespace playtest
