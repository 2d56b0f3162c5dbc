/*
 * Shows a store purchase as a state on the state machine and turns however it closes into one yes
 * or no. The pending callback sits in answer_, and OnBuy, onExit and onDestroy each take it out
 * with std::exchange, so the first to run answers and the later ones find it empty.
 * buildTestStoreDialog makes the nodes, wires the two buttons and gives the store a function that
 * leads to Show.
 */
#include "purchases/test_store_dialog.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/ui/pressable.h"
#include "engine/ui/text_graphic.h"
#include "purchases/test_store.h"
#include "screens/popup_layout.h"
#include "screens/state_machine.h"

namespace huebook {

void TestStoreDialog::Show(const std::string& productName, const StoreProduct& product,
                           std::function<void(bool buy)> answer) {
    StateMachine* machine = StateMachine::Instance();
    // Checked before answer_ is set: with nowhere to show the dialog, the caller gets its "no" at
    // once.
    if (!machine) {
        engine::log::error("[TestStoreDialog] No state machine to show the dialog on");
        if (answer)
            answer(false);
        return;
    }
    answer_ = std::move(answer);
    if (productText)
        productText->setText(productName);
    if (priceText)
        priceText->setText(product.localizedPriceString);
    machine->PushState(*this, false);
}

void TestStoreDialog::OnBuy() {
    // Taken before Close, because onExit answers false to whatever is still in answer_. A second
    // press finds it empty and does nothing.
    std::function<void(bool)> answer = std::exchange(answer_, {});
    if (!answer)
        return;
    Close();
    // The purchase is granted and saved now, while the dialog fades out.
    answer(true);
}

void TestStoreDialog::OnCancel() {
    // The "no" itself is sent by onExit, which also covers other ways out of the state.
    Close();
}

void TestStoreDialog::onExit() {
    PopupState::onExit();
    if (std::function<void(bool)> answer = std::exchange(answer_, {}))
        answer(false);
}

void TestStoreDialog::onDestroy() {
    if (std::function<void(bool)> answer = std::exchange(answer_, {}))
        answer(false);
    PopupState::onDestroy();
}

TestStoreDialog& buildTestStoreDialog(engine::Node& root, TestStore& store,
                                      std::function<std::string(const std::string&)> names) {
    // Over every popup of the game, as the platform's own dialog would be.
    PopupLayout layout = buildPopupLayout(root, {.title = "Test Store", .sortOrder = 140});
    auto& dialog = root.addComponent<TestStoreDialog>();
    dialog.guiMain = &root;
    dialog.popup = layout.popup;
    addPopupText(*layout.body, "Confirm your purchase", "Caption");
    dialog.productText = &addPopupText(*layout.body, "", "Product");
    dialog.priceText = &addPopupText(*layout.body, "", "Price");
    addPopupText(*layout.body, "Sandbox purchase: you will not be charged.", "Sandbox");
    engine::Ref<TestStoreDialog> ref(&dialog);
    addPopupButton(*layout.buttons, "Cancel", PopupButtonStyle::Secondary).onClick.add([ref] {
        if (ref)
            ref->OnCancel();
    });
    addPopupButton(*layout.buttons, "Buy", PopupButtonStyle::Primary).onClick.add([ref] {
        if (ref)
            ref->OnBuy();
    });
    // The store may outlive the dialog, so the function keeps a Ref and tests it on each purchase.
    // Without a names function the product id is shown.
    store.setConfirmDialog([ref, names = std::move(names)](const StoreProduct& product,
                                                           std::function<void(bool)> answer) {
        if (TestStoreDialog* shown = ref.get()) {
            shown->Show(names ? names(product.id) : product.id, product, std::move(answer));
            return;
        }
        engine::log::warning(
            "[TestStore] The confirmation dialog is gone; the purchase is "
            "cancelled");
        answer(false);
    });
    return dialog;
}

}  // namespace huebook
