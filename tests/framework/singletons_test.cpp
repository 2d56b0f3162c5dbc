/*
 * Checks how the singleton bases find, create, replace and drop their instance. Each test builds
 * its own Engine, adds small probe components and compares Instance() with the object it expects,
 * with a log capture where a warning is part of the behaviour. A destruction asked for through a
 * node is followed by step() before the slot is read again. The settings tests differ: they read a
 * plain struct from the assets folder instead of a component from the scene.
 */
#include "framework/singletons.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log_capture.h"

namespace {

using engine::Engine;
using engine::Node;

class Counted : public GameCore::SingletonComponent<Counted> {
public:
    // Counts the OnInitialize() calls, so a test can tell an initialised copy (1) from one that
    // merely exists (0) or was initialised twice (2).
    int initializations = 0;

protected:
    void OnInitialize() override { ++initializations; }
};

// Reads Counted's instance from its own creation, before Counted's creation ran.
class EarlyReader : public engine::Component {
public:
    Counted* seen = nullptr;

protected:
    void onCreate() override { seen = Counted::Instance(); }
};

TEST(SingletonComponent, ReadBeforeCreationFindsAndInitialisesOnce) {
    Engine engine({});
    Node& root = engine.createNode("root");
    // The build is deferred so that both components exist before any creation callback runs. The
    // reader comes first on purpose: its onCreate() then asks for Counted while Counted's own
    // creation is still pending.
    engine.buildDeferred(root, [](Node& r) {
        r.createChild("reader").addComponent<EarlyReader>();
        r.createChild("counted").addComponent<Counted>();
    });
    auto* reader = root.child(0).getComponent<EarlyReader>();
    auto* counted = root.child(1).getComponent<Counted>();
    EXPECT_EQ(reader->seen, counted);
    // The early lookup already initialised the component, so its own creation afterwards must not
    // do it again.
    EXPECT_EQ(counted->initializations, 1);
    EXPECT_EQ(Counted::Instance(), counted);
}

TEST(SingletonComponent, SecondCopyWarnsAndBothStayAndDestructionEmptiesTheSlot) {
    Engine engine({});
    auto& first = engine.createNode("a").addComponent<Counted>();
    // Capturing starts after the first copy is in place, so the warning can come from the second
    // one alone.
    engine::log::Capture log;
    auto& second = engine.createNode("b").addComponent<Counted>();
    EXPECT_TRUE(log.contains("[SingletonComponent] Instance already set for type Counted"));
    EXPECT_EQ(Counted::Instance(), &first);
    EXPECT_TRUE(second.isAlive());
    // The second copy stays alive but does not hold the slot, so it is left uninitialised until a
    // lookup picks it.
    EXPECT_EQ(second.initializations, 0);

    first.node().destroy();
    engine.step();
    EXPECT_EQ(Counted::Instance(), &second) << "the lookup finds the copy left";
    // Being found by the lookup above is what initialised this copy, taking its count from 0 to 1.
    EXPECT_EQ(second.initializations, 1);
    second.node().destroy();
    engine.step();
    EXPECT_FALSE(Counted::Exists());
    EXPECT_EQ(Counted::Instance(), nullptr);
    EXPECT_TRUE(log.contains(
        "[SingletonComponent] Returning null instance for component of type Counted."));
}

class First : public GameCore::SingletonFirst<First> {};

TEST(SingletonFirst, SecondCopyDestroysItsOwnObjectAndTheFirstStays) {
    Engine engine({});
    auto& first = engine.createNode("a").addComponent<First>();
    Node& copy = engine.createNode("b");
    copy.addComponent<First>();
    // The raw reference must not be used once the node is gone. The Ref is taken while the node
    // still lives and tests false afterwards.
    engine::Ref<Node> copyRef(&copy);
    engine.step();
    EXPECT_FALSE(copyRef);
    EXPECT_EQ(First::Instance(), &first);

    // Once destroyed, the slot reads as absent and the next copy claims it.
    first.node().destroy();
    engine.step();
    EXPECT_EQ(First::Instance(), nullptr);
    auto& next = engine.createNode("c").addComponent<First>();
    EXPECT_EQ(First::Instance(), &next);
}

class Auto : public GameCore::SingletonAutoCreate<Auto> {};

TEST(SingletonAutoCreate, CreatesWhenMissingAndReportsDuplicates) {
    Engine engine({});
    engine::log::Capture log;
    // No node carries an Auto yet, so this read creates one on a new node named after the type.
    Auto* created = Auto::Instance();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->node().name(), "Auto");
    EXPECT_TRUE(log.contains("Don't have Auto on Scene"));
    EXPECT_EQ(Auto::Instance(), created);

    // Clears away the created instance, so that the two copies added next are the only ones a
    // lookup can meet.
    created->node().destroy();
    engine.step();
    engine.createNode("one").addComponent<Auto>();
    engine.createNode("two").addComponent<Auto>();
    // Drops what was logged so far, which ties the duplicate message to the read on the next line.
    log.clear();
    EXPECT_EQ(Auto::Instance()->node().name(), "one");
    EXPECT_TRUE(log.contains("There is more than one Auto in the scene."));
}

struct TestSettings {
    // The default differs from the 12 stored in the loading test, so the value alone tells whether
    // a resource was read.
    int coins = 5;
    // Builds the settings from the resource's text, which must begin with an integer: "12" gives
    // 12 coins, while std::stoi throws on text without a leading number.
    static std::shared_ptr<TestSettings> loadSettings(const std::string& text) {
        auto settings = std::make_shared<TestSettings>();
        settings->coins = std::stoi(text);
        return settings;
    }
};

TEST(SingletonSettingsAsset, MissingResourceGivesDefaultsAndLogsOnEveryRead) {
    Engine engine({.assetsFolder = "/nonexistent"});
    engine::log::Capture log;
    EXPECT_EQ(GameCore::SingletonSettingsAsset<TestSettings>::Instance()->coins, 5);
    EXPECT_EQ(GameCore::SingletonSettingsAsset<TestSettings>::Instance()->coins, 5);
    // Two reads give two messages: the defaults handed out for a missing resource are not kept, so
    // every read looks for it again.
    EXPECT_EQ(log.count("Creating Resources/TestSettings.asset"), 2);
}

TEST(SingletonSettingsAsset, ResourceIsLoadedOnceAndKept) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folder.
    fs::path folder = fs::temp_directory_path() / ("huebook-settings-" + std::to_string(getpid()));
    fs::create_directories(folder);
    // The temporary stream is destroyed at the end of this statement, which closes the file and
    // puts its text on disk before the engine reads it.
    std::ofstream(folder / "TestSettings.json") << "12";
    {
        Engine engine({.assetsFolder = folder});
        auto loaded = GameCore::SingletonSettingsAsset<TestSettings>::Instance();
        EXPECT_EQ(loaded->coins, 12);
        // Compares the pointers and not the coins, so an equal but freshly loaded object would
        // fail here.
        EXPECT_EQ(GameCore::SingletonSettingsAsset<TestSettings>::Instance(), loaded);
        // Lets go of the kept settings, so that these 12 coins do not carry over to another test
        // in the same process.
        GameCore::SingletonSettingsAsset<TestSettings>::unload();
    }
    fs::remove_all(folder);
}

class Persistent : public GameCore::PersistentSingleton<Persistent> {};

TEST(PersistentSingleton, DisabledInstanceEmptiesItsSlotAndReadingCreatesANewOne) {
    Engine engine({});
    Persistent* original = Persistent::Instance();
    ASSERT_NE(original, nullptr);
    EXPECT_TRUE(original->node().isKeptAcrossReloads());
    EXPECT_TRUE(Persistent::IsInstanceUseful);

    original->setEnabled(false);
    // No step() comes in between: disabling empties the slot at once.
    EXPECT_FALSE(Persistent::Exists());
    EXPECT_FALSE(Persistent::IsInstanceUseful);
    // Enabled again before anyone reads: it takes its slot back.
    original->setEnabled(true);
    EXPECT_EQ(Persistent::Instance(), original);

    original->setEnabled(false);
    // The slot is empty and the disabled original is passed over, so this read creates a second
    // object while the first still exists.
    Persistent* replacement = Persistent::Instance();
    EXPECT_NE(replacement, original) << "a disabled instance is not found again";
    EXPECT_EQ(Persistent::Instance(), replacement);
}

TEST(PersistentSingleton, CopyIsRemovedAtOnceWithoutTakingTheSlotOfTheInstance) {
    Engine engine({});
    Persistent* instance = Persistent::Instance();
    engine::log::Capture log;
    auto& copy = engine.createNode("copy").addComponent<Persistent>();
    // Checked without a step(), so the copy has to be gone by the time addComponent() returns.
    EXPECT_FALSE(copy.isAlive());
    EXPECT_TRUE(log.contains("The class already has an instance. "));
    // The expected text holds the qualified type name, so moving Persistent out of the anonymous
    // namespace changes it.
    EXPECT_TRUE(log.contains("SingletonComponent OnDestroy (anonymous namespace)::Persistent"));
    // The copy's own destruction must leave the slot alone, since the slot belongs to the other
    // object.
    EXPECT_EQ(Persistent::Instance(), instance);

    // A disabled original enabled again after a replacement took over is the copy now.
    instance->setEnabled(false);
    Persistent* replacement = Persistent::Instance();
    // The slot is taken by now, so enabling the original removes it instead of giving it the slot
    // back.
    instance->setEnabled(true);
    EXPECT_FALSE(instance->isAlive());
    EXPECT_EQ(Persistent::Instance(), replacement);
    EXPECT_TRUE(Persistent::IsInstanceUseful);
}

TEST(PersistentSingleton, SurvivesSceneReloads) {
    Engine engine({});
    engine.registerScene("Main", [](Node& root) { root.createChild("menu"); });
    engine.loadSceneNow("Main");
    // Created after the scene was loaded, so the reload below would take it away if its node were
    // not kept.
    Persistent* instance = Persistent::Instance();
    engine.reloadScene();
    engine.step();
    EXPECT_EQ(Persistent::Instance(), instance);
}

}  // namespace
