// The main() of every test binary: the environment every test runs in, set
// here rather than by CTest so it holds however a binary is started.
//   - an invisible GL context and a silent audio device;
//   - the shipped assets folder;
//   - in sanitizer builds of binaries that load the GL driver, no leak check:
//     the driver is unloaded before the check, so its allocations cannot be
//     told apart by name.

#include <gtest/gtest.h>

#include <cstdlib>

#if defined(HUEBOOK_TEST_USES_GL)
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
#endif

int main(int argc, char** argv) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::setenv("HUEBOOK_ASSETS_DIR", HUEBOOK_TEST_ASSETS, 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
