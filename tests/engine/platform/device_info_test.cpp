/*
 * Checks how the device id is made, kept and recovered, and what applying a device profile sets.
 * Restarts are imitated by building an engine on the same data folder again, so what carries over
 * has to come from storage. Several tests damage or prefill preferences.json between such runs to
 * show that the id does not depend on that file alone.
 */
#include "engine/platform/device_info.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/files.h"

namespace {
namespace fs = std::filesystem;

// Two fresh data folders per test, removed afterwards.
class DeviceInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("huebook-device-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removes what an aborted run may have left, as an old id there would be taken for this
        // run's.
        fs::remove_all(root_);
        fs::create_directories(root_ / "a");
        fs::create_directories(root_ / "b");
    }
    void TearDown() override { fs::remove_all(root_); }

    // The id an engine on the folder reports, as a fresh run would see it.
    static std::string idOfARunOn(const fs::path& folder) {
        // The engine is local and gone on return, so each call starts anew from what the folder
        // holds.
        engine::Engine engine({.dataFolder = folder});
        return engine::applyDeviceProfile(engine, engine::DeviceProfile{}).uniqueId;
    }

    fs::path root_;
};

TEST_F(DeviceInfoTest, UniqueIdIsStableAcrossRestartsAndDiffersPerDataFolder) {
    std::string first = idOfARunOn(root_ / "a");
    EXPECT_EQ(first.size(), 32u);
    // With the length check, this pins the id to 32 lowercase hex digits.
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos) << first;
    EXPECT_EQ(idOfARunOn(root_ / "a"), first);
    EXPECT_EQ(idOfARunOn(root_ / "a"), first);
    EXPECT_NE(idOfARunOn(root_ / "b"), first);
}

TEST_F(DeviceInfoTest, IdIsKeptAtOnceAndAStoredValueThatIsNoIdIsReplaced) {
    engine::Preferences preferences(root_ / "a" / "preferences.json");
    // A stored string of the wrong form must not be passed on as the id.
    preferences.setString(engine::kDeviceIdKey, "not an id");
    std::string id = engine::deviceUniqueId(preferences);
    EXPECT_EQ(id.size(), 32u);
    // Saved without waiting for the engine's save at exit.
    EXPECT_EQ(engine::Preferences(root_ / "a" / "preferences.json").getString(engine::kDeviceIdKey),
              id);
    // The second call has to return the stored id instead of making another.
    EXPECT_EQ(engine::deviceUniqueId(preferences), id);
}

TEST_F(DeviceInfoTest, ACorruptPreferencesFileKeepsTheDeviceId) {
    const std::string first = idOfARunOn(root_ / "a");
    // In turn: an empty file, JSON that breaks off, a number where a string belongs, and a string
    // too short for an id. The last two parse well, so checking the syntax alone would not catch
    // them.
    const char* corruptions[] = {"", "{\"strings\":{\"huebook.deviceUniqueId\":",
                                 R"({"strings":{"huebook.deviceUniqueId":12}})",
                                 R"({"strings":{"huebook.deviceUniqueId":"0000"}})"};
    for (const char* corrupt : corruptions) {
        ASSERT_TRUE(engine::files::writeTextAtomically(root_ / "a" / "preferences.json", corrupt));
        // The file just written holds no usable id, so the old one has to come from somewhere
        // other than the preferences.
        EXPECT_EQ(idOfARunOn(root_ / "a"), first) << corrupt;
        // The preferences hold it again.
        EXPECT_EQ(
            engine::Preferences(root_ / "a" / "preferences.json").getString(engine::kDeviceIdKey),
            first)
            << corrupt;
    }
}

TEST_F(DeviceInfoTest, AnIdKeptOnlyInThePreferencesByAnEarlierRunStaysTheId) {
    const std::string earlier = "0123456789abcdef0123456789abcdef";
    {
        // The block closes these preferences before an engine opens the same file.
        engine::Preferences preferences(root_ / "a" / "preferences.json");
        preferences.setString(engine::kDeviceIdKey, earlier);
        ASSERT_TRUE(preferences.save());
    }
    // This run has to do more than return the id: it must also keep it outside the preferences, or
    // the next check could not hold.
    EXPECT_EQ(idOfARunOn(root_ / "a"), earlier);
    // The id was chosen by hand, so with the preferences unreadable it cannot be worked out again,
    // only read from that other copy.
    ASSERT_TRUE(engine::files::writeTextAtomically(root_ / "a" / "preferences.json", "{"));
    EXPECT_EQ(idOfARunOn(root_ / "a"), earlier);
}

TEST_F(DeviceInfoTest, ApplyingAProfileSetsTheScreenAndDescribesTheDevice) {
    engine::Engine engine({.dataFolder = root_ / "a"});
    auto tablet = engine::findDeviceProfile("tablet");
    ASSERT_TRUE(tablet);
    engine::applyDeviceProfile(engine, *tablet, "Test Renderer 3000");
    EXPECT_EQ(engine.screen().width, 1536);
    EXPECT_EQ(engine.screen().height, 2048);

    const engine::DeviceInfo& device = engine::deviceInfo();
    EXPECT_EQ(device.profile.name, "tablet");
    EXPECT_EQ(device.profile.model, tablet->model);
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // text begins with the profile's system, whatever follows.
    EXPECT_EQ(device.operatingSystem.rfind(tablet->operatingSystem, 0), 0u) << "starts with it";
    EXPECT_EQ(device.graphicsDeviceName, "Test Renderer 3000");
    EXPECT_EQ(device.applicationId, "com.huebook.game");
    EXPECT_EQ(device.applicationVersion, HUEBOOK_EXPECTED_VERSION);
    // The id described here and the one in the engine's preferences have to be the same value.
    EXPECT_EQ(device.uniqueId, engine.preferences().getString(engine::kDeviceIdKey));
}

}  // namespace
