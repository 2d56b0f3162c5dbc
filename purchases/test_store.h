#pragma once
// The desktop's platform store, behaving like the platforms' sandbox stores:
// it answers look-ups with its own prices, asks the player through its own
// confirmation dialog (buy or cancel) before each purchase, and can be told to
// fail, cancel, defer or duplicate purchases.
//
// Its ledger of transactions lives in the data folder, one line each
// ("<transaction> <product> <paid|deferred|completed>"), written atomically
// before anything is delivered. A transaction paid but not yet completed by
// the game (the game went down between payment and grant) is delivered again
// at the next start; a deferred one is approved then. Restore delivers the
// completed one-time (non-consumable) purchases again. Main thread only.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "purchases/platform_store.h"

namespace huebook {

enum class TestStoreMode { Normal, Fail, Cancel, Defer, Duplicate };

// "normal", "fail", "cancel", "defer" or "duplicate"; nothing for another text.
std::optional<TestStoreMode> parseTestStoreMode(std::string_view text);

class TestStore : public PlatformStore {
public:
    // Shows the store's dialog for product; answer(true) buys, answer(false) cancels.
    using ConfirmDialog =
        std::function<void(const StoreProduct& product, std::function<void(bool buy)> answer)>;

    struct Options {
        TestStoreMode mode = TestStoreMode::Normal;
        // The ledger file; empty keeps the ledger in memory only.
        std::filesystem::path ledgerFile;
        bool supportsRestore = true;
        // The store's price list in US dollars by product id; a product it does not
        // list is not available for purchase.
        std::map<std::string, double> usdPrices;
    };

    static constexpr const char* kLedgerFileName = "test_store_ledger.txt";

    explicit TestStore(Options options);

    // The dialog the store shows; without one a purchase is cancelled with a log line.
    void setConfirmDialog(ConfirmDialog dialog) { dialog_ = std::move(dialog); }
    void setMode(TestStoreMode mode) { options_.mode = mode; }

    void Initialize(std::vector<ProductDefinition> products, StoreListener& listener) override;
    const StoreProduct* findProduct(const std::string& productId) const override;
    void InitiatePurchase(const std::string& productId) override;
    bool supportsRestore() const override { return options_.supportsRestore; }
    void RestoreTransactions(std::function<void(bool success)> done) override;
    std::string platformName() const override { return "TestStore"; }

    enum class State { Paid, Deferred, Completed };
    struct Transaction {
        std::string id;
        std::string productId;
        State state = State::Paid;
    };
    const std::vector<Transaction>& ledger() const { return ledger_; }

private:
    void loadLedger();
    bool saveLedger();
    void confirmed(const std::string& productId, bool buy);
    void deliver(const Transaction& transaction, bool restored);
    Transaction* findTransaction(const std::string& id);
    std::string nextTransactionId() const;

    Options options_;
    ConfirmDialog dialog_;
    StoreListener* listener_ = nullptr;
    std::vector<StoreProduct> products_;
    std::vector<Transaction> ledger_;
    bool dialogOpen_ = false;
};

}  // namespace huebook
