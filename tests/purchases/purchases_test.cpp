// The store service over the test store, on a headless engine with the
// currencies and their save: what each package grants, what a failed,
// cancelled, deferred or duplicated purchase does, a purchase the game went
// down on, restore, and the prices as the store answers them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log_capture.h"
#include "engine/core/node.h"
#include "framework/save_manager.h"
#include "framework/signal_hub.h"
#include "framework/signals.h"
#include "game/currency_manager.h"
#include "purchases/iap_receiver.h"
#include "purchases/iap_service.h"
#include "purchases/test_store.h"

namespace {

namespace fs = std::filesystem;
using namespace huebook;

// The fields start at 0, so Balance{} stands for "nothing granted". The cases below fill it by
// position: finds, bombs, paints.
struct Balance {
    int finds = 0, bombs = 0, paints = 0;
    bool operator==(const Balance&) const = default;
};

// Lets a failed EXPECT_EQ print the amounts by name.
std::ostream& operator<<(std::ostream& out, const Balance& b) {
    return out << "{finds " << b.finds << ", bombs " << b.bombs << ", paints " << b.paints << "}";
}

// One run of the game on the test's data folder; a new run is a restart.
class StoreRun {
public:
    // Sets up in a fixed order: the store factory, the scene with its managers, the answers of
    // dialog and popup, the signal, and Init at the very end.
    StoreRun(const fs::path& root, TestStoreMode mode, bool restore = true)
        : engine_({.dataFolder = root / "data", .assetsFolder = root / "assets"}) {
        // The receiver is reached through static calls and can outlast a run. An old one is
        // dropped so that Create below makes its store with this run's factory.
        IAPReceiver::Destroy();
        const fs::path ledger = root / "data" / TestStore::kLedgerFileName;
        // Captures by value, because the factory is kept after this constructor's locals are gone.
        // The ledger lies in the data folder, so the next run on the same root reads what this one
        // left.
        IAPReceiver::SetStoreFactory([ledger, mode, restore] {
            TestStore::Options options{
                .mode = mode, .ledgerFile = ledger, .supportsRestore = restore};
            for (const IAPPackage& package : buildCatalogue(0))
                options.usdPrices[package.SKU] = package.USDPrice;
            // Every other price is copied from the catalogue. This one differs on purpose, so that
            // a test can tell the store's answer from the catalogue's.
            options.usdPrices["tesmar.studio.art.games.boosterbundle05"] = 5.49;
            return std::make_unique<TestStore>(std::move(options));
        });
        engine_.buildDeferred(engine_.sceneRoot(), [this](engine::Node& root) {
            root.createChild("SaveManager").addComponent<GameCore::SaveManager>();
            // Only the coins start above 0, so the finds, bombs and paints that balance() reads
            // are exactly what was granted.
            root.createChild("CurrencyManager").addComponent<CurrencyManager>().currencyInfos = {
                {.id = currency::kCoins, .startingAmount = 100},
                {.id = currency::kFinds},
                {.id = currency::kBombs},
                {.id = currency::kPaints}};
            auto& service = root.createChild("IAPService").addComponent<IAPService>();
            service.showRewardPopup = [this](int, int, int, const std::string& message) {
                thanks.push_back(message);
            };
            // The dialog answers as the test says, before the store hears of the game.
            IAPReceiver& receiver = IAPReceiver::Create();
            store = dynamic_cast<TestStore*>(receiver.store());
            // Answers at once, so a purchase has its answer before buy() returns. answerBuy is
            // read when the dialog opens, which is why a test may still change it after the start.
            store->setConfirmDialog([this](const StoreProduct&, std::function<void(bool)> answer) {
                ++dialogs;
                answer(answerBuy);
            });
        });
        signal_ = [this](const GameCore::StarterOfferPurchasedSignal&) { ++starterSignals; };
        GameCore::SignalHub::Bind(signal_);
        // Must stay last. Purchases still open in the ledger are granted by the time the
        // constructor returns, so the popup callback and the signal handler have to be in place
        // before.
        IAPService::Instance()->Init();
    }
    // The body runs before the members are destroyed, so the receiver goes while the engine and
    // the service in it still exist. The empty factory keeps nothing of this run for later.
    ~StoreRun() {
        GameCore::SignalHub::UnBind(signal_);
        IAPReceiver::Destroy();
        IAPReceiver::SetStoreFactory({});
    }

    IAPService& service() { return *IAPService::Instance(); }
    void buy(const std::string& sku) { service().RequestPurchaseIAPPackage(sku); }
    Balance balance() {
        CurrencyManager& c = *CurrencyManager::Instance();
        return {c.GetAmount(currency::kFinds), c.GetAmount(currency::kBombs),
                c.GetAmount(currency::kPaints)};
    }
    int starterKey() {
        return engine_.preferences().getInt(IAPService::KEY_OFFER_STARTER_PURCHASED, 0);
    }
    engine::Engine& engine() { return engine_; }

    // Belongs to the receiver, which got it from the factory; not to be used after
    // IAPReceiver::Destroy.
    TestStore* store = nullptr;
    bool answerBuy = true;
    int dialogs = 0;
    int starterSignals = 0;
    std::vector<std::string> thanks;

private:
    // Declared after the counters and thanks, so it is destroyed before them: callbacks that hold
    // this still find them while the engine shuts down.
    engine::Engine engine_;
    GameCore::SignalHandler<GameCore::StarterOfferPurchasedSignal> signal_;
};

class PurchasesTest : public ::testing::Test {
protected:
    // The process id and the test's name keep tests that run at the same time in separate folders.
    // A parameterised test has a slash in its name, so its folder is a nested one.
    PurchasesTest()
        : root_(fs::temp_directory_path() /
                ("huebook-purchases-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        fs::remove_all(root_);
        fs::create_directories(root_ / "assets");
    }
    ~PurchasesTest() override { fs::remove_all(root_); }

    // The caller owns the run, and dropping it is the game going down. In start(mode)->buy(sku)
    // that happens at the end of the statement. The data folder stays for the next start.
    std::unique_ptr<StoreRun> start(TestStoreMode mode = TestStoreMode::Normal,
                                    bool restore = true) {
        run_.reset();
        run_ = std::make_unique<StoreRun>(root_, mode, restore);
        return std::move(run_);
    }
    // The same path that StoreRun gives its store, so a test can write a ledger before a run reads
    // it.
    fs::path ledger() const { return root_ / "data" / TestStore::kLedgerFileName; }

    fs::path root_;
    std::unique_ptr<StoreRun> run_;
};

constexpr const char* kBundle1 = "tesmar.studio.art.games.boosterbundle01";
constexpr const char* kBundle2 = "tesmar.studio.art.games.boosterbundle05";

struct GrantCase {
    const char* sku;
    Balance granted;
    bool starter;
};

class GrantTest : public PurchasesTest, public ::testing::WithParamInterface<GrantCase> {};

TEST_P(GrantTest, BuyingAPackageGrantsItsBoostersOnceAndSavesThem) {
    const GrantCase& c = GetParam();
    {
        auto run = start();
        run->buy(c.sku);
        EXPECT_EQ(run->dialogs, 1);
        EXPECT_EQ(run->balance(), c.granted);
        EXPECT_EQ(run->starterKey(), c.starter ? 1 : 0);
        EXPECT_EQ(run->starterSignals, c.starter ? 1 : 0);
        // The watch-an-ad package grants none of the counted boosters, and without a grant there
        // must be no thanks either.
        const bool grants = c.granted != Balance{};
        EXPECT_EQ(run->thanks, grants ? std::vector<std::string>{"Thank you for purchasing"}
                                      : std::vector<std::string>{});
    }
    // The grant was on disk before anything showed: a restart finds it, and no second grant.
    auto again = start();
    // A second grant would show as a doubled balance, such as {20, 10, 2} instead of {10, 5, 1}
    // for the first bundle.
    EXPECT_EQ(again->balance(), c.granted);
    EXPECT_EQ(again->starterKey(), c.starter ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    EachPackage, GrantTest,
    ::testing::Values(GrantCase{"watchads", {}, false}, GrantCase{kBundle1, {10, 5, 1}, false},
                      GrantCase{kBundle2, {60, 30, 3}, false},
                      GrantCase{"tesmar.studio.art.games.boosterbundle10", {160, 80, 16}, false},
                      GrantCase{"tesmar.studio.art.games.boosterbundle20", {400, 200, 40}, false},
                      GrantCase{"tesmar.studio.art.games.boosterbundle40", {1000, 500, 100}, false},
                      GrantCase{"tesmar.studio.art.games.starteroffer", {25, 15, 2}, true}));

TEST_F(PurchasesTest, TheCatalogueListsTheBundlesAndTheConsumablesApart) {
    auto run = start();
    const std::vector<IAPPackage>& all = run->service().AllPackages();
    ASSERT_EQ(all.size(), 7u);
    // The numbers are positions in AllPackages. The two lists together cover 0 to 6, and no
    // package is in both.
    EXPECT_EQ(run->service().ConsumablePackagesIndex(), (std::vector<int>{0, 6}));
    EXPECT_EQ(run->service().BundlePackageIndex(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(all[0].CoinAmount, 30) << "the watch-an-ad coins of the configuration";
}

// All the ways leave the same empty balance, so the text in logged is what shows that the purchase
// failed for the intended reason.
struct RefusalCase {
    const char* name;
    TestStoreMode mode;
    bool buy;
    const char* logged;
};

class RefusalTest : public PurchasesTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalTest, APurchaseThatIsNotPaidGrantsNothing) {
    const RefusalCase& c = GetParam();
    auto run = start(c.mode);
    run->answerBuy = c.buy;
    // Opened after the start, so only lines logged by the purchase itself are counted.
    engine::log::Capture log;
    run->buy(kBundle1);
    EXPECT_EQ(run->balance(), Balance{});
    EXPECT_TRUE(run->thanks.empty());
    EXPECT_EQ(log.count(c.logged), 1) << c.name;
}

// The names become part of the test names, so they have to be unique and may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    EachWay, RefusalTest,
    ::testing::Values(
        RefusalCase{"ThePlayerCancels", TestStoreMode::Normal, false, "UserCancelled"},
        RefusalCase{"TheStoreCancels", TestStoreMode::Cancel, true, "UserCancelled"},
        RefusalCase{"TheStoreDeclines", TestStoreMode::Fail, true, "PaymentDeclined"},
        RefusalCase{"TheStoreDefers", TestStoreMode::Defer, true, "waits for approval"}),
    [](const auto& info) { return std::string(info.param.name); });

// The first run ends within its statement, with the purchase still waiting. The next start is in
// normal mode and delivers it. The one after that must add nothing, or the balance would be {20,
// 10, 2}.
TEST_F(PurchasesTest, ADeferredPurchaseIsDeliveredOnceWhenApprovedAtTheNextStart) {
    start(TestStoreMode::Defer)->buy(kBundle1);
    auto approved = start();
    EXPECT_EQ(approved->balance(), (Balance{10, 5, 1}));
    auto later = start();
    EXPECT_EQ(later->balance(), (Balance{10, 5, 1}));
}

// Two grants would give {120, 60, 6} and two messages of thanks.
TEST_F(PurchasesTest, ATransactionDeliveredTwiceGrantsOnce) {
    auto run = start(TestStoreMode::Duplicate);
    engine::log::Capture log;
    run->buy(kBundle2);
    EXPECT_EQ(log.count("a second time"), 1) << "the store did deliver it twice";
    EXPECT_EQ(run->balance(), (Balance{60, 30, 3}));
    EXPECT_EQ(run->thanks.size(), 1u);
}

TEST_F(PurchasesTest, APurchasePaidWhenTheGameWentDownIsDeliveredOnceAtTheNextStart) {
    // Paid in the store's ledger, never granted: the game went down in between.
    fs::create_directories(ledger().parent_path());
    // A ledger line is the transaction's id, the package and its state, separated by spaces. The
    // folder is made first because no run has created it yet.
    ASSERT_TRUE(engine::files::writeTextAtomically(
        ledger(), std::string("ts-000001 ") + kBundle1 + " paid\n"));
    {
        auto run = start();
        EXPECT_EQ(run->balance(), (Balance{10, 5, 1}));
        // The player has already paid, so the delivery must not ask again.
        EXPECT_EQ(run->dialogs, 0);
    }
    // The state written after the grant; it is what keeps the store from delivering the purchase
    // at every later start.
    EXPECT_NE(engine::files::readTextChecked(ledger()).text.find("completed"), std::string::npos);
    auto again = start();
    EXPECT_EQ(again->balance(), (Balance{10, 5, 1}));
}

// The ledger is the same as in the test above, but here the game's save already holds the grant.
// The store cannot know that, so only what the game saved can prevent a second one.
TEST_F(PurchasesTest, AGrantSavedJustBeforeTheStoreHeardOfItIsNotGrantedAgain) {
    {
        auto run = start();
        run->buy(kBundle1);
    }
    // The store's "completed" never got written: it delivers the transaction again.
    ASSERT_TRUE(engine::files::writeTextAtomically(
        ledger(), std::string("ts-000001 ") + kBundle1 + " paid\n"));
    auto again = start();
    EXPECT_EQ(again->balance(), (Balance{10, 5, 1}));
    EXPECT_TRUE(again->thanks.empty());
}

TEST_F(PurchasesTest, RestoreGivesBackOnlyTheOneTimePurchases) {
    {
        auto run = start();
        run->buy(kBundle1);
        run->buy(iap_sku::kStarterOffer);
        // The bundle's {10, 5, 1} and the starter offer's {25, 15, 2} added up.
        EXPECT_EQ(run->balance(), (Balance{35, 20, 3}));
        // On the same device restore grants nothing a second time.
        EXPECT_TRUE(run->service().OnRequestRestorePurchase());
        EXPECT_EQ(run->balance(), (Balance{35, 20, 3}));
    }
    // A new device: the game's saves are gone, the store's ledger is not.
    fs::remove_all(root_ / "data" / "SaveFiles");
    for (const auto& entry : fs::directory_iterator(root_ / "data")) {
        if (entry.path().filename() != TestStore::kLedgerFileName)
            fs::remove_all(entry.path());
    }
    auto fresh = start();
    // Purchases the ledger has as completed are not delivered by a start alone; it takes the
    // restore below.
    EXPECT_EQ(fresh->balance(), Balance{});
    bool completed = false;
    fresh->service().OnRestorePurchaseComplete = [&](bool ok) { completed = ok; };
    EXPECT_TRUE(fresh->service().OnRequestRestorePurchase());
    // Holds right after the call, so with the test store the restore reports its end before the
    // request returns.
    EXPECT_TRUE(completed);
    EXPECT_EQ(fresh->balance(), (Balance{25, 15, 2})) << "the starter offer, not the bundle";
    EXPECT_EQ(fresh->starterKey(), 1);
}

// The same store in normal mode, only built without support for restore. The request must return
// false and say why in the log.
TEST_F(PurchasesTest, RestoreIsRefusedWhereTheStoreHasNone) {
    auto run = start(TestStoreMode::Normal, false);
    engine::log::Capture log;
    EXPECT_FALSE(run->service().OnRequestRestorePurchase());
    EXPECT_EQ(
        log.count("RestorePurchases FAIL. Not supported on this platform. Current = TestStore"), 1);
}

TEST_F(PurchasesTest, PricesAreTheStoresAnswer) {
    auto run = start();
    const IAPService& service = run->service();
    EXPECT_EQ(service.priceText(*service.findPackage(kBundle1)), "$0.99");
    EXPECT_EQ(service.priceText(*service.findPackage(kBundle2)), "$5.49")
        << "the store's price, not the catalogue's";
    // A float cannot hold these amounts exactly: 39.99f is about 39.990002. The text has to be
    // rounded to two decimals.
    EXPECT_EQ(dollarText(39.99f), "$39.99");
    EXPECT_EQ(dollarText(0.99f), "$0.99");
}

TEST_F(PurchasesTest, ALedgerLineThatIsNoTransactionIsSkippedWithALogLine) {
    fs::create_directories(ledger().parent_path());
    ASSERT_TRUE(engine::files::writeTextAtomically(
        ledger(), std::string("garbage\nts-000004 ") + kBundle1 + " completed\n"));
    // Opened before the start, because the ledger is read while the run is being set up.
    engine::log::Capture log;
    auto run = start();
    EXPECT_EQ(log.count("[TestStore] Ledger line 1 is not a transaction"), 1);
    ASSERT_EQ(run->store->ledger().size(), 1u);
    run->buy(kBundle1);
    // Numbering goes on from the ids in the ledger, here 4 + 1. Counting the entries would give
    // ts-000002 and could later meet an id already used.
    EXPECT_EQ(run->store->ledger().back().id, "ts-000005") << "ids never repeat";
    // One bundle, not two: the completed ts-000004 was not delivered at the start.
    EXPECT_EQ(run->balance(), (Balance{10, 5, 1}));
}

TEST_F(PurchasesTest, BuyingBeforeTheStoreIsUpSaysSoAndGrantsNothing) {
    auto run = start();
    // Takes the store away from a service that is already running, which leaves it as it would be
    // before the store is up. From here on run->store must not be used.
    IAPReceiver::Destroy();
    engine::log::Capture log;
    run->buy(kBundle1);
    EXPECT_EQ(log.count("BuyProductID FAIL. Not initialized."), 1);
    EXPECT_EQ(run->balance(), Balance{});
}

}  // namespace
