#pragma once
// The test store's own confirmation dialog, as a platform store shows one over
// the game: the product, the store's price, Cancel and Buy. The back key and
// Cancel answer "cancel"; each show answers once. Built per scene by
// buildTestStoreDialog, which also hands it to the test store. Main thread only.

#include <functional>
#include <string>

#include "engine/core/object.h"
#include "purchases/platform_store.h"
#include "screens/popup_state.h"

namespace engine {
class Node;
namespace ui {
class TextGraphic;
}
}  // namespace engine

namespace huebook {

class TestStore;

class TestStoreDialog : public PopupState {
public:
    engine::Ref<engine::ui::TextGraphic> productText;
    engine::Ref<engine::ui::TextGraphic> priceText;

    // Pushes the dialog; answer runs once with the player's choice.
    void Show(const std::string& productName, const StoreProduct& product,
              std::function<void(bool buy)> answer);
    void OnBuy();
    void OnCancel();
    void onExit() override;

protected:
    // A dialog that goes with its scene answers "cancel", so the store is not left waiting.
    void onDestroy() override;

private:
    std::function<void(bool)> answer_;
};

// Builds the dialog on root and makes it the test store's dialog while it lives;
// names(productId) gives the product's name to show.
TestStoreDialog& buildTestStoreDialog(engine::Node& root, TestStore& store,
                                      std::function<std::string(const std::string&)> names);

}  // namespace huebook
