// The cloud save across two machines, end to end: huebook-server runs on
// 127.0.0.1; the game on one data folder plays part of a picture, signs up
// with an email account and uploads; the game on a second, fresh data folder
// signs in with the same account and downloads, and after its restart has the
// same colouring, balances and achievements. It plays on and saves, and the
// first folder, signed in again, is offered the newer cloud save, takes it and
// after its restart has the second's colouring.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app_driver.h"
#include "engine/core/node.h"
#include "engine/ui/pressable.h"
#include "engine/ui/ui_rect.h"
#include "framework/save_manager.h"
#include "game/currency_manager.h"
#include "game/game_manager.h"
#include "game/popup_ids.h"
#include "game/tesmar_playfab.h"
#include "menus/popups/cloud_load_popups.h"
#include "menus/popups/cloud_save_popup.h"
#include "menus/rewards/daily_reward_popup.h"
#include "model/level_data.h"
#include "play/color_list.h"
#include "play/game_screen.h"
#include "play/select_level_popup.h"
#include "screens/popup_manager.h"
#include "screens/state_machine.h"

namespace {
namespace fs = std::filesystem;
using huebook::GameManager;
using huebook::GameScreen;
using huebook::Region;
using huebook::TesmarPlayfab;

constexpr const char* kPicture = "geranium_ganson";
constexpr const char* kEmail = "ada@example.org";
constexpr const char* kPassword = "correct horse battery";

// huebook-server as a child process on a port of its own, killed at the end.
class ServerProcess {
public:
    explicit ServerProcess(const fs::path& dataDir) {
        int out[2];
        if (pipe(out) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            execl(HUEBOOK_SERVER_PROGRAM, HUEBOOK_SERVER_PROGRAM, "--port", "0", "--data-dir",
                  dataDir.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        std::string line;
        char c;
        while (read(out[0], &c, 1) == 1 && c != '\n')
            line.push_back(c);
        close(out[0]);
        if (auto at = line.find("http://"); at != std::string::npos)
            url_ = line.substr(at);
    }
    ~ServerProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& url() const { return url_; }

private:
    pid_t pid_ = -1;
    std::string url_;
};

class CloudSaveFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "huebook-cloud-XXXXXX").string();
        serverData_ = ::mkdtemp(pattern.data());
        server_ = std::make_unique<ServerProcess>(serverData_);
        ASSERT_FALSE(server_->url().empty()) << "huebook-server did not start";
        ASSERT_TRUE(first.openWindow()) << first.whyNot();
    }
    void TearDown() override {
        first.stop();
        second.stop();
        server_.reset();
        fs::remove_all(serverData_);
    }

    bool start(apptest::AppDriver& app, bool withPicture) {
        std::vector<const char*> args{"huebook", "--account-server", server_->url().c_str()};
        if (withPicture) {
            args.push_back("--picture");
            args.push_back(kPicture);
        }
        if (!app.start("phone", args))
            return false;
        return app.frameUntil([] {
            return TesmarPlayfab::Instance() && TesmarPlayfab::Instance()->IsActive() &&
                   GameManager::Exists();
        });
    }
    // Signs in (or up) through the cloud menu's form, as a player does, and closes the menu.
    bool signIn(apptest::AppDriver& app, bool registering) {
        huebook::PopupManager::Instance()->Show(huebook::popup_ids::kCloudSave);
        auto* menu = huebook::CloudSavePopup::Instance();
        if (!menu || app.play("wait-frames 20\ntap @MenuPopupCloudSave/Card/Body/Email\n") != "")
            return false;
        app.engine().input().typeText(kEmail);
        app.engine().step();
        app.engine().input().pressKey(engine::Key::Tab);
        app.engine().step();
        app.engine().input().typeText(kPassword);
        app.engine().step();
        const std::string button = registering ? "Create" : "SignIn";
        if (app.play(apptest::AppDriver::shot(std::string("cloud-form-") + button) +
                     "tap @MenuPopupCloudSave/Card/Buttons/" + button + "\n") != "")
            return false;
        if (!app.frameUntil([&] { return menu->uploadButton->isActiveInHierarchy(); }))
            return false;
        const bool available = TesmarPlayfab::Instance()->IsCloudSaveAvailable();
        // The sign-in's version check may put the newer-save prompt over the menu.
        if (app.play("wait-frames 20\n" + apptest::AppDriver::shot("cloud-signed-in")) != "")
            return false;
        if (huebook::StateMachine::Instance()->CurrentState() == menu)
            app.play("tap @MenuPopupCloudSave/Card/Header/Close\nwait-frames 20\n");
        return available;
    }
    // Runs a cloud call of the save manager to its answer.
    bool cloud(apptest::AppDriver& app, bool upload) {
        bool answered = false, ok = false;
        auto done = [&](bool result) {
            answered = true;
            ok = result;
        };
        if (upload)
            GameCore::SaveManager::Instance()->SaveToServer(done);
        else
            GameCore::SaveManager::Instance()->LoadFromServer(done);
        return app.frameUntil([&] { return answered; }) && ok;
    }
    // Colours `count` more regions of the selected colour by tapping their numbers.
    void colour(apptest::AppDriver& app, int count) {
        ASSERT_TRUE(app.frameUntil([&] { return app.playing(); })) << "the picture never opened";
        const std::string script = app.colourRegionsScript(count);
        ASSERT_FALSE(script.empty()) << "no colour has " << count << " regions to aim at";
        ASSERT_EQ(app.play(script), "");
    }
    // The picture opened by --picture on a folder that has played it comes up on its
    // preview (maybe under the day's gift, which is claimed first); continue it.
    void continuePicture(apptest::AppDriver& app) {
        for (int attempt = 0; attempt < 5 && !app.playing(); ++attempt) {
            ASSERT_TRUE(app.frameUntil([&] {
                return giftShown() || continueButton() || app.playing();
            })) << "neither the gift nor the preview came";
            ASSERT_EQ(app.play("wait-frames 60\n"), "");  // aimed once it stands still
            if (giftShown()) {
                ASSERT_EQ(
                    app.play("tap @MenuPopupDailyReward/Card/Buttons/Claim\nwait-frames 40\n"), "");
            } else if (const engine::ui::UiRect* button = continueButton()) {
                ASSERT_EQ(app.play(apptest::AppDriver::tap(apptest::AppDriver::centreOf(*button)) +
                                   "wait-frames 90\n"),
                          "");
                app.frameUntil([&] { return app.playing(); });
            }
        }
        ASSERT_TRUE(app.playing()) << "the picture did not open";
    }
    static bool giftShown() {
        auto* gift = huebook::DailyRewardPopup::Instance();
        return gift && gift->node().isActiveInHierarchy();
    }
    static const engine::ui::UiRect* continueButton() {
        auto* preview = huebook::SelectLevelPopup::Instance();
        if (!preview || !preview->continueButton || preview->IsLoading() ||
            !preview->continueButton->node().isActiveInHierarchy())
            return nullptr;
        return preview->continueButton->node().getComponent<engine::ui::UiRect>();
    }
    static int coloured() {
        int count = 0;
        for (const Region* region :
             GameManager::Instance()->ActiveLevelData()->LevelFileData()->PictureData.AllRegions)
            count += region->IsColored ? 1 : 0;
        return count;
    }
    static nlohmann::json saved(apptest::AppDriver& app, const std::string& saveId) {
        // A file not written yet reads as an empty object.
        std::ifstream in(app.folder() / "SaveFiles" / (saveId + ".json"));
        nlohmann::json file = nlohmann::json::parse(in, nullptr, false);
        return file.is_object() ? file : nlohmann::json::object();
    }
    static bool promptShown(apptest::AppDriver&) {
        auto* prompt = huebook::CloudLoadPromptPopup::Instance();
        return prompt && prompt->node().isActiveInHierarchy();
    }

    fs::path serverData_;
    std::unique_ptr<ServerProcess> server_;
    apptest::AppDriver first{"cloud-first"};
    apptest::AppDriver second{"cloud-second"};
};

TEST_F(CloudSaveFlowTest, ProgressMovesToASecondMachineAndTheFirstIsOfferedTheNewerSave) {
    // The first machine plays part of a picture, signs up and uploads.
    ASSERT_TRUE(start(first, true));
    colour(first, 3);
    ASSERT_EQ(coloured(), 3);
    const int coins = huebook::CurrencyManager::Instance()->GetAmount("coins");
    ASSERT_TRUE(signIn(first, true));
    GameCore::SaveManager::Instance()->Save();
    ASSERT_TRUE(cloud(first, true));
    const nlohmann::json uploadedLevels = saved(first, "game_manager")["levels"];
    const nlohmann::json uploadedBalances = saved(first, "currency_manager")["amounts"];
    const nlohmann::json uploadedAchievements = saved(first, "achievement_manager");
    first.stop();

    // A fresh folder signs in with the same account and downloads.
    ASSERT_TRUE(start(second, false));
    EXPECT_NE(saved(second, "game_manager")["levels"], uploadedLevels);
    ASSERT_TRUE(signIn(second, false));
    ASSERT_TRUE(cloud(second, false));
    second.stop();  // the downloaded files wait for this restart
    EXPECT_EQ(saved(second, "game_manager")["levels"], uploadedLevels);
    EXPECT_EQ(saved(second, "currency_manager")["amounts"], uploadedBalances);
    EXPECT_EQ(saved(second, "achievement_manager"), uploadedAchievements);

    // After the restart the picture, the balances and the achievements are the first's:
    // the picture opens on its preview, which offers to continue it.
    ASSERT_TRUE(start(second, true));
    continuePicture(second);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(coloured(), 3);
    EXPECT_EQ(huebook::CurrencyManager::Instance()->GetAmount("coins"), coins);
    EXPECT_EQ(saved(second, "achievement_manager"), uploadedAchievements);

    // It plays on and saves; its save is now the cloud's newest.
    colour(second, 2);
    EXPECT_EQ(coloured(), 5);
    ASSERT_TRUE(signIn(second, false));
    GameCore::SaveManager::Instance()->Save();
    ASSERT_TRUE(cloud(second, true));
    second.stop();

    // The first machine, signed in again, is offered the newer cloud save.
    ASSERT_TRUE(start(first, false));
    EXPECT_FALSE(promptShown(first));
    ASSERT_TRUE(signIn(first, false));  // its version check opens the prompt
    ASSERT_TRUE(first.frameUntil([&] { return promptShown(first); }))
        << "the newer-save prompt did not open";

    // The player takes the cloud's: confirmed, downloaded, and the game ends to restart.
    ASSERT_EQ(first.play("wait-frames 20\n" + apptest::AppDriver::shot("cloud-prompt") +
                         "tap @MenuPopupCloudLoadPrompt/Card/Buttons/Load\nwait-frames 20\n" +
                         apptest::AppDriver::shot("cloud-confirm") +
                         "tap @MenuPopupCloudLoadConfirm/Card/Buttons/Yes\n"),
              "");
    auto* confirm = huebook::CloudLoadConfirmPopup::Instance();
    ASSERT_TRUE(confirm);
    ASSERT_TRUE(first.frameUntil([&] { return confirm->okButton->isActiveInHierarchy(); }));
    ASSERT_EQ(first.play("wait-frames 10\n" + apptest::AppDriver::shot("cloud-loaded") +
                         "tap @MenuPopupCloudLoadConfirm/Card/Buttons/OK\n"),
              "");
    EXPECT_TRUE(first.engine().isQuitRequested());
    first.stop();

    // The first machine starts with the second's progress.
    ASSERT_TRUE(start(first, true));
    continuePicture(first);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(coloured(), 5);
}

}  // namespace
