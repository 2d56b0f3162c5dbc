/*
 * Runs NativePlugin against real files and real environment variables: where the pictures folder
 * is, how a picture is copied into it, and how a path reaches the desktop's opener. The fixture
 * gives each test a scratch folder and changes the environment through set(), which keeps the
 * first value it saw so that TearDown can put it back. The environment belongs to the whole
 * process, so a variable changed by other means would leak into later tests.
 */
#include "engine/platform/native_plugin.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/files.h"

namespace {

namespace fs = std::filesystem;
using engine::NativePlugin;

// Sets the environment variables for one test and puts them back after it.
class EnvironmentTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::path(::testing::TempDir()) /
                  ("native_plugin_" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Leftovers of a run that died before TearDown would change the results: an old cat.png
        // would turn the first copy into cat-2.png.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override {
        for (auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        fs::remove_all(folder_);
    }
    void set(const std::string& name, const std::optional<std::string>& value) {
        // Only the first call for a name records its value. A loop that sets the same name again
        // would otherwise save the test's own value as the original.
        if (!saved_.contains(name)) {
            const char* old = std::getenv(name.c_str());
            // The text is copied out here because a later setenv may invalidate the pointer that
            // getenv returned.
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
    static std::string text(const fs::path& path) {
        // A failed read becomes a readable text, so a comparison fails with a message instead of
        // throwing on an empty optional.
        return engine::files::readText(path).value_or("(missing)");
    }

    fs::path folder_;
    // An empty optional means the variable did not exist before the test, so it is unset again
    // instead of being set to an empty text.
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST_F(EnvironmentTest, PicturesGoToTheXdgPicturesFolderElseTheUserDirsEntryElseHomePictures) {
    const fs::path config = folder_ / "config";
    fs::create_directories(config);
    // The unnamed stream closes at the end of the statement, so the whole file is on disk before
    // the plugin reads it.
    std::ofstream(config / "user-dirs.dirs")
        << "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
           "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    const std::string home = (folder_ / "home").string();
    struct Case {
        std::optional<std::string> picturesVariable;
        std::optional<std::string> configHome;
        fs::path expected;
    };
    // An absolute variable wins. An unset or relative one falls through to the user-dirs entry
    // with $HOME filled in, and without that file the result is Pictures under the home folder.
    const Case cases[] = {
        {"/srv/shots", config.string(), "/srv/shots/Huebook"},
        {std::nullopt, config.string(), fs::path(home) / "Bilder" / "Huebook"},
        {"relative/ignored", config.string(), fs::path(home) / "Bilder" / "Huebook"},
        {std::nullopt, (folder_ / "no-config").string(), fs::path(home) / "Pictures" / "Huebook"},
    };
    set("HOME", home);
    for (const Case& c : cases) {
        set("XDG_PICTURES_DIR", c.picturesVariable);
        set("XDG_CONFIG_HOME", c.configHome);
        EXPECT_EQ(NativePlugin::picturesFolder(), c.expected)
            << c.picturesVariable.value_or("(unset)");
    }
}

TEST_F(EnvironmentTest, ACopyNeverReplacesAnEarlierFileAndKeepsItsName) {
    const fs::path source = folder_ / "share_image.png";
    const fs::path pictures = folder_ / "Pictures" / "Huebook";
    // The one source file is rewritten before each copy, so the text in a copy tells which call
    // made it.
    std::ofstream(source) << "first";
    const NativePlugin::Copy first = NativePlugin::copyWithoutOverwriting(source, pictures, "cat");
    std::ofstream(source) << "second";
    const NativePlugin::Copy second = NativePlugin::copyWithoutOverwriting(source, pictures, "cat");
    std::ofstream(source) << "third";
    // Each dot, slash, space and semicolon turns into an underscore: "../" gives "___" and "a
    // b;rm" gives "a_b_rm".
    const NativePlugin::Copy odd =
        NativePlugin::copyWithoutOverwriting(source, pictures, "../a b;rm");

    ASSERT_TRUE(first.ok()) << first.problem;
    ASSERT_TRUE(second.ok()) << second.problem;
    EXPECT_EQ(first.path, pictures / "cat.png");
    EXPECT_EQ(second.path, pictures / "cat-2.png");
    EXPECT_EQ(text(first.path), "first");
    EXPECT_EQ(text(second.path), "second");
    // A name is a plain file name in the folder, whatever the picture is called.
    EXPECT_EQ(odd.path, pictures / "___a_b_rm.png");
}

TEST_F(EnvironmentTest, AFolderThatCannotBeWrittenIsToldPlainlyAndNothingIsWritten) {
    const fs::path source = folder_ / "share_image.png";
    std::ofstream(source) << "image";
    // A file where the folder should be: no user, root included, can write under it.
    std::ofstream(folder_ / "Pictures") << "not a folder";
    const fs::path pictures = folder_ / "Pictures" / "Huebook";
    const NativePlugin::Copy copy = NativePlugin::copyWithoutOverwriting(source, pictures, "cat");
    EXPECT_FALSE(copy.ok());
    EXPECT_NE(copy.problem.find("Cannot write in " + pictures.string()), std::string::npos)
        << copy.problem;
    // The file that blocks the folder must survive; the copy may not clear it out of the way.
    EXPECT_EQ(text(folder_ / "Pictures"), "not a folder");

    const NativePlugin::Copy missing =
        NativePlugin::copyWithoutOverwriting(folder_ / "nothing.png", folder_ / "out", "cat");
    EXPECT_FALSE(missing.ok());
    EXPECT_FALSE(missing.problem.empty());
}

TEST_F(EnvironmentTest, TheDefaultHandlerGetsThePathAsItsOneArgumentWithoutAShell) {
    const fs::path bin = folder_ / "bin";
    fs::create_directories(bin);
    const fs::path record = folder_ / "opened.txt";
    {
        // The inner scope closes the script before it is run. Until then its text may still sit in
        // the buffer, and Linux refuses to execute a file that is open for writing.
        std::ofstream opener(bin / "xdg-open");
        // The script records the argument count and the first argument, then renames the finished
        // file into place, so the wait below cannot see a half-written record.
        opener << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << record.string() << ".tmp'\nmv '"
               << record.string() << ".tmp' '" << record.string() << "'\n";
    }
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    set("PATH", bin.string() + ":/usr/bin:/bin");
    // A shell would split this path at the spaces, run the part after the semicolon and expand
    // $(id). The picture itself need not exist, since the script only records its argument.
    const fs::path picture = folder_ / "my pictures; touch hacked" / "cat $(id).png";

    ASSERT_TRUE(NativePlugin::openWithDefaultHandler(picture));
    // The handler runs apart from the game; its record appears when it is done.
    for (int i = 0; i < 500 && !fs::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // After 500 waits of 20 ms, about 10 seconds, the loop gives up and this line fails with
    // "(missing)" instead of hanging.
    EXPECT_EQ(text(record), "1|" + picture.string());
    EXPECT_FALSE(fs::exists(fs::current_path() / "hacked"));

    set("PATH", (folder_ / "empty").string());
    // The folder "empty" is not created, so the search for a handler finds nothing.
    EXPECT_FALSE(NativePlugin::openWithDefaultHandler(picture)) << "no handler on the PATH";
}

TEST_F(EnvironmentTest, SharingCopiesIntoThePicturesFolderAndTheDesktopHasNoSocialApps) {
    const fs::path source = folder_ / "share_image.png";
    std::ofstream(source) << "image";
    set("XDG_PICTURES_DIR", (folder_ / "shots").string());
    set("PATH", (folder_ / "empty").string());
    EXPECT_TRUE(NativePlugin::Exists());
    EXPECT_TRUE(NativePlugin::HasPhotosPermission());
    EXPECT_FALSE(NativePlugin::TryShareToTwitter(source));
    EXPECT_FALSE(NativePlugin::TryShareToInstagram(source));

    // PATH still leads nowhere, so no viewer can start, yet the path of the copy is expected back.
    const NativePlugin::Copy shared = NativePlugin::ShareToOther(source);
    const NativePlugin::Copy saved = NativePlugin::SaveImageToPhotos(source, "huebook-cat");
    const NativePlugin::Copy unnamed = NativePlugin::SaveImageToPhotos(source, "");
    EXPECT_EQ(shared.path, folder_ / "shots" / "Huebook" / "huebook.png");
    EXPECT_EQ(saved.path, folder_ / "shots" / "Huebook" / "huebook-cat.png");
    // An empty name falls back to "picture".
    EXPECT_EQ(unnamed.path, folder_ / "shots" / "Huebook" / "picture.png");
    EXPECT_EQ(text(saved.path), "image");
}

}  // namespace
