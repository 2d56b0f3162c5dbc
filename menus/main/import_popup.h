#pragma once
// Turns an image of the player's own into a picture to colour: a small browser of the
// computer's folders (or a file dropped onto the window), then a preview of the regions and
// palette made on a worker thread, with a detail setting (fewer or more colours and regions),
// and "Colour it", which keeps the picture in "My pictures" and opens it.
//
// The node tree under the popup's card Body (automation paths):
//   Browse/Folder, Browse/Entries/Entry0..Entry5, Browse/Paging/{Up,Previous,Next}, Browse/Hint
//   Preview/Frame/Image, Preview/Status, Preview/Detail/{Fewer,Level,More}
// and the card's Buttons: Cancel, Back, ColourIt.
// Main thread only; the GL context for the preview.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "screens/popup_state.h"
#include "screens/state_machine.h"

namespace engine {
class Node;
namespace ui {
class PushButton;
class TextGraphic;
class TextureGraphic;
}  // namespace ui
}  // namespace engine

namespace huebook {

class PictureImporter;

class ImportPopup : public IStateOf<ImportPopup, PopupState> {
public:
    static constexpr int kEntriesPerPage = 6;

    ImportPopup();
    ~ImportPopup() override;

    // The parts, set by the builder.
    engine::Ref<engine::Node> browsePage, previewPage;
    engine::Ref<engine::ui::TextGraphic> folderText, statusText, levelText;
    std::vector<engine::Ref<engine::ui::PushButton>> entryButtons;
    std::vector<engine::Ref<engine::ui::TextGraphic>> entryLabels;
    engine::Ref<engine::ui::PushButton> upButton, previousButton, nextButton;
    engine::Ref<engine::ui::PushButton> fewerButton, moreButton;
    engine::Ref<engine::ui::TextureGraphic> previewImage;
    engine::Ref<engine::Node> cancelButton, backButton, colourItButton;

    // The folder the browser opens first: the pictures folder, else home.
    static std::filesystem::path defaultFolder();

    // Opens the browser on a folder.
    void ShowBrowser(const std::filesystem::path& folder);
    // Opens straight on the preview of a file (chosen or dropped onto the window).
    void ShowFile(const std::filesystem::path& file);

    // The browser's moves.
    void OnEntry(int slot);
    void OnUp();
    void OnPage(int step);
    // The preview's moves.
    void OnDetail(int step);
    void OnBack();
    // Keeps the made picture and opens it.
    void OnColourIt();
    void Close() override;

    // What the browser lists now: folders first, then images, by name.
    const std::vector<std::filesystem::path>& entries() const { return entries_; }
    const std::filesystem::path& folder() const { return folder_; }
    int detail() const { return detail_; }
    bool working() const;

protected:
    void onFrame() override;

private:
    void push();
    void listFolder(const std::filesystem::path& folder);
    void showPage();
    void startImport();
    void showResult();

    std::unique_ptr<PictureImporter> importer_;
    std::filesystem::path folder_;
    std::vector<std::filesystem::path> entries_;
    int page_ = 0;
    std::filesystem::path file_;
    int detail_;
    bool haveResult_ = false;
    struct Made;
    std::unique_ptr<Made> made_;
};

// Builds the popup on root (named "ImportPopup" by the scene) and registers it as
// popup_ids::kImportPicture.
void buildImportPopup(engine::Node& root);

}  // namespace huebook
