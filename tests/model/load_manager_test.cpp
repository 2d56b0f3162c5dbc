/*
 * Checks how pictures are requested, shared, cancelled, limited and refused by running a
 * LoadManager component in a real engine over files in a temporary folder. The fixture writes the
 * files first; a test then makes a LevelData by name, requests it and steps frames by hand until a
 * callback or a count shows the outcome. A check placed straight after a request, with no frame
 * between, sees the operation still active or queued. One test reads files through JsonSaveFile
 * directly and steps no frames.
 */
#include "model/load_manager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log_capture.h"
#include "hostile_level_files.h"
#include "model/gzip.h"
#include "model/json_save_file.h"
#include "picture_builders.h"

namespace {
namespace fs = std::filesystem;
using namespace huebook;

// A small valid level file: two colours, three regions.
std::vector<std::uint8_t> levelFileBytes() {
    // Rows 0, 2 and 3 are filled and row 1 stays empty; the three regions are what the sharing
    // test counts after loading.
    PictureData picture = test::picture(
        4, {test::color({200, 10, 10, 255}, {test::region({0, 0, 4, 1}, {test::run(0, 0, 4)}),
                                             test::region({0, 2, 4, 1}, {test::run(2, 0, 4)})}),
            test::color({10, 10, 200, 255}, {test::region({0, 3, 4, 1}, {test::run(3, 0, 4)})})});
    BinaryWriter writer;
    picture.Serialize(writer);
    return writer.bytes();
}

// An engine whose assets hold pictures "a" to "e" and a broken one; one load manager.
class LoadManagerTest : public ::testing::Test {
protected:
    // Members are built in the order they are declared, so prepare() has filled the folder before
    // the engine is given its paths. manager_ is a reference to a component on a node of engine_,
    // so engine_ must be declared before it.
    LoadManagerTest()
        : root_(prepare()),
          engine_({.dataFolder = root_ / "data", .assetsFolder = root_ / "assets"}),
          manager_(engine_.createNode("LoadManager").addComponent<LoadManager>()) {}
    ~LoadManagerTest() override { fs::remove_all(root_); }

    static fs::path prepare() {
        // The process id and the test name keep tests that run in parallel processes out of each
        // other's folders.
        fs::path root = fs::temp_directory_path() /
                        ("huebook-load-" + std::to_string(::getpid()) + "-" +
                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run may have left under the same name.
        fs::remove_all(root);
        auto bytes = levelFileBytes();
        for (const char* name : {"a", "b", "c", "d", "e"}) {
            engine::files::writeAtomically(root / "assets" / "Data" / name, bytes);
        }
        // The cut needs a level file of at least 20 bytes, and must stay short of the whole file
        // for the parse to fail.
        std::vector<std::uint8_t> broken(bytes.begin(), bytes.begin() + 20);
        engine::files::writeAtomically(root / "assets" / "Data" / "broken", broken);
        return root;
    }

    std::shared_ptr<LevelData> level(const std::string& name) {
        auto record = std::make_shared<JsonLevelData>(JsonLevelData{.name = name});
        // Keeps the record alive until the fixture goes, whatever the LevelData itself holds on
        // to.
        records_.push_back(record);
        return LevelData::attach(record);
    }

    // Steps frames until the condition holds; a parse of a tiny file takes a few.
    template <class Condition>
    void stepUntil(Condition condition) {
        // Gives up after 2000 frames, at least two seconds, so a callback that doesn't come cannot
        // hang the run. Giving up reports nothing here; the caller's next check has to fail. A
        // condition that already holds steps no frame.
        for (int i = 0; i < 2000 && !condition(); ++i) {
            engine_.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    fs::path root_;
    std::vector<JsonLevelDataRef> records_;
    engine::Engine engine_;
    LoadManager& manager_;
};

TEST_F(LoadManagerTest, TwoRequestsForOnePictureShareOneParseAndAreCalledBackInOrder) {
    auto a = level("a");
    std::vector<std::string> calls;
    auto first =
        manager_.LoadLevel(a, [&](auto&, bool ok) { calls.push_back(ok ? "1 ok" : "1 no"); });
    auto second =
        manager_.LoadLevel(a, [&](auto&, bool ok) { calls.push_back(ok ? "2 ok" : "2 no"); });
    // Ids start above 0 because 0 is the answer for a picture that is already loaded, as checked
    // further down.
    EXPECT_GT(first, 0);
    EXPECT_GT(second, first);
    // Both requests name the same picture, so they wait on one operation.
    EXPECT_EQ(manager_.activeCount(), 1u);
    stepUntil([&] { return calls.size() == 2; });
    EXPECT_EQ(calls, (std::vector<std::string>{"1 ok", "2 ok"}));
    ASSERT_NE(a->LevelFileData(), nullptr);
    EXPECT_EQ(a->LevelFileData()->PictureData.AllRegions.size(), 3u);

    // Loaded now: 0, no callback, and the picture moves to the recent end.
    manager_.LoadLevel(level("b"), nullptr);
    stepUntil([&] { return manager_.activeCount() == 0; });
    // The order was a, b after the load of b; this request makes it b, a, although nothing is
    // read.
    EXPECT_EQ(manager_.LoadLevel(a, [&](auto&, bool) { calls.push_back("late"); }), 0);
    // A few more frames give a wrongly stored callback the chance to run and add "late".
    engine_.step(3);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(manager_.loadedLevels().back(), a);
}

TEST_F(LoadManagerTest, CancellingOneRequesterKeepsTheOtherAndCancellingAllDropsTheResult) {
    auto a = level("a");
    std::vector<std::string> calls;
    auto first = manager_.LoadLevel(a, [&](auto&, bool) { calls.push_back("first"); });
    manager_.LoadLevel(a, [&](auto&, bool) { calls.push_back("second"); });
    // An id removes just that request; the operation goes on because the second requester still
    // waits for it.
    manager_.Cancel("a", first);
    stepUntil([&] { return !calls.empty(); });
    EXPECT_EQ(calls, (std::vector<std::string>{"second"}));

    auto b = level("b");
    manager_.LoadLevel(b, [&](auto&, bool) { calls.push_back("b"); });
    // With -1 in place of an id the cancel is not tied to one request, and the operation stops
    // counting as active at once.
    manager_.Cancel("b", -1);
    EXPECT_EQ(manager_.activeCount(), 0u);
    // The worker may already be busy with b, so frames are stepped to show that a result arriving
    // late is neither installed nor reported. The one recorded call is still "second".
    engine_.step(50);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(b->LevelFileData(), nullptr);
}

TEST_F(LoadManagerTest, LimitUnloadsTheLeastRecentlyRequestedPicture) {
    manager_.maxLoadedLevels = 2;
    auto a = level("a"), b = level("b"), c = level("c");
    for (const auto& picture : {a, b, c}) {
        manager_.LoadLevel(picture, nullptr);
        // Each picture is loaded before the next is requested, which fixes the order of use as a,
        // b, c. There is no callback to wait for, so the installed data is the signal. Loading c
        // makes three against a limit of 2, and a is dropped.
        stepUntil([&] { return picture->LevelFileData() != nullptr; });
    }
    EXPECT_EQ(a->LevelFileData(), nullptr);
    EXPECT_NE(b->LevelFileData(), nullptr);
    EXPECT_NE(c->LevelFileData(), nullptr);
    EXPECT_EQ(manager_.loadedLevels(), (std::vector<std::shared_ptr<LevelData>>{b, c}));
}

TEST_F(LoadManagerTest, FourOperationsRunAtOnceAndTheFifthWaits) {
    std::vector<std::shared_ptr<LevelData>> levels;
    int finished = 0;
    for (const char* name : {"a", "b", "c", "d", "e"}) {
        levels.push_back(level(name));
        manager_.LoadLevel(levels.back(), [&](auto&, bool) { ++finished; });
    }
    // Checked before any frame runs, so no operation can have finished and freed a place.
    EXPECT_EQ(manager_.activeCount(), 4u);
    EXPECT_EQ(manager_.queuedCount(), 1u);
    stepUntil([&] { return finished >= 1; });
    // stepUntil tests its condition after each frame, so even if several parses are done by then,
    // the count stops at exactly 1.
    EXPECT_EQ(finished, 1) << "one picture is installed per frame";
    // The place freed by the first finished picture has already gone to the fifth one.
    EXPECT_EQ(manager_.queuedCount(), 0u);
    stepUntil([&] { return finished == 5; });
    EXPECT_EQ(finished, 5);
}

TEST_F(LoadManagerTest, CorruptOrMissingFileLogsOnceAndCallsBackWithFailure) {
    for (const char* name : {"broken", "nowhere"}) {
        // A new capture for each name, so the count of 1 covers this request alone.
        engine::log::Capture log;
        std::optional<bool> outcome;
        auto picture = level(name);
        manager_.LoadLevel(picture, [&](auto&, bool ok) { outcome = ok; });
        stepUntil([&] { return outcome.has_value(); });
        // An empty optional is not equal to false, so this also fails when the callback did not
        // run in time.
        EXPECT_EQ(outcome, false) << name;
        EXPECT_EQ(
            log.count("[LevelLoadManager] Error loading level file with Id " + std::string(name)),
            1);
        EXPECT_EQ(picture->LevelFileData(), nullptr);
    }
}

TEST_F(LoadManagerTest, ADownloadedPictureIsReadOnTheWorkerAndABrokenOneFailsWithItsReason) {
    const auto bytes = levelFileBytes();
    std::vector<std::uint8_t> truncated = gzipBytes(bytes);
    // Half of the compressed bytes keeps the start of the stream but loses its end.
    truncated.resize(truncated.size() / 2);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        bool loads;
    };
    for (const Case& c : {Case{"fresh", gzipBytes(bytes), true}, Case{"cut", truncated, false}}) {
        // These names exist only in the downloads folder, so the successful case cannot have been
        // read from the shipped assets.
        ASSERT_TRUE(engine::files::writeAtomically(
            root_ / "data" / "pictures" / (std::string(c.name) + ".txt"), c.file));
        engine::log::Capture log;
        std::optional<bool> outcome;
        auto picture = level(c.name);
        manager_.LoadLevel(picture, [&](auto&, bool ok) { outcome = ok; });
        stepUntil([&] { return outcome.has_value(); });
        EXPECT_EQ(outcome, c.loads) << c.name;
        EXPECT_EQ(picture->LevelFileData() != nullptr, c.loads) << c.name;
        if (!c.loads) {
            EXPECT_TRUE(log.contains("[LevelLoadManager] Error loading level file with Id cut"));
            EXPECT_TRUE(log.contains("does not decompress"));
        }
    }
}

TEST_F(LoadManagerTest, DownloadedGzipPictureWinsOverTheShippedOneAndUnsafeNamesAreRefused) {
    auto bytes = levelFileBytes();
    ASSERT_TRUE(engine::files::writeAtomically(root_ / "data" / "pictures" / "fresh.txt",
                                               gzipBytes(bytes)));
    EXPECT_EQ(JsonSaveFile::LoadPicture("fresh"), bytes);
    EXPECT_EQ(JsonSaveFile::LoadPicture("a"), bytes);

    std::vector<std::uint8_t> truncated = gzipBytes(bytes);
    truncated.resize(truncated.size() / 2);
    engine::files::writeAtomically(root_ / "data" / "pictures" / "cut.txt", truncated);
    engine::log::Capture log;
    EXPECT_FALSE(JsonSaveFile::LoadPicture("cut"));
    // The name climbs out of its folder with "..", so no bytes come back and the log reports the
    // refusal.
    EXPECT_FALSE(JsonSaveFile::LoadPicture("../assets/Data/a"));
    EXPECT_TRUE(log.contains("does not decompress"));
    EXPECT_TRUE(log.contains("Refused"));
}

TEST_F(LoadManagerTest, HostileDownloadsAreRefusedWithAClearReason) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        const char* reason;
    };
    // The two files fail at different stages: the first while it is unpacked, the second after
    // unpacking, when its Height is checked. The first reason stops before the number, so the text
    // matches whatever the size limit is.
    const std::vector<Case> cases = {
        {"bomb", test::manyRegionsGzipBomb(),
         "the downloaded picture bomb does not decompress: it unpacks to more than"},
        {"tall", gzipBytes(test::tallLevelFile()),
         "level file has Height 8192 at byte 4; it must be 1 to 2048"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(engine::files::writeAtomically(
            root_ / "data" / "pictures" / (std::string(c.name) + ".txt"), c.file));
        engine::log::Capture log;
        std::optional<bool> outcome;
        auto picture = level(c.name);
        manager_.LoadLevel(picture, [&](auto&, bool ok) { outcome = ok; });
        stepUntil([&] { return outcome.has_value(); });
        EXPECT_EQ(outcome, false) << c.name;
        EXPECT_EQ(picture->LevelFileData(), nullptr) << c.name;
        EXPECT_TRUE(log.contains("[LevelLoadManager] Error loading level file with Id " +
                                 std::string(c.name)))
            << c.name;
        EXPECT_TRUE(log.contains(c.reason)) << c.name;
    }
}

}  // namespace
