/*
 * Runs the account client through its launch and its logins against a local service, with no
 * network. The fixture writes the title data to disk, then puts the client on a kept node and
 * gives it the service. Each test starts the launch and steps the engine until the client is
 * active, since answers arrive during steps and not inside the calls. The tests then look at the
 * login status, the line address, the stored catalogue and the log.
 */
#include "game/tesmar_playfab.h"

#include <gtest/gtest.h>

#include "engine/core/files.h"
#include "engine/core/log_capture.h"
#include "game_scene.h"
#include "model/json_save_file.h"
#include "services/local_account_service.h"

namespace {
namespace fs = std::filesystem;
using namespace huebook;
using services::LocalAccountService;

// The account client on a kept object, talking to the embedded service.
class TesmarPlayfabTest : public ::testing::Test {
protected:
    TesmarPlayfabTest()
        : root_(prepare()),
          engine_({.dataFolder = root_ / "data", .assetsFolder = root_ / "assets"}) {
        engine::Node& node = engine_.createNode("TesmarApp");
        node.keepAcrossReloads();
        client_ = &node.addComponent<TesmarPlayfab>();
        auto service = std::make_unique<LocalAccountService>(engine_);
        // Taken before the move, because the client owns the service afterwards; the tests use it
        // to make an operation fail and to read the title id.
        service_ = service.get();
        client_->setService(std::move(service));
    }
    ~TesmarPlayfabTest() override { fs::remove_all(root_); }

    // Static, because it runs in the initialiser list before the engine exists, and the engine is
    // given the folders made here.
    static fs::path prepare() {
        fs::path root = test::freshFolder("playfab");
        // Each value is itself JSON written as a string, hence the escaped quotes: it has to be
        // parsed a second time to reach the category or the base address.
        engine::files::writeTextAtomically(
            root / "assets" / "Service" / "TitleData.json",
            R"({"artwork_categories":"{\"Data\":[{\"category\":\"Animals\",\"name\":\"cat\",\"dateInt\":\"20260101\"}]}",
                "line_public_url":"{\"baseUrl\":\"https://lines.example/\"}"})");
        return root;
    }
    void stepUntilActive() {
        // Stops after 20 steps without failing, so a test that needs an active client has to check
        // IsActive itself.
        for (int i = 0; i < 20 && !client_->IsActive(); ++i)
            engine_.step();
    }

    // The folder must stay declared above the engine, whose description is built from it.
    fs::path root_;
    engine::Engine engine_;
    TesmarPlayfab* client_ = nullptr;
    LocalAccountService* service_ = nullptr;
};

TEST_F(TesmarPlayfabTest, LaunchLogsInWithTheDeviceRefreshesTheCatalogueAndBecomesActive) {
    client_->StartPlayfab();
    // Checked before any step: the login has begun but has not been answered.
    EXPECT_EQ(client_->CurrentLoginStatus(), LoginStatus::LoggingIn);
    EXPECT_FALSE(client_->IsActive());
    stepUntilActive();
    ASSERT_TRUE(client_->IsActive());
    EXPECT_EQ(client_->CurrentLoginStatus(), LoginStatus::LoggedInWithDevice);
    EXPECT_FALSE(client_->IsCloudSaveAvailable()) << "a device login never opens the cloud save";
    EXPECT_EQ(service_->titleId(), "huebook");
    EXPECT_EQ(client_->lineBaseUrl(), "https://lines.example/");
    // Read back through the save file and not from the client, which shows that the launch stored
    // the catalogue.
    auto catalogue = JsonSaveFile::LoadCatergory();
    ASSERT_EQ(catalogue.categories.size(), 1u);
    EXPECT_EQ(catalogue.categories[0].levels[0]->name, "cat");
    EXPECT_EQ(TesmarPlayfab::deviceUniqueIdentifier(), TesmarPlayfab::deviceUniqueIdentifier());
}

TEST_F(TesmarPlayfabTest, ALineAddressIntoTheFileSystemIsRefused) {
    // Replaces the fixture's title data before the launch asks for it. There is no catalogue in
    // it, and the client must still become active.
    ASSERT_TRUE(engine::files::writeTextAtomically(
        root_ / "assets" / "Service" / "TitleData.json",
        R"({"line_public_url":"{\"baseUrl\":\"file:///etc/passwd#\"}"})"));
    engine::log::Capture log;
    client_->StartPlayfab();
    stepUntilActive();
    ASSERT_TRUE(client_->IsActive());
    EXPECT_FALSE(client_->lineBaseUrl());
    EXPECT_TRUE(log.contains("Refused the line image address \"file:///etc/passwd#\""));
}

TEST_F(TesmarPlayfabTest, FailedDeviceLoginStillEndsTheLaunchAndKeepsTheStoredCatalogue) {
    service_->setFailing(LocalAccountService::Operation::LoginWithAndroidDeviceID);
    engine::log::Capture log;
    client_->StartPlayfab();
    stepUntilActive();
    EXPECT_TRUE(client_->IsActive());
    EXPECT_EQ(client_->CurrentLoginStatus(), LoginStatus::NotLoggedIn);
    EXPECT_TRUE(log.contains("PlayFab login with device ID failed: "));
    // With the login failed, no catalogue file may appear, so a stored one would not be
    // overwritten.
    EXPECT_FALSE(fs::exists(JsonSaveFile::folder() / JsonSaveFile::kCategoryFileName));
}

TEST_F(TesmarPlayfabTest, AccountLoginOpensTheCloudSaveAndAFailedOneRestoresTheStatus) {
    client_->StartPlayfab();
    stepUntilActive();
    // Starts after the launch, so it holds only what the account logins write.
    engine::log::Capture log;
    // The empty token makes this login fail, and the status must go back to the device login that
    // was there before.
    client_->LoginPlayFabWithGoogle("");
    engine_.step(2);
    EXPECT_EQ(client_->CurrentLoginStatus(), LoginStatus::LoggedInWithDevice);
    EXPECT_TRUE(log.contains("PlayFab login with Google failed: "));

    client_->LoginPlayFabWithFacebook("token-1");
    engine_.step(2);
    EXPECT_TRUE(client_->IsCloudSaveAvailable());
    EXPECT_EQ(GameCore::CloudSaveClient::registered(), client_);
    EXPECT_FALSE(log.contains("token-1")) << "tokens are never logged";
}

}  // namespace
