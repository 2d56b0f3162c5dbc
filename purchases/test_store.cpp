/*
 * Plays a platform store on the desktop, with a text ledger in place of real payments. Initialize
 * builds the product list, loads the ledger, reports success and then delivers what was left
 * unfinished. A purchase runs from InitiatePurchase through the confirmation dialog to confirmed,
 * which records it before deliver hands it to the listener; the listener's Complete moves it from
 * Paid to Completed. The mode option turns a confirmed purchase into a cancelled, declined,
 * deferred or doubly delivered one. Listener calls happen inside the store's own methods, so state
 * must be settled before each of them.
 */
#include "purchases/test_store.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "engine/core/files.h"
#include "engine/core/log.h"

namespace huebook {

namespace {

constexpr const char* kTag = "[TestStore] ";

// These words are the ledger's file format; changing one makes parseState reject the lines already
// written with it.
const char* stateName(TestStore::State state) {
    switch (state) {
        case TestStore::State::Paid:
            return "paid";
        case TestStore::State::Deferred:
            return "deferred";
        case TestStore::State::Completed:
            return "completed";
    }
    return "paid";
}

std::optional<TestStore::State> parseState(const std::string& text) {
    // Compares against stateName instead of keeping a second table, so reading and writing cannot
    // disagree.
    for (TestStore::State state :
         {TestStore::State::Paid, TestStore::State::Deferred, TestStore::State::Completed}) {
        if (text == stateName(state))
            return state;
    }
    return std::nullopt;
}

std::string priceText(double usd) {
    char text[32];
    // Rounds to two decimals: 5 gives "$5.00", and a price of 0.99 held as a float still gives
    // "$0.99".
    std::snprintf(text, sizeof text, "$%.2f", usd);
    return text;
}

}  // namespace

const char* failureReasonName(PurchaseFailureReason reason) {
    switch (reason) {
        case PurchaseFailureReason::PurchasingUnavailable:
            return "PurchasingUnavailable";
        case PurchaseFailureReason::ExistingPurchasePending:
            return "ExistingPurchasePending";
        case PurchaseFailureReason::ProductUnavailable:
            return "ProductUnavailable";
        case PurchaseFailureReason::PaymentDeclined:
            return "PaymentDeclined";
        case PurchaseFailureReason::UserCancelled:
            return "UserCancelled";
        case PurchaseFailureReason::Unknown:
            return "Unknown";
    }
    return "Unknown";
}

std::optional<TestStoreMode> parseTestStoreMode(std::string_view text) {
    static constexpr std::pair<std::string_view, TestStoreMode> kModes[] = {
        {"normal", TestStoreMode::Normal},
        {"fail", TestStoreMode::Fail},
        {"cancel", TestStoreMode::Cancel},
        {"defer", TestStoreMode::Defer},
        {"duplicate", TestStoreMode::Duplicate}};
    // The match is exact and case-sensitive: "fail" gives Fail, while "Fail" or an empty text
    // gives nullopt, which leaves the choice of a default to the caller.
    for (const auto& [name, mode] : kModes) {
        if (name == text)
            return mode;
    }
    return std::nullopt;
}

TestStore::TestStore(Options options) : options_(std::move(options)) {}

void TestStore::Initialize(std::vector<ProductDefinition> products, StoreListener& listener) {
    listener_ = &listener;
    products_.clear();
    for (const ProductDefinition& definition : products) {
        StoreProduct product{.id = definition.id, .kind = definition.kind};
        auto price = options_.usdPrices.find(definition.id);
        // A product without a price stays in the list but unavailable: findProduct returns it, and
        // InitiatePurchase refuses it as ProductUnavailable.
        if (price != options_.usdPrices.end()) {
            product.availableToPurchase = true;
            product.localizedPrice = price->second;
            product.localizedPriceString = priceText(price->second);
            product.isoCurrencyCode = "USD";
        }
        products_.push_back(std::move(product));
    }
    loadLedger();
    // Comes after the products and the ledger are ready, because the listener may use the store at
    // once, and before the deliveries, so that the listener counts as initialized when they
    // arrive.
    listener.OnInitialized();
    // What was paid and never completed, or deferred and approved since, comes now.
    bool approved = false;
    // Starting the store stands for the approval: each deferred transaction becomes Paid here and
    // is then delivered by the loop below like any other unfinished one.
    for (Transaction& transaction : ledger_) {
        if (transaction.state == State::Deferred) {
            transaction.state = State::Paid;
            approved = true;
        }
    }
    if (approved && !saveLedger())
        engine::log::error(std::string(kTag) + "Could not record the approved purchases");
    // Iterates over a copy, because deliver changes the ledger and a listener could start a
    // purchase that adds to it, which would invalidate the loop's iterators.
    const std::vector<Transaction> waiting = ledger_;
    for (const Transaction& transaction : waiting) {
        if (transaction.state == State::Paid) {
            engine::log::info(std::string(kTag) + "Delivering the unfinished transaction " +
                              transaction.id);
            deliver(transaction, false);
        }
    }
}

const StoreProduct* TestStore::findProduct(const std::string& productId) const {
    // The pointer refers into products_ and is valid until the next Initialize clears that list.
    auto it = std::find_if(products_.begin(), products_.end(),
                           [&](const StoreProduct& p) { return p.id == productId; });
    return it == products_.end() ? nullptr : &*it;
}

void TestStore::InitiatePurchase(const std::string& productId) {
    if (!listener_)
        return;
    const StoreProduct* product = findProduct(productId);
    if (!product || !product->availableToPurchase) {
        listener_->OnPurchaseFailed(productId, PurchaseFailureReason::ProductUnavailable);
        return;
    }
    // One dialog at a time: a second request fails at once and leaves the open dialog's purchase
    // untouched.
    if (dialogOpen_) {
        listener_->OnPurchaseFailed(productId, PurchaseFailureReason::ExistingPurchasePending);
        return;
    }
    if (!dialog_) {
        engine::log::warning(std::string(kTag) +
                             "No confirmation dialog in this scene; the purchase is cancelled");
        listener_->OnPurchaseFailed(productId, PurchaseFailureReason::UserCancelled);
        return;
    }
    // Set before the dialog is shown, since a dialog that answers immediately would otherwise find
    // the flag false and have its answer dropped by confirmed.
    dialogOpen_ = true;
    dialog_(*product, [this, productId](bool buy) { confirmed(productId, buy); });
}

void TestStore::confirmed(const std::string& productId, bool buy) {
    if (!dialogOpen_)
        return;  // one answer per dialog
    // Cleared before the listener is called, so the listener can start another purchase from its
    // callback.
    dialogOpen_ = false;
    // In Cancel mode even a yes ends as cancelled. A no counts as cancelled in every mode, so
    // Fail, Defer and Duplicate show only after a yes.
    if (!buy || options_.mode == TestStoreMode::Cancel) {
        engine::log::info(std::string(kTag) + "Purchase of " + productId + " cancelled");
        listener_->OnPurchaseFailed(productId, PurchaseFailureReason::UserCancelled);
        return;
    }
    if (options_.mode == TestStoreMode::Fail) {
        engine::log::info(std::string(kTag) + "Purchase of " + productId + " declined");
        listener_->OnPurchaseFailed(productId, PurchaseFailureReason::PaymentDeclined);
        return;
    }
    Transaction transaction{
        .id = nextTransactionId(),
        .productId = productId,
        .state = options_.mode == TestStoreMode::Defer ? State::Deferred : State::Paid};
    // Recorded before delivery, so a purchase cut off between payment and grant is still Paid in
    // the ledger and is delivered at the next Initialize.
    ledger_.push_back(transaction);
    // Paid means recorded: a purchase the store cannot record is not taken.
    if (!saveLedger()) {
        // Takes the entry back out, so the ledger in memory matches the file. Its number can be
        // used again, which does no harm because the id was never delivered.
        ledger_.pop_back();
        engine::log::error(std::string(kTag) + "Could not record the purchase of " + productId);
        listener_->OnPurchaseFailed(productId, PurchaseFailureReason::Unknown);
        return;
    }
    if (transaction.state == State::Deferred) {
        engine::log::info(std::string(kTag) + "Purchase of " + productId +
                          " deferred; it is delivered once approved, at the next start");
        listener_->OnPurchaseDeferred(productId);
        return;
    }
    deliver(transaction, false);
    if (options_.mode == TestStoreMode::Duplicate) {
        engine::log::info(std::string(kTag) + "Delivering transaction " + transaction.id +
                          " a second time");
        // Sends the same transaction id again, which exercises the receiver's check for ids
        // already granted. If the first delivery was answered Complete, this one changes nothing
        // in the ledger.
        deliver(transaction, false);
    }
}

void TestStore::deliver(const Transaction& transaction, bool restored) {
    StorePurchase purchase{
        .productId = transaction.productId,
        .transactionId = transaction.id,
        .receipt = "{\"Store\":\"TestStore\",\"TransactionID\":\"" + transaction.id + "\"}",
        .restored = restored};
    // On Pending the entry keeps its state, so a Paid transaction comes again at the next
    // Initialize.
    if (listener_->ProcessPurchase(purchase) != PurchaseProcessingResult::Complete)
        return;
    // Looked up by id because the argument is the caller's copy, and looked up after the listener
    // ran because the ledger may have changed meanwhile. An entry already Completed, as in a
    // restore or a duplicate, needs no second write.
    if (Transaction* kept = findTransaction(transaction.id);
        kept && kept->state != State::Completed) {
        kept->state = State::Completed;
        // If this write fails, the file still says paid, so the next start delivers the
        // transaction again; the receiver then recognizes the id and completes it without a second
        // grant.
        if (!saveLedger())
            engine::log::error(std::string(kTag) + "Could not record transaction " +
                               transaction.id + " as completed; it is delivered again");
    }
}

void TestStore::RestoreTransactions(std::function<void(bool success)> done) {
    // Copied for the same reason as in Initialize: deliveries may change the ledger during the
    // loop.
    const std::vector<Transaction> kept = ledger_;
    for (const Transaction& transaction : kept) {
        const StoreProduct* product = findProduct(transaction.productId);
        // Only finished one-time purchases come back. Paid ones are left to Initialize, and
        // consumables are not restored because they may be bought repeatedly.
        if (transaction.state == State::Completed && product &&
            product->kind == ProductKind::NonConsumable)
            deliver(transaction, true);
    }
    if (done)
        done(true);
}

TestStore::Transaction* TestStore::findTransaction(const std::string& id) {
    auto it = std::find_if(ledger_.begin(), ledger_.end(),
                           [&](const Transaction& t) { return t.id == id; });
    return it == ledger_.end() ? nullptr : &*it;
}

// Takes the highest number in the ledger plus one. Completed entries stay in the ledger and count
// too, so a new purchase does not get the id of an old one, which the receiver would treat as
// already granted.
std::string TestStore::nextTransactionId() const {
    long highest = 0;
    for (const Transaction& transaction : ledger_) {
        // Skips the three characters of "ts-": "ts-000041" reads as 41, so the next id is
        // "ts-000042". Base 10 keeps the leading zeros from meaning octal. An empty ledger gives
        // "ts-000001".
        if (transaction.id.size() > 3)
            highest = std::max(highest, std::strtol(transaction.id.c_str() + 3, nullptr, 10));
    }
    char text[32];
    std::snprintf(text, sizeof text, "ts-%06ld", highest + 1);
    return text;
}

void TestStore::loadLedger() {
    ledger_.clear();
    if (options_.ledgerFile.empty())
        return;
    engine::files::ReadResult file = engine::files::readTextChecked(options_.ledgerFile);
    // No file yet is the normal first start, so it is not logged as an error.
    if (file.status == engine::files::ReadResult::Status::Missing)
        return;
    if (file.status == engine::files::ReadResult::Status::Failed) {
        engine::log::error(std::string(kTag) + "Could not read the ledger " +
                           options_.ledgerFile.string());
        return;
    }
    std::istringstream lines(file.text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (line.empty())
            continue;
        std::istringstream fields(line);
        Transaction transaction;
        std::string state, extra;
        fields >> transaction.id >> transaction.productId >> state;
        std::optional<State> parsed = parseState(state);
        // A line needs exactly three fields, such as "ts-000003 some.product paid". A missing
        // field, an unknown state word or a fourth field rejects that line alone, and the rest
        // still load.
        if (transaction.id.empty() || transaction.productId.empty() || !parsed ||
            (fields >> extra)) {
            engine::log::error(std::string(kTag) + "Ledger line " + std::to_string(number) +
                               " is not a transaction; skipped");
            continue;
        }
        transaction.state = *parsed;
        ledger_.push_back(std::move(transaction));
    }
}

bool TestStore::saveLedger() {
    // Without a ledger file the store works in memory only, and true lets purchases go on.
    if (options_.ledgerFile.empty())
        return true;
    std::string text;
    for (const Transaction& transaction : ledger_) {
        text.append(transaction.id);
        text.append(" ");
        text.append(transaction.productId);
        text.append(" ");
        text.append(stateName(transaction.state));
        text.append("\n");
    }
    // The error is dropped on purpose: it is the write below that decides the result, and without
    // a usable directory that write reports the failure.
    std::error_code ignored;
    std::filesystem::create_directories(options_.ledgerFile.parent_path(), ignored);
    return engine::files::writeTextAtomically(options_.ledgerFile, text);
}

}  // namespace huebook
