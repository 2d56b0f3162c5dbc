/*
 * Drives the preference store against a real file and checks what the next store opened on the
 * same path finds there. A store that goes out of scope and a new one built on file() stand for a
 * restart, so values can pass between them through the disk alone. Text that holds no usable
 * object is moved aside, a single bad value costs its own key, and a file that cannot be opened
 * stays in place and blocks saving. Loading happens in the constructor, so a log capture has to
 * exist before the store it watches.
 */
#include "engine/core/preferences.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/files.h"
#include "engine/core/log_capture.h"

namespace {
namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps parallel runs of the program apart, and the test name keeps the
        // tests of one run apart.
        folder_ = fs::temp_directory_path() /
                  ("huebook-prefs-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again, so a folder left by a run that died is emptied before use.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    fs::path file() const { return folder_ / "preferences.json"; }
    fs::path folder_;
};

TEST_F(PreferencesTest, ValuesSurviveARestartWithTheirTypes) {
    {
        engine::Preferences prefs(file());
        prefs.setInt("SaveDataVersion", 7);
        prefs.setFloat("volume", 0.25f);
        prefs.setString("player", "abc");
        // Set and deleted before the save, so the key must not reach the file at all.
        prefs.setInt("gone", 1);
        prefs.deleteKey("gone");
        ASSERT_TRUE(prefs.save());
    }
    engine::Preferences prefs(file());
    EXPECT_EQ(prefs.getInt("SaveDataVersion"), 7);
    EXPECT_FLOAT_EQ(prefs.getFloat("volume"), 0.25f);
    EXPECT_EQ(prefs.getString("player"), "abc");
    EXPECT_FALSE(prefs.hasKey("gone"));
    // A key of another type reads as the fallback.
    EXPECT_EQ(prefs.getInt("player", -1), -1);
    EXPECT_EQ(prefs.getString("missing", "none"), "none");
}

TEST_F(PreferencesTest, CrashBetweenWriteAndRenameKeepsTheLastSavedValues) {
    {
        engine::Preferences prefs(file());
        prefs.setInt("coins", 10);
        ASSERT_TRUE(prefs.save());
    }
    // What a crash leaves: a half-written temporary file beside the real one.
    std::ofstream(engine::files::temporaryPathFor(file())) << "{\"ints\": {\"coins\": 99";
    engine::Preferences prefs(file());
    // The half-written text says 99, so a 10 shows that the leftover was not taken for the saved
    // file.
    EXPECT_EQ(prefs.getInt("coins"), 10);
    // The next save replaces the leftover.
    prefs.setInt("coins", 11);
    ASSERT_TRUE(prefs.save());
    EXPECT_EQ(engine::Preferences(file()).getInt("coins"), 11);
}

TEST_F(PreferencesTest, UnreadableFileIsSetAsideAndStartsEmpty) {
    ASSERT_TRUE(engine::files::writeTextAtomically(file(), "not json at all"));
    engine::log::Capture log;
    engine::Preferences prefs(file());
    EXPECT_FALSE(prefs.hasKey("anything"));
    EXPECT_TRUE(log.contains("[Preferences]"));
    EXPECT_TRUE(fs::exists(file().string() + ".corrupt"));
    prefs.setInt("fresh", 1);
    // Once the bad file has been moved away the store may save again, unlike after a failed read.
    EXPECT_TRUE(prefs.save());
    EXPECT_EQ(engine::Preferences(file()).getInt("fresh"), 1);
}

TEST_F(PreferencesTest, EveryUnreadableFileIsKeptBesideTheOnesSetAsideBefore) {
    // The array and the bare 12 are valid JSON, but their top level is no object, so they are set
    // aside just like broken text.
    const char* texts[] = {"not json at all", R"({"ints":{"coins":1)", R"([{"ints":{}}])", "12",
                           ""};
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        ASSERT_TRUE(engine::files::writeTextAtomically(file(), texts[i]));
        // Made anew in each round, so that a line logged for an earlier text cannot satisfy the
        // check for this one.
        engine::log::Capture log;
        engine::Preferences prefs(file());
        EXPECT_FALSE(prefs.hasKey("coins")) << texts[i];
        EXPECT_TRUE(log.contains("[Preferences]")) << texts[i];
    }
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        // The first file set aside gets the plain suffix and later ones a number: i = 0 gives
        // ".corrupt", i = 1 gives ".corrupt.1", i = 4 gives ".corrupt.4". Comparing the texts in
        // order shows that no later file replaced an earlier one.
        const std::string aside =
            file().string() + ".corrupt" + (i > 0 ? "." + std::to_string(i) : "");
        EXPECT_EQ(engine::files::readText(aside).value_or("<none>"), texts[i]) << aside;
    }
}

TEST_F(PreferencesTest, AWronglyTypedValueDropsOnlyItsKeyAndTheRestIsKept) {
    struct Case {
        const char* text;
        const char* logged;
    };
    // 1e300 fits neither an int nor a float, 2147483648 is one more than the largest 32-bit int,
    // and 1.5 has a fraction. Where "wrong" stands before a good key, the case also shows that
    // reading goes on after the bad one. In the last case the whole section has the wrong type, so
    // the log names the section instead of a key.
    const Case cases[] = {
        {R"({"ints":{"coins":12,"wrong":1e300},"floats":{"volume":0.5}})", "\"wrong\" in \"ints\""},
        {R"({"ints":{"wrong":2147483648,"coins":12},"floats":{"volume":0.5}})",
         "\"wrong\" in \"ints\""},
        {R"({"ints":{"coins":12,"wrong":1.5},"floats":{"volume":0.5}})", "\"wrong\" in \"ints\""},
        {R"({"ints":{"coins":12},"floats":{"wrong":1e300,"volume":0.5}})",
         "\"wrong\" in \"floats\""},
        {R"({"ints":{"coins":12},"floats":{"volume":0.5},"strings":{"wrong":12}})",
         "\"wrong\" in \"strings\""},
        {R"({"ints":{"coins":12},"floats":{"volume":0.5},"strings":["wrong"]})", "\"strings\" in "},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(engine::files::writeTextAtomically(file(), c.text));
        engine::log::Capture log;
        engine::Preferences prefs(file());
        EXPECT_TRUE(log.contains(c.logged)) << c.text;
        EXPECT_FALSE(prefs.hasKey("wrong")) << c.text;
        EXPECT_EQ(prefs.getInt("coins"), 12) << c.text;
        EXPECT_FLOAT_EQ(prefs.getFloat("volume"), 0.5f) << c.text;
        EXPECT_FALSE(fs::exists(file().string() + ".corrupt")) << c.text;
        // What was dropped is not written back; the rest is.
        ASSERT_TRUE(prefs.save());
        // A failed read would find no "wrong" either; the reopened store in the next check rules
        // that out by needing its coins.
        EXPECT_EQ(engine::files::readText(file()).value_or("").find("wrong"), std::string::npos)
            << c.text;
        EXPECT_EQ(engine::Preferences(file()).getInt("coins"), 12) << c.text;
    }
}

TEST_F(PreferencesTest, AFileThatCannotBeReadIsLeftAloneAndNeverWrittenOverThatRun) {
    const std::string stored = R"({"ints":{"coins":12}})";
    ASSERT_TRUE(engine::files::writeTextAtomically(file(), stored));
    fs::permissions(file(), fs::perms::none);
    // Root opens anything: read as "nobody", for whom the folder is closed too.
    const bool root = ::geteuid() == 0;
    if (root)
        fs::permissions(folder_, fs::perms::owner_all);
    // The switch changes the effective user id alone, which is what lets root come back below. For
    // an ordinary user the condition is already true and no call is made.
    ASSERT_TRUE(!root || ::seteuid(65534) == 0);
    engine::log::Capture log;
    engine::Preferences prefs(file());
    ASSERT_TRUE(!root || ::seteuid(0) == 0);
    // Readable and writable again before save() is tried, so the refusal below comes from what the
    // store remembers of its failed load and not from the file system.
    fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write);

    EXPECT_FALSE(prefs.hasKey("coins"));
    EXPECT_TRUE(log.contains("[Preferences] Could not read "));
    prefs.setInt("coins", 1);
    EXPECT_FALSE(prefs.save());
    EXPECT_EQ(engine::files::readText(file()).value_or("<none>"), stored);
    EXPECT_FALSE(fs::exists(file().string() + ".corrupt"));
    // A new store loads normally: the refusal belongs to the instance whose read failed.
    EXPECT_EQ(engine::Preferences(file()).getInt("coins"), 12);
}

}  // namespace
