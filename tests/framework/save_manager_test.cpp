/*
 * Runs the save manager in a small scene with one saveable, on a temporary data folder and an
 * account service that lives in the same process. Tests change the saveable's number, save, and
 * read the outcome from the files, the log, the cache and the service's list of calls. The service
 * answers on a later engine step, so cloud tests step between a call and its check. The local
 * version sits in the preferences, the server's grows by one with each upload, and comparing them
 * decides between uploading and offering the cloud save. Scenes are dropped with saving switched
 * off, so one case does not write into the next.
 */
#include "framework/save_manager.h"

#include <gtest/gtest.h>
#include <stdlib.h>  // mkdtemp
#include <unistd.h>  // seteuid

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/json.h"
#include "engine/core/log_capture.h"
#include "framework/cloud_save_client.h"
#include "framework/saveable_manager.h"
#include "services/local_account_service.h"

namespace {
namespace fs = std::filesystem;
using engine::Engine;
using engine::Node;
using GameCore::SaveData;
using GameCore::SaveManager;
using huebook::services::LocalAccountService;
using Op = LocalAccountService::Operation;

// A fresh folder, removed when the test ends (after the engine is gone).
struct TempFolder {
    TempFolder() {
        // mkdtemp fills in the X's in place, hence the local string that it may write to.
        std::string pattern = (fs::temp_directory_path() / "huebook-saves-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~TempFolder() { fs::remove_all(path); }
    fs::path path;
};

// A saveable manager as the game's managers are written.
class Progress : public GameCore::SaveableManager<Progress> {
public:
    int coins = 0;
    // Tells a loaded 0 apart from the 0 a manager starts with when there is no usable save.
    bool existed = false;

    std::string SaveId() const override { return "progress"; }
    SaveData Save() override { return {{"coins", coins}}; }
    void LoadSaveData(bool exists, const SaveData& saveData) override {
        existed = exists;
        coins = exists ? engine::json::get<int>(saveData, "coins", 0) : 0;
    }

protected:
    // The base class goes first. InitSave then loads what was saved, so the fields above are set
    // by the time the scene is up.
    void onCreate() override {
        SaveableManager::onCreate();
        InitSave();
    }
};

// A saveable that is not a component, registered while it lives.
class PlainSaveable : public GameCore::ISaveable {
public:
    // Registration comes last, when the id and the function are in place. The function may throw
    // or return something other than a dictionary, which lets tests play a failing saveable.
    PlainSaveable(SaveManager& manager, std::string id, std::function<SaveData()> make)
        : manager_(&manager), id_(std::move(id)), make_(std::move(make)) {
        manager.Register(*this);
    }
    // A test may end after the manager has gone. The reference then gives null, and there is
    // nothing left to unregister from.
    ~PlainSaveable() override {
        if (SaveManager* manager = manager_.get())
            manager->Unregister(*this);
    }
    std::string SaveId() const override { return id_; }
    bool ShouldSave() const override { return shouldSave_; }
    void ShouldSave(bool value) override { shouldSave_ = value; }
    SaveData Save() override { return make_(); }

private:
    engine::Ref<SaveManager> manager_;
    std::string id_;
    std::function<SaveData()> make_;
    bool shouldSave_ = true;
};

class FakeCloudClient : public GameCore::CloudSaveClient {
public:
    // Login and availability are separate here: a player can be signed in to the service while the
    // cloud stays off, as after a device login.
    explicit FakeCloudClient(LocalAccountService& service) : service_(service) {
        registerClient(*this);
    }
    bool IsCloudSaveAvailable() const override { return available; }
    huebook::services::AccountService& accountService() override {
        ++serviceUses;
        return service_;
    }
    void showCloudLoadPrompt(int serverVersion) override { prompts.push_back(serverVersion); }

    bool available = false;
    std::vector<int> prompts;
    int serviceUses = 0;  // every call the save manager makes through this client

private:
    LocalAccountService& service_;
};

void buildScene(Node& root, float saveInterval) {
    // The manager comes before the saveable, which calls InitSave during its own creation.
    root.createChild("SaveManager").addComponent<SaveManager>().saveInterval = saveInterval;
    root.createChild("Progress").addComponent<Progress>();
}

// The default text is not valid JSON, so a missing file cannot be mistaken for one the manager
// wrote.
std::string readOr(const fs::path& path, const char* missing = "<none>") {
    return engine::files::readText(path).value_or(missing);
}

class SaveManagerTest : public ::testing::Test {
protected:
    SaveManagerTest() {
        // The interval is read when the scene is built, not now, so loadScene can set it just
        // before loading, and a reload uses the same one.
        engine_.registerScene("main", [this](Node& root) { buildScene(root, saveInterval_); });
    }

    // Removes the scene's objects without saving.
    void dropScene() {
        // Set before anything is destroyed, since a manager and its saveables write their files on
        // the way out.
        if (SaveManager::Exists())
            SaveManager::Instance()->SkipSaving = true;
        // Counting up by index relies on the children keeping their places until the step below
        // removes them.
        for (std::size_t i = 0; i < engine_.sceneRoot().childCount(); ++i)
            engine_.sceneRoot().child(i).destroy();
        engine_.step();
    }
    // Loads the scene afresh; the scene before it is dropped without saving.
    SaveManager& loadScene(float saveInterval = 0.0f) {
        // The old scene goes before the interval changes and the new one loads, so the reference
        // returned belongs to the new manager.
        dropScene();
        saveInterval_ = saveInterval;
        engine_.loadSceneNow("main");
        return *SaveManager::Instance();
    }
    fs::path saveFile(const std::string& id) const {
        return temp_.path / "data" / "SaveFiles" / (id + ".json");
    }
    void put(const std::string& id, const std::string& text) {
        fs::create_directories(saveFile(id).parent_path());
        std::ofstream(saveFile(id)) << text;
    }
    // Signs a new player in with an account; the cloud save becomes available.
    void logInWithAccount(const std::string& token = "token") {
        // The token tells players apart: a new one starts with an empty cloud save at version 0.
        service_.LoginWithFacebook({.AccessToken = token}, {}, {});
        engine_.step();
        ASSERT_TRUE(service_.IsClientLoggedIn());
        cloud_.available = true;
    }
    void putOnServer(const std::map<std::string, std::string>& records) {
        // Each call raises the player's server version by one, whatever the records hold.
        service_.UpdateUserData({.Data = records}, {}, {});
        engine_.step();
    }
    void setLocalVersion(int version) {
        // A negative version removes the key, so that reading it back gives -1, the mark of a
        // device that has not synced.
        if (version < 0)
            engine_.preferences().deleteKey(SaveManager::SaveDataVersionKey);
        else
            engine_.preferences().setInt(SaveManager::SaveDataVersionKey, version);
    }
    int localVersion() { return engine_.preferences().getInt(SaveManager::SaveDataVersionKey, -1); }
    // Looks at the calls since the last clearCalls, so clear them first to judge a single action.
    bool called(Op operation) const {
        const auto& calls = service_.calls();
        return std::any_of(calls.begin(), calls.end(),
                           [&](const auto& call) { return call.operation == operation; });
    }

    // The order matters on the way out: the cloud client, the service and the engine go in turn,
    // and the folder is removed after them.
    TempFolder temp_;
    Engine engine_{{.dataFolder = temp_.path / "data", .assetsFolder = temp_.path / "assets"}};
    LocalAccountService service_{engine_};
    FakeCloudClient cloud_{service_};
    float saveInterval_ = 0.0f;
};

TEST_F(SaveManagerTest, RegisteringTheSameSaveableTwiceKeepsOneEntryAndWarnsOnce) {
    SaveManager& manager = loadScene();
    ASSERT_EQ(manager.Saveables().size(), 1u) << "the scene's manager registered on creation";
    engine::log::Capture log;
    PlainSaveable plain(manager, "plain", [] { return SaveData::object(); });
    // The constructor above already registered it without a warning, so the single warning counted
    // below comes from this call.
    manager.Register(plain);
    EXPECT_EQ(std::count(manager.Saveables().begin(), manager.Saveables().end(), &plain), 1);
    EXPECT_EQ(log.count("[SaveManager] The ISaveable plain has already been registed"), 1);
}

TEST_F(SaveManagerTest, SavesByTimeOnlyWithAPositiveIntervalAndAlwaysWhenPaused) {
    const auto start = std::chrono::system_clock::time_point(std::chrono::hours(480000));
    for (float interval : {0.0f, 10.0f}) {
        engine_.clock().setUtcNow(start);
        loadScene(interval);
        engine_.step();  // the first frame starts the period
        // With the folder gone, a file found later must come from a new write.
        fs::remove_all(saveFile("progress").parent_path());
        Progress::Instance()->coins = 5;

        // Nine seconds is short of the ten-second period and eleven is past it. The five hours
        // that follow show that an interval of 0 does not mean a very long one.
        engine_.clock().setUtcNow(start + std::chrono::seconds(9));
        engine_.step();
        EXPECT_FALSE(fs::exists(saveFile("progress"))) << interval;
        engine_.clock().setUtcNow(start + std::chrono::seconds(11));
        engine_.step();
        engine_.clock().setUtcNow(start + std::chrono::hours(5));
        engine_.step();
        EXPECT_EQ(fs::exists(saveFile("progress")), interval > 0) << interval;

        fs::remove_all(saveFile("progress").parent_path());
        // Coming back from a pause writes nothing; going into one writes whatever the interval is.
        engine_.notifyPause(false);
        EXPECT_FALSE(fs::exists(saveFile("progress"))) << interval;
        engine_.notifyPause(true);
        EXPECT_EQ(readOr(saveFile("progress")), R"({"coins":5})") << interval;
    }
}

TEST_F(SaveManagerTest, SaveOneWritesThatSaveableAloneAndOnlyWhenItShouldSave) {
    SaveManager& manager = loadScene();
    int n = 1;
    PlainSaveable chosen(manager, "chosen", [&] { return SaveData{{"n", n}}; });
    PlainSaveable other(manager, "other", [] { return SaveData{{"n", 9}}; });
    EXPECT_TRUE(manager.SaveOne(chosen));
    EXPECT_EQ(readOr(saveFile("chosen")), R"({"n":1})");
    EXPECT_FALSE(fs::exists(saveFile("other")));
    EXPECT_EQ(manager.savedDataCache().at("chosen"), R"({"n":1})");
    // The function reads n by reference, so a write now would give {"n":2}. The old text in the
    // file proves that nothing was written.
    n = 2;
    chosen.ShouldSave(false);
    EXPECT_FALSE(manager.SaveOne(chosen));
    EXPECT_EQ(readOr(saveFile("chosen")), R"({"n":1})");
}

TEST_F(SaveManagerTest, ASaveableThatFailsIsLoggedAndTheOthersAreStillWritten) {
    SaveManager& manager = loadScene();
    // An earlier save on disk, which the failing saveable must not damage or empty.
    put("broken", R"({"kept":true})");
    auto ok = [] { return SaveData{{"n", 1}}; };
    PlainSaveable first(manager, "first", ok);
    // Stands between two working saveables, so "last" is reached only if saving goes on past the
    // error.
    PlainSaveable broken(manager, "broken",
                         []() -> SaveData { throw std::runtime_error("disk on fire"); });
    // Valid JSON but an array, while a save has to be a dictionary.
    PlainSaveable notADictionary(manager, "list", [] { return SaveData::array({1}); });
    PlainSaveable last(manager, "last", ok);
    PlainSaveable notSaved(manager, "not_saved", ok);
    notSaved.ShouldSave(false);

    engine::log::Capture log;
    manager.Save();
    EXPECT_TRUE(log.contains("Failed to save 'broken': disk on fire"));
    EXPECT_TRUE(log.contains("Failed to save 'list': "));
    EXPECT_EQ(readOr(saveFile("first")), R"({"n":1})");
    EXPECT_EQ(readOr(saveFile("last")), R"({"n":1})");
    EXPECT_EQ(readOr(saveFile("broken")), R"({"kept":true})");
    EXPECT_FALSE(fs::exists(saveFile("list")));
    EXPECT_FALSE(fs::exists(saveFile("not_saved")));
    // The cache is what gets uploaded, so a failed save must not enter it.
    EXPECT_EQ(manager.savedDataCache().count("broken"), 0u);
    EXPECT_EQ(manager.savedDataCache().at("last"), R"({"n":1})");
}

TEST_F(SaveManagerTest, AFileThatCannotBeWrittenIsToldOnceAndTriedAgainUntilItIsWritten) {
    const auto start = std::chrono::system_clock::time_point(std::chrono::hours(480000));
    engine_.clock().setUtcNow(start);
    SaveManager& manager = loadScene();
    engine_.step();
    manager.Save();  // a write that works: nothing is waiting to be told
    int told = 0;
    // The listener confirms with writeFailureTold. The next two failures are logged but do not
    // call it again.
    GameCore::Callback<> listener([&] {
        ++told;
        SaveManager::writeFailureTold();
    });
    SaveManager::OnWriteFailed.add(listener);
    // No folder can be made where a file stands: as a full or read-only disk, for root too.
    const fs::path folder = saveFile("progress").parent_path();
    // Puts a plain file where the folder belongs, so creating the folder and the save file in it
    // both fail.
    auto block = [&] {
        fs::remove_all(folder);
        std::ofstream(folder) << "in the way";
    };
    block();
    Progress::Instance()->coins = 7;

    engine::log::Capture log;
    manager.Save();
    manager.Save();
    EXPECT_FALSE(manager.SaveOne(*Progress::Instance()));
    EXPECT_EQ(told, 1) << "once, however often it fails";
    EXPECT_EQ(log.count("[SaveManager] Failed to save 'progress'"), 3) << "each failure logged";
    EXPECT_TRUE(manager.writesFailing());

    // Without any automatic period it keeps trying, and what waited is written.
    engine_.clock().setUtcNow(start + std::chrono::seconds(6));
    engine_.step();
    EXPECT_EQ(log.count("[SaveManager] Failed to save 'progress'"), 4);
    fs::remove(folder);
    // The way is free and six more seconds have passed, so the next retry succeeds without a call
    // to Save.
    engine_.clock().setUtcNow(start + std::chrono::seconds(12));
    engine_.step();
    EXPECT_EQ(readOr(saveFile("progress")), R"({"coins":7})");
    EXPECT_FALSE(manager.writesFailing());

    // Once writing worked again, a new failure is told again.
    block();
    manager.Save();
    EXPECT_EQ(told, 2);
    // The signal belongs to the class and outlives this test, while the listener is a local
    // variable, so it has to be taken out here.
    SaveManager::OnWriteFailed.remove(listener);
    fs::remove(folder);
    manager.Save();
}

TEST_F(SaveManagerTest, EveryCorruptFileIsSetAsideBesideTheEarlierOnesAndStartsFromDefaults) {
    // A dictionary cut short, an array, an empty file and a bare string: two of them are valid
    // JSON, yet none is a usable save.
    const char* texts[] = {R"({"coins":)", "[1,2]", "", "\"just text\""};
    const char* asides[] = {".corrupt", ".corrupt.1", ".corrupt.2", ".corrupt.3"};
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        const char* text = texts[i];
        // The scene of the round before is gone before the broken file is planted.
        dropScene();
        put("progress", text);
        engine::log::Capture log;
        SaveManager& manager = loadScene();
        EXPECT_FALSE(Progress::Instance()->existed) << text;
        EXPECT_TRUE(log.contains("is corrupt")) << text;
        EXPECT_TRUE(log.contains(engine::str("kept as ", saveFile("progress").string(), asides[i])))
            << text;
        // In the third round this checks .corrupt, .corrupt.1 and .corrupt.2, so a new broken file
        // must not replace an older one.
        for (std::size_t earlier = 0; earlier <= i; ++earlier)
            EXPECT_EQ(readOr(fs::path(saveFile("progress")) += asides[earlier]), texts[earlier]);
        // Broken text must not be remembered, or it could be uploaded.
        EXPECT_TRUE(manager.savedDataCache().empty());
        manager.Save();
        EXPECT_EQ(readOr(saveFile("progress")), R"({"coins":0})");
    }
}

// Runs `body` while `file` is there but cannot be opened: its mode is 000, and a
// root process, which may open anything, runs the body as the user "nobody".
template <class Body>
void whileUnreadable(const fs::path& file, Body body) {
    // The mode changes while the process still has its own rights; the other user could not do it.
    fs::permissions(file, fs::perms::none);
    const bool root = ::geteuid() == 0;
    ASSERT_TRUE(!root || ::seteuid(65534) == 0);
    body();
    // Back to root before the mode is restored, because "nobody" does not own the file. The change
    // concerns the effective user alone, which is why it can be undone.
    ASSERT_TRUE(!root || ::seteuid(0) == 0);
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(SaveManagerTest, AFileThatCannotBeReadIsLeftAsItIsAndNothingWritesOverItThatRun) {
    for (bool folder : {true, false}) {
        SCOPED_TRACE(folder ? "a folder in its place" : "no permission to read it");
        logInWithAccount(folder ? "folder" : "permission");
        // Gives the download below something it could write, so a refusal is not just an empty
        // cloud.
        putOnServer({{"progress", R"({"coins":99})"}});
        dropScene();
        fs::remove_all(saveFile("progress").parent_path());
        if (folder)
            fs::create_directories(saveFile("progress") / "inside");
        else
            put("progress", R"({"coins":12})");
        engine::log::Capture log;
        SaveManager* manager = nullptr;
        whileUnreadable(folder ? saveFile("progress") / "inside" : saveFile("progress"),
                        [&] { manager = &loadScene(); });
        // An assertion that fails inside whileUnreadable leaves that function alone, so a body
        // that did not run shows up as a null pointer here.
        ASSERT_TRUE(manager);
        EXPECT_FALSE(Progress::Instance()->existed);
        EXPECT_TRUE(log.contains("[SaveManager] Could not read the save file "));
        // Unreadable is not the same as broken: the content may be fine, so the file is not set
        // aside.
        EXPECT_FALSE(log.contains("corrupt"));

        // From here a save, a pause and a download each try to replace the file, and neither 5 nor
        // 99 may reach it.
        Progress::Instance()->coins = 5;
        manager->Save();
        engine_.notifyPause(true);
        std::optional<bool> downloaded;
        manager->LoadFromServer([&](bool ok) { downloaded = ok; });
        engine_.step(3);
        EXPECT_EQ(downloaded, false);
        EXPECT_TRUE(log.contains("could not be read, so it is not replaced"));
        // Leaving the file alone is a decision, not a failed write, so it must not be logged as
        // one.
        EXPECT_FALSE(log.contains("Failed to save 'progress'"));
        for (const auto& entry : fs::directory_iterator(saveFile("progress").parent_path()))
            EXPECT_EQ(entry.path(), saveFile("progress")) << "nothing set aside beside it";
        if (folder) {
            EXPECT_TRUE(fs::is_directory(saveFile("progress")));
            continue;
        }
        EXPECT_EQ(readOr(saveFile("progress")), R"({"coins":12})");
        // Readable again, the next scene takes the coins the player had.
        SaveManager& next = loadScene();
        EXPECT_EQ(Progress::Instance()->coins, 12);
        // The ban ended with the manager that could not read the file; after a good read, saving
        // works again.
        Progress::Instance()->coins = 13;
        next.Save();
        EXPECT_EQ(readOr(saveFile("progress")), R"({"coins":13})");
    }
}

TEST_F(SaveManagerTest, ManagersReadWhatTheSceneBeforeThemSaved) {
    loadScene();
    engine_.step();
    Progress::Instance()->coins = 7;
    // The test does not call Save: the old scene writes the 7 as it goes, before the new managers
    // read it.
    engine_.reloadScene();
    engine_.step();
    EXPECT_TRUE(Progress::Instance()->existed);
    EXPECT_EQ(Progress::Instance()->coins, 7);
    // Loading fills the cache as well, so a scene that has not saved yet still has something to
    // upload.
    EXPECT_EQ(SaveManager::Instance()->savedDataCache().at("progress"), R"({"coins":7})");
}

TEST_F(SaveManagerTest, ASaveableDestroyedBeforeTheSaveManagerWritesItsFileOnTheWayOut) {
    SaveManager& manager = loadScene();
    Progress::Instance()->coins = 8;
    Progress::Instance()->node().destroy();
    engine_.step();
    EXPECT_EQ(readOr(saveFile("progress")), R"({"coins":8})");
    EXPECT_TRUE(manager.Saveables().empty());
    // The list is empty by now, so this save must not reach for the destroyed saveable.
    manager.Save();
}

TEST(SaveManager, ProgressSurvivesAnEngineRestart) {
    TempFolder temp;
    const engine::EngineDesc desc{.dataFolder = temp.path / "data", .assetsFolder = temp.path};
    {
        Engine engine(desc);
        engine.registerScene("main", [](Node& root) { buildScene(root, 0.0f); });
        engine.loadSceneNow("main");
        engine.step();
        // Nothing saves by hand; closing the engine at the end of this block has to write the 42.
        Progress::Instance()->coins = 42;
    }
    Engine engine(desc);
    engine.registerScene("main", [](Node& root) { buildScene(root, 0.0f); });
    engine.loadSceneNow("main");
    EXPECT_EQ(Progress::Instance()->coins, 42);
    EXPECT_EQ(SaveManager::Instance()->GetSaveFilePath("progress"),
              temp.path / "data" / "SaveFiles" / "progress.json");
}

TEST(SaveManager, WithoutADataFolderNothingIsWrittenEvenOnTheWayOut) {
    TempFolder temp;
    const fs::path before = fs::current_path();
    // A path built from an empty data folder would be relative, so the working folder is moved to
    // where a stray "SaveFiles" can be found.
    fs::current_path(temp.path);
    {
        Engine engine(engine::EngineDesc{.assetsFolder = temp.path});
        engine.registerScene("main", [](Node& root) { buildScene(root, 0.0f); });
        engine.loadSceneNow("main");
        engine.step();
        Progress::Instance()->coins = 3;
        // Tries the write of a saveable on its way out; the end of the block then tries the
        // closing engine.
        Progress::Instance()->node().destroy();
        engine.step();
    }
    // The working folder belongs to the whole process, so it is put back before the temporary
    // folder is deleted.
    fs::current_path(before);
    EXPECT_FALSE(fs::exists(temp.path / "SaveFiles"));
}

TEST_F(SaveManagerTest, ASaveUploadsOnlyWhenTheLocalVersionIsNotBehindAndTheCheckOffersTheCloud) {
    struct Case {
        int local;  // -1: never synced on this device
        int server;
        bool uploads;
    };
    // The versions decide: 2 or 3 against 2 uploads and ends at 3, while 1 against 2 does not. A
    // device at -1 is behind even a server at 0, so it is offered the cloud save.
    const Case cases[] = {{2, 2, true}, {3, 2, true}, {1, 2, false}, {-1, 0, false}};
    int player = 0;
    for (const auto& c : cases) {
        // A new player for each case, so the server version starts at 0 and reaches c.server by
        // the puts below.
        logInWithAccount("player-" + std::to_string(++player));
        for (int i = 0; i < c.server; ++i)
            putOnServer({{"other", "x"}});
        setLocalVersion(c.local);
        SaveManager& manager = loadScene();
        service_.clearCalls();
        cloud_.prompts.clear();
        engine::log::Capture log;

        manager.Save();
        // The version check and the upload it leads to are answered on separate frames, hence
        // several steps.
        engine_.step(3);
        EXPECT_TRUE(log.contains(
            engine::str("Save data version from server is ", c.server, " vs local ", c.local)));
        EXPECT_EQ(called(Op::UpdateUserData), c.uploads) << c.local << " vs " << c.server;
        if (c.uploads) {
            EXPECT_TRUE(log.contains(engine::str("Saved to server with version ", c.server + 1)));
            EXPECT_EQ(localVersion(), c.server + 1);
        }

        // After an upload both sides hold the same version, so there is no prompt; otherwise there
        // is one, carrying the server's version.
        manager.CheckCloudSaveVersion();
        engine_.step(2);
        EXPECT_EQ(cloud_.prompts, c.uploads ? std::vector<int>{} : std::vector<int>{c.server})
            << c.local << " vs " << c.server;
    }
}

TEST_F(SaveManagerTest, WithoutAnAccountLoginCloudOperationsOnlyLogAndReportFalse) {
    SaveManager& manager = loadScene();
    manager.Save();  // something to upload
    // The first round has no client registered; the second has one whose player is signed in but
    // whose cloud save is not available.
    for (bool registered : {false, true}) {
        if (registered) {
            GameCore::CloudSaveClient::registerClient(cloud_);
            service_.LoginWithAndroidDeviceID({.AndroidDeviceId = "device"}, {}, {});
            engine_.step();
            cloud_.available = false;  // a device login alone
        } else {
            GameCore::CloudSaveClient::unregisterClient(cloud_);
        }
        service_.clearCalls();
        engine::log::Capture log;
        std::vector<bool> results;
        manager.SaveToServer([&](bool ok) { results.push_back(ok); });
        manager.LoadFromServer([&](bool ok) { results.push_back(ok); });
        manager.CheckCloudSaveVersion();
        manager.Save();
        engine_.step(3);
        // Two results for two callbacks: the refusal must reach the caller once each time, not
        // leave it waiting.
        EXPECT_EQ(results, (std::vector<bool>{false, false}));
        EXPECT_TRUE(log.contains("Player is not logged in, aborted saving to server."));
        EXPECT_FALSE(manager.IsLoadingFromServer());
        EXPECT_TRUE(service_.calls().empty());
        EXPECT_TRUE(cloud_.prompts.empty());
    }
}

TEST_F(SaveManagerTest, AnUploadSendsTheRememberedTextsAndReportsTheOutcome) {
    logInWithAccount();
    SaveManager& manager = loadScene();
    engine::log::Capture log;
    std::optional<bool> empty;
    manager.SaveToServer([&](bool ok) { empty = ok; });
    // Checked without a step: with nothing to send, the refusal comes within the call.
    EXPECT_EQ(empty, false);
    EXPECT_TRUE(log.contains("Saved data cache is empty, aborted saving to server."));

    Progress::Instance()->coins = 4;
    manager.Save();
    // Lets the version check of that save finish. The device has not synced, so it does not
    // upload, and the upload below is the first one.
    engine_.step(2);
    std::optional<bool> uploaded;
    manager.SaveToServer([&](bool ok) { uploaded = ok; });
    EXPECT_TRUE(log.contains("Saving to server..."));
    engine_.step();
    EXPECT_EQ(uploaded, true);
    EXPECT_EQ(localVersion(), 1);
    std::optional<huebook::services::GetUserDataResult> onServer;
    // Asks the service directly, past the manager, to see what really arrived.
    service_.GetUserData({}, [&](const auto& result) { onServer = result; }, {});
    engine_.step();
    ASSERT_TRUE(onServer);
    EXPECT_EQ(onServer->Data.at("progress").Value, R"({"coins":4})");

    service_.setFailing(Op::UpdateUserData);
    std::optional<bool> failed;
    manager.SaveToServer([&](bool ok) { failed = ok; });
    engine_.step();
    EXPECT_EQ(failed, false);
    EXPECT_TRUE(log.contains("Failed to save to server: UpdateUserData failed"));
    EXPECT_EQ(localVersion(), 1);
}

TEST_F(SaveManagerTest, ADownloadReplacesTheFilesAndNothingRewritesThemBeforeTheReload) {
    logInWithAccount();
    putOnServer({{"progress", R"({"coins":99})"}, {"stranger", "{}"}});
    SaveManager& manager = loadScene();
    Progress::Instance()->coins = 3;
    // The device counts as behind the server's version 1, so this save stays local and the 99 in
    // the cloud survives.
    manager.Save();
    engine_.step(2);
    ASSERT_EQ(readOr(saveFile("progress")), R"({"coins":3})");

    engine::log::Capture log;
    std::optional<bool> result;
    manager.LoadFromServer([&](bool ok) { result = ok; });
    EXPECT_TRUE(manager.IsLoadingFromServer());
    engine_.step();
    EXPECT_EQ(result, true);
    EXPECT_TRUE(log.contains("Loaded from server with version 1"));
    // The download asks for registered ids only, which is why "stranger" does not turn up as a
    // file.
    EXPECT_EQ(service_.calls().back().keys, std::vector<std::string>{"progress"});
    EXPECT_FALSE(manager.IsLoadingFromServer());
    // The managers still hold 3, so saving stays off until the reload; otherwise the next save
    // would undo the download.
    EXPECT_TRUE(manager.SkipSaving);
    EXPECT_EQ(localVersion(), 1);
    EXPECT_EQ(readOr(saveFile("progress")), R"({"coins":99})");
    EXPECT_FALSE(fs::exists(saveFile("stranger")));
    EXPECT_EQ(Progress::Instance()->coins, 3) << "the managers wait for the reload";

    // A pause, a save and the closing scene each had a chance to write the 3 back.
    engine_.notifyPause(true);
    manager.Save();
    engine_.reloadScene();
    engine_.step();
    EXPECT_EQ(Progress::Instance()->coins, 99);
}

TEST_F(SaveManagerTest, ABrokenOrFailedDownloadLeavesTheLocalFilesAlone) {
    struct Case {
        const char* name;
        const char* cloudText;
        bool serviceFails;
    };
    const Case cases[] = {{"broken record", "{\"coins\":", false},
                          {"not a dictionary", "[]", false},
                          {"service failure", R"({"coins":99})", true}};
    for (const auto& c : cases) {
        logInWithAccount(c.name);
        putOnServer({{"progress", c.cloudText}});
        SaveManager& manager = loadScene();
        Progress::Instance()->coins = 3;
        manager.Save();
        engine_.step(3);
        // Switched on after the save's own version check has been answered, so the failure hits
        // the download.
        service_.setFailing(Op::GetUserData, c.serviceFails);
        const int versionBefore = localVersion();
        engine::log::Capture log;
        std::optional<bool> result;
        manager.LoadFromServer([&](bool ok) { result = ok; });
        engine_.step();
        EXPECT_EQ(result, false) << c.name;
        EXPECT_TRUE(log.contains("Failed to load save data from server: ")) << c.name;
        EXPECT_FALSE(manager.IsLoadingFromServer());
        // Unlike a finished download, a failed one has to leave saving on, or later progress would
        // be lost.
        EXPECT_FALSE(manager.SkipSaving);
        EXPECT_EQ(readOr(saveFile("progress")), R"({"coins":3})") << c.name;
        EXPECT_EQ(localVersion(), versionBefore) << c.name;
        if (c.serviceFails) {
            manager.Save();
            engine_.step();
            EXPECT_TRUE(log.contains("Failed to check save data version from server: "));
        }
        // The service is shared by the rounds, so the failure must not carry over.
        service_.setFailing(Op::GetUserData, false);
    }
}

TEST_F(SaveManagerTest, TheLastSavesVersionCheckAnsweredAfterTheManagerIsGoneCallsNothingOnIt) {
    logInWithAccount();
    putOnServer({{"progress", R"({"coins":1})"}});
    setLocalVersion(1);  // not behind: a living manager would upload on the answer
    SaveManager& manager = loadScene();
    Progress::Instance()->coins = 6;
    service_.clearCalls();
    engine::log::Capture log;

    // The scene goes: the manager's last save asks for the cloud version, and
    // the service answers on a later frame, when the manager is already freed.
    manager.node().destroy();
    Progress::Instance()->node().destroy();
    engine_.step();
    ASSERT_FALSE(SaveManager::Exists());
    ASSERT_TRUE(called(Op::GetUserData));
    EXPECT_FALSE(log.contains("Save data version from server is"))
        << "the answer must come after the manager is gone";
    // Taken before the answer arrives, so use of the client after this point would show as a
    // higher count.
    const int usesAfterDestroy = cloud_.serviceUses;
    engine_.step(3);

    // Proves that the answer did arrive; without it, the checks below would also pass if nothing
    // had happened at all.
    EXPECT_TRUE(log.contains("Save data version from server is 1 vs local 1"));
    EXPECT_EQ(cloud_.serviceUses, usesAfterDestroy) << "the dead manager went on to upload";
    EXPECT_FALSE(called(Op::UpdateUserData));
    EXPECT_FALSE(log.contains("Saving to server..."));
    EXPECT_EQ(localVersion(), 1);
    EXPECT_EQ(readOr(saveFile("progress")), R"({"coins":6})") << "the local save was written";
}

}  // namespace
