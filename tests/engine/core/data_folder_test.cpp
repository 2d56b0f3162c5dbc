/*
 * Walks resolveDataFolder down its order of precedence by removing one source at a time, so the
 * order of the environment changes matters.
 */
#include "engine/core/data_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(DataFolder, FlagWinsOverEnvironmentWhichWinsOverTheUserFolder) {
    ::setenv("HUEBOOK_DATA_DIR", "/tmp/from-env", 1);
    ::setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
    const char* withFlag[] = {"huebook", "--data-dir", "/tmp/from-flag"};
    const char* withEquals[] = {"huebook", "--data-dir=/tmp/equals"};
    const char* none[] = {"huebook"};
    EXPECT_EQ(engine::resolveDataFolder(withFlag), "/tmp/from-flag");
    EXPECT_EQ(engine::resolveDataFolder(withEquals), "/tmp/equals");
    EXPECT_EQ(engine::resolveDataFolder(none), "/tmp/from-env");
    ::unsetenv("HUEBOOK_DATA_DIR");
    // The huebook subfolder is appended to the shared base folders, whereas the flag and
    // HUEBOOK_DATA_DIR are taken as given.
    EXPECT_EQ(engine::resolveDataFolder(none), "/tmp/xdg/huebook");
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", "/home/player", 1);
    EXPECT_EQ(engine::resolveDataFolder(none), "/home/player/.local/share/huebook");
}

}  // namespace
