/*
 * Runs a two-page popup: a folder browser that lists six entries at a time, and a preview that
 * turns the chosen file into a picture. Choosing a file or a detail goes through startImport(),
 * which hands the work to the importer; onFrame() polls it, moves the finished result into made_
 * and calls showResult(). OnColourIt() then keeps that result, closes the popup and asks the main
 * menu to open the new picture. haveResult_ marks whether a result is still awaited, so it has to
 * be cleared before each import and set once a result is taken or the popup closes. The builder
 * makes the nodes, wires the buttons and registers the popup, whose optional file decides which
 * page opens.
 */
#include "menus/main/import_popup.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <system_error>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/gfx/bitmap.h"
#include "engine/gfx/texture.h"
#include "engine/ui/pressable.h"
#include "engine/ui/sprite_graphic.h"
#include "engine/ui/text_graphic.h"
#include "engine/ui/ui_layouts.h"
#include "engine/ui/ui_rect.h"
#include "game/game_manager.h"
#include "game/picture_importer.h"
#include "game/popup_ids.h"
#include "menus/main/main_screen.h"
#include "screens/popup_layout.h"
#include "screens/popup_manager.h"
#include "screens/ui_theme.h"

namespace huebook {

namespace fs = std::filesystem;

// Defined here so that the header can hold a pointer to it without including the importer's types.
struct ImportPopup::Made {
    authoring::ImportedPicture picture;
};

namespace {

using engine::Node;
using engine::ui::UiRect;

constexpr float kInner = theme::kPopupWidth - 2.0f * theme::kPadding;
constexpr float kPreviewSide = 560.0f;
constexpr float kRowHeight = 96.0f;

// Judges by the extension alone, in any letter case, so "Cat.PNG" passes. The content is not
// looked at; a file that cannot be read as an image is refused later by the import. The unsigned
// char parameter matters because std::tolower is undefined for negative values.
bool isImageName(const fs::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".png" || extension == ".jpg" || extension == ".jpeg" ||
           extension == ".svg";
}

// The last two parts of a folder, enough to say where the browser is.
std::string shortFolder(const fs::path& folder) {
    // "/home/user/Pictures" becomes "…/user/Pictures", while "/" and "/home" are short enough to
    // be shown whole.
    const fs::path parent = folder.parent_path();
    if (folder == folder.root_path() || parent == folder.root_path() || parent.empty())
        return folder.string();
    return "\u2026/" + parent.filename().string() + "/" + folder.filename().string();
}

// Copies the image into an opaque texture. Gives null for an image with no width or with fewer
// than three channels, since the loop reads three bytes per pixel.
std::shared_ptr<engine::gfx::Texture> textureOf(const authoring::Image& image) {
    if (image.width <= 0 || image.channels < 3)
        return nullptr;
    engine::gfx::Bitmap bitmap = engine::gfx::Bitmap::filled(image.width, image.height);
    for (int y = 0; y < image.height; ++y) {
        // Images count rows from the top, bitmaps from the bottom.
        const int row = image.height - 1 - y;
        // In an image four rows high, y 0 goes to bitmap row 3 and y 3 to row 0. A fourth channel,
        // if there is one, is ignored.
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = image.at(x, y);
            bitmap.pixels[static_cast<std::size_t>(row) * image.width + x] = {p[0], p[1], p[2],
                                                                              255};
        }
    }
    return engine::gfx::Texture::fromBitmap(bitmap);
}

void setVisible(const engine::Ref<Node>& node, bool visible) {
    if (Node* n = node.get())
        n->setActive(visible);
}

// Wires a button to a popup method. The handler holds a reference and checks it at each click, so
// a click that arrives after the popup has gone does nothing.
template <class Call>
void onClick(engine::ui::PushButton& button, ImportPopup& popup, Call call) {
    engine::Ref<ImportPopup> ref(&popup);
    button.onClick.add([ref, call] {
        if (ImportPopup* target = ref.get())
            call(*target);
    });
}

// A vertical stack that sets its children's width and height. Its own height starts at zero and is
// left to FitToContent.
Node& column(Node& parent, const std::string& name) {
    Node& node = parent.createChild(name);
    node.addComponent<UiRect>().setSizeDelta({kInner, 0.0f});
    node.addComponent<engine::ui::StackLayout>(
        engine::ui::StackDesc{.axis = engine::ui::Axis::Vertical,
                              .spacing = theme::kGap,
                              .controlWidth = true,
                              .controlHeight = true,
                              .expandWidth = true});
    node.addComponent<engine::ui::FitToContent>();
    return node;
}

// A horizontal stack of fixed height. It shares the width among its children but leaves their
// heights alone, so each child has to bring its own kRowHeight.
Node& row(Node& parent, const std::string& name) {
    Node& node = parent.createChild(name);
    node.addComponent<UiRect>().setSizeDelta({kInner, kRowHeight});
    node.addComponent<engine::ui::StackLayout>(
        engine::ui::StackDesc{.axis = engine::ui::Axis::Horizontal,
                              .spacing = theme::kGap,
                              .childAlign = engine::ui::Align::MiddleCenter,
                              .controlWidth = true,
                              .expandWidth = true});
    return node;
}

engine::ui::PushButton& smallButton(Node& parent, const std::string& text, float width,
                                    PopupButtonStyle style, const std::string& name = {}) {
    engine::ui::PushButton& button = addPopupButton(parent, text, style, name);
    // Replaces the size addPopupButton gave, so that the button suits a list line or a third of a
    // row.
    if (auto* rect = button.node().getComponent<UiRect>())
        rect->setSizeDelta({width, kRowHeight});
    return button;
}

// Relies on addPopupButton naming its caption node "Label"; gives null when there is no such
// child, which showPage() allows for.
engine::ui::TextGraphic* labelOf(engine::ui::PushButton& button) {
    Node* caption = button.node().findChild("Label");
    return caption ? caption->getComponent<engine::ui::TextGraphic>() : nullptr;
}

}  // namespace

ImportPopup::ImportPopup()
    : importer_(std::make_unique<PictureImporter>()), detail_(authoring::kDefaultDetail) {}

// Defaulted here rather than in the header because the unique_ptr members need the complete types
// of the importer and of Made to delete them.
ImportPopup::~ImportPopup() = default;

fs::path ImportPopup::defaultFolder() {
    // The filesystem calls below take this error code, so a missing or unreadable folder counts as
    // "no" instead of throwing. An unset or empty variable is passed over, and the working
    // directory is the last resort.
    std::error_code error;
    if (const char* pictures = std::getenv("XDG_PICTURES_DIR");
        pictures && *pictures && fs::is_directory(pictures, error))
        return pictures;
    if (const char* home = std::getenv("HOME"); home && *home) {
        if (fs::is_directory(fs::path(home) / "Pictures", error))
            return fs::path(home) / "Pictures";
        if (fs::is_directory(home, error))
            return home;
    }
    return fs::current_path(error);
}

bool ImportPopup::working() const {
    return importer_->busy();
}

void ImportPopup::push() {
    StateMachine* machine = StateMachine::Instance();
    if (!machine) {
        engine::log::error("[ImportPopup] No state machine to show the popup on");
        return;
    }
    // The popup may already be on top, as when Back returns to the browser or an entry opens the
    // preview. Pushing it again would stack the same state twice.
    if (machine->CurrentState() != this)
        machine->PushState(*this, false);
}

void ImportPopup::ShowBrowser(const fs::path& folder) {
    // Stops a running import and drops the last picture before the pages change, so nothing of the
    // preview carries over into the browser.
    importer_->cancel();
    made_.reset();
    listFolder(folder);
    setVisible(browsePage, true);
    setVisible(previewPage, false);
    setVisible(cancelButton, true);
    setVisible(backButton, false);
    setVisible(colourItButton, false);
    push();
}

void ImportPopup::ShowFile(const fs::path& file) {
    // startImport() reads file_ and detail_, so both are set first. Each file starts again at the
    // default detail. folder_ is left alone, which lets Back return to the folder that was being
    // browsed.
    file_ = file;
    detail_ = authoring::kDefaultDetail;
    setVisible(browsePage, false);
    setVisible(previewPage, true);
    setVisible(cancelButton, false);
    setVisible(backButton, true);
    setVisible(colourItButton, false);
    startImport();
    push();
}

// Reads one folder and shows its first page. The argument must not refer into entries_, which is
// cleared before the folder is read.
void ImportPopup::listFolder(const fs::path& folder) {
    folder_ = folder;
    entries_.clear();
    page_ = 0;
    std::error_code error;
    std::vector<fs::path> folders, images;
    // An error while opening or advancing ends the loop; whatever was gathered before it is still
    // sorted and shown, and an unreadable folder simply appears empty.
    for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
         !error && it != fs::directory_iterator(); it.increment(error)) {
        const fs::path& path = it->path();
        // Names that begin with a dot are left out, folders as well as files.
        if (path.filename().string().starts_with("."))
            continue;
        // A separate error code, so that one entry whose type cannot be read is skipped without
        // ending the whole listing.
        std::error_code kind;
        if (it->is_directory(kind))
            folders.push_back(path);
        else if (it->is_regular_file(kind) && isImageName(path))
            images.push_back(path);
    }
    if (error)
        engine::log::warning("[ImportPopup] Cannot list " + folder.string() + ": " +
                             error.message());
    // Each group is sorted by itself and the images are appended after the folders, which gives
    // the order entries() promises.
    std::sort(folders.begin(), folders.end());
    std::sort(images.begin(), images.end());
    entries_ = std::move(folders);
    entries_.insert(entries_.end(), images.begin(), images.end());
    showPage();
}

void ImportPopup::showPage() {
    // Rounds up: 13 entries give (13 + 5) / 6 = 3 pages. An empty folder would give 0, so at least
    // one page is kept and the clamp below has a valid range.
    const int pages =
        std::max(1, (static_cast<int>(entries_.size()) + kEntriesPerPage - 1) / kEntriesPerPage);
    // Callers may step page_ past either end, as OnPage() does; it is brought back into range here
    // before anything uses it.
    page_ = std::clamp(page_, 0, pages - 1);
    if (engine::ui::TextGraphic* text = folderText.get()) {
        std::string line = shortFolder(folder_);
        if (entries_.empty())
            line += "\nNo folders or images here.";
        else if (pages > 1)
            line += "\nPage " + std::to_string(page_ + 1) + " of " + std::to_string(pages);
        text->setText(line);
    }
    for (int slot = 0; slot < kEntriesPerPage; ++slot) {
        // Slot 2 on page_ 1 is entry 1 * 6 + 2 = 8. Slots past the last entry are hidden.
        const std::size_t index = static_cast<std::size_t>(page_ * kEntriesPerPage + slot);
        engine::ui::PushButton* button =
            slot < static_cast<int>(entryButtons.size()) ? entryButtons[slot].get() : nullptr;
        if (!button)
            continue;
        const bool used = index < entries_.size();
        button->node().setActive(used);
        if (!used)
            continue;
        std::error_code error;
        const bool isFolder = fs::is_directory(entries_[index], error);
        if (engine::ui::TextGraphic* text = entryLabels[slot].get())
            text->setText(entries_[index].filename().string() + (isFolder ? "/" : ""));
    }
    // The parent of a root folder is the root itself, so has_parent_path() alone would leave Up
    // enabled there. OnUp() repeats the same test.
    if (auto* up = upButton.get())
        up->setInteractable(folder_.has_parent_path() && folder_ != folder_.root_path());
    if (auto* previous = previousButton.get())
        previous->setInteractable(page_ > 0);
    if (auto* next = nextButton.get())
        next->setInteractable(page_ + 1 < pages);
}

void ImportPopup::OnEntry(int slot) {
    const std::size_t index = static_cast<std::size_t>(page_ * kEntriesPerPage + slot);
    if (index >= entries_.size())
        return;
    // A copy, not a reference: listFolder() clears entries_ while it still needs the path.
    const fs::path chosen = entries_[index];
    std::error_code error;
    if (fs::is_directory(chosen, error))
        listFolder(chosen);
    else
        ShowFile(chosen);
}

void ImportPopup::OnUp() {
    if (folder_.has_parent_path() && folder_ != folder_.root_path())
        listFolder(folder_.parent_path());
}

void ImportPopup::OnPage(int step) {
    page_ += step;
    showPage();
}

void ImportPopup::OnDetail(int step) {
    // A step past either limit clamps to the current detail and is then ignored. So is a step
    // during an import, which keeps detail_ equal to the value the running import was given.
    const int next = std::clamp(detail_ + step, authoring::kFewestDetail, authoring::kMostDetail);
    if (next == detail_ || working())
        return;
    detail_ = next;
    startImport();
}

void ImportPopup::OnBack() {
    importer_->cancel();
    made_.reset();
    // folder_ is empty when the popup opened straight on a file. Back then lists that file's
    // folder, or the default folder if the path has no parent.
    ShowBrowser(folder_.empty() ? (file_.has_parent_path() ? file_.parent_path() : defaultFolder())
                                : folder_);
}

void ImportPopup::startImport() {
    // Dropping the old picture first means OnColourIt() cannot keep one made with another file or
    // detail. Clearing haveResult_ makes onFrame() look for the new result.
    made_.reset();
    haveResult_ = false;
    setVisible(colourItButton, false);
    if (auto* image = previewImage.get())
        image->node().setActive(false);
    if (auto* text = statusText.get())
        text->setText("Making your picture\u2026");
    if (auto* text = levelText.get())
        text->setText("Detail " + std::to_string(detail_) + " of " +
                      std::to_string(authoring::kMostDetail));
    // Both detail buttons stay off until showResult() sets them from the detail reached.
    if (auto* fewer = fewerButton.get())
        fewer->setInteractable(false);
    if (auto* more = moreButton.get())
        more->setInteractable(false);
    importer_->start(file_, detail_);
}

void ImportPopup::onFrame() {
    // Takes a result once per import. If the importer is idle and has nothing to give, the check
    // is simply repeated on the next frame.
    if (!importer_->busy() && !haveResult_) {
        if (std::optional<authoring::ImportedPicture> picture = importer_->takeResult()) {
            made_ = std::make_unique<Made>(Made{std::move(*picture)});
            // Set for a refused file too, so its message stays and the polling stops.
            haveResult_ = true;
            showResult();
        }
        return;
    }
    if (importer_->busy()) {
        if (auto* text = statusText.get())
            text->setText("Making your picture\u2026 " +
                          std::to_string(static_cast<int>(importer_->progress() * 100.0f)) + "%");
    }
}

void ImportPopup::showResult() {
    const authoring::ImportedPicture& picture = made_->picture;
    // Done before the refusal check, so that after a refused file the player can still try another
    // detail.
    if (auto* fewer = fewerButton.get())
        fewer->setInteractable(detail_ > authoring::kFewestDetail);
    if (auto* more = moreButton.get())
        more->setInteractable(detail_ < authoring::kMostDetail);
    if (!picture.ok()) {
        engine::log::warning("[ImportPopup] " + file_.string() + " refused: " + picture.error);
        if (auto* text = statusText.get())
            text->setText("This file cannot become a picture: " + picture.error + ".");
        return;
    }
    // The finished picture may report another detail than the one asked for. Taking it over keeps
    // the label true and makes the next step count from it.
    if (picture.detail != detail_) {
        detail_ = picture.detail;
        if (auto* text = levelText.get())
            text->setText("Detail " + std::to_string(detail_) + " of " +
                          std::to_string(authoring::kMostDetail));
    }
    if (auto* image = previewImage.get()) {
        image->setTexture(textureOf(picture.coloredThumbnail));
        image->node().setActive(true);
    }
    if (auto* text = statusText.get())
        text->setText(std::to_string(picture.colors) + " colours, " +
                      std::to_string(picture.regions) + " regions");
    // Reached only for a usable picture; after a refusal the button stays hidden, as startImport()
    // left it.
    setVisible(colourItButton, true);
}

void ImportPopup::OnColourIt() {
    if (!made_ || !made_->picture.ok())
        return;
    // The name offered is the file's name without its extension, "cat" for "cat.png". Later
    // lookups use kept.name, the name the importer returned.
    const KeptPicture kept = PictureImporter::keep(made_->picture, file_.stem().string());
    if (!kept.ok()) {
        // The popup stays open with made_ intact, so the player can press the button again.
        if (auto* text = statusText.get())
            text->setText("Your picture could not be saved: " + kept.error + ".");
        return;
    }
    made_.reset();
    // Calls the base directly. Having a made picture means that no import is running and
    // haveResult_ is already true, so the extra work of this class's Close() is not needed.
    PopupState::Close();
    JsonLevelDataRef record =
        GameManager::Exists() ? GameManager::Instance()->FindMyPicture(kept.name) : nullptr;
    engine::Engine* running = engine::Engine::currentOrNull();
    // Inactive objects are searched too, so a main menu that is switched off is still found.
    MainScreen* menu =
        running ? running->findComponent<MainScreen>(engine::Inactive::Include) : nullptr;
    if (record && menu)
        menu->OnTapPicture(record);
    else
        engine::log::error("[ImportPopup] " + kept.name + " was kept but cannot be opened now");
}

void ImportPopup::Close() {
    importer_->cancel();
    made_.reset();
    // Stops onFrame() from asking for a result once the popup has closed.
    haveResult_ = true;
    PopupState::Close();
}

void buildImportPopup(Node& root) {
    PopupLayout layout = buildPopupLayout(root, {.title = "Your own picture", .closeButton = true});
    auto& state = root.addComponent<ImportPopup>();
    state.guiMain = &root;
    state.popup = layout.popup;

    Node& browse = column(*layout.body, "Browse");
    state.browsePage = &browse;
    state.folderText = &addPopupText(browse, "", "Folder");
    Node& entries = column(browse, "Entries");
    for (int slot = 0; slot < ImportPopup::kEntriesPerPage; ++slot) {
        engine::ui::PushButton& entry = smallButton(
            entries, "", kInner, PopupButtonStyle::Secondary, "Entry" + std::to_string(slot));
        // The two vectors grow together, because showPage() uses one slot number for both. A null
        // label is stored too, which keeps the numbers in step.
        state.entryButtons.emplace_back(&entry);
        state.entryLabels.emplace_back(labelOf(entry));
        // slot is captured by value, since the loop variable is gone by the time of a click.
        onClick(entry, state, [slot](ImportPopup& popup) { popup.OnEntry(slot); });
    }
    Node& paging = row(browse, "Paging");
    // Three equal buttons with two gaps between them fill the row exactly.
    const float third = (kInner - 2.0f * theme::kGap) / 3.0f;
    state.upButton = &smallButton(paging, "Up", third, PopupButtonStyle::Secondary);
    onClick(*state.upButton, state, [](ImportPopup& popup) { popup.OnUp(); });
    state.previousButton = &smallButton(paging, "Previous", third, PopupButtonStyle::Secondary);
    onClick(*state.previousButton, state, [](ImportPopup& popup) { popup.OnPage(-1); });
    state.nextButton = &smallButton(paging, "Next", third, PopupButtonStyle::Secondary);
    onClick(*state.nextButton, state, [](ImportPopup& popup) { popup.OnPage(1); });
    addPopupText(browse, "Choose a PNG, JPEG or SVG, or drop one onto the window.", "Hint")
        .setColor(theme::kMuted);

    Node& preview = column(*layout.body, "Preview");
    state.previewPage = &preview;
    // The column sets its children's width, so the square image sits inside a full-width frame
    // instead of being stretched itself.
    Node& frame = preview.createChild("Frame");
    frame.addComponent<UiRect>().setSizeDelta({kInner, kPreviewSide});
    Node& image = frame.createChild("Image");
    auto& imageRect = image.addComponent<UiRect>();
    imageRect.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    imageRect.setSizeDelta({kPreviewSide, kPreviewSide});
    state.previewImage = &image.addComponent<engine::ui::TextureGraphic>();
    state.statusText = &addPopupText(preview, "", "Status");
    Node& detail = row(preview, "Detail");
    state.fewerButton = &smallButton(detail, "Fewer", third, PopupButtonStyle::Secondary);
    onClick(*state.fewerButton, state, [](ImportPopup& popup) { popup.OnDetail(-1); });
    Node& level = detail.createChild("Level");
    level.addComponent<UiRect>().setSizeDelta({third, kRowHeight});
    state.levelText = &level.addComponent<engine::ui::TextGraphic>(
        "", engine::ui::TextStyle{.size = theme::kTextCaption,
                                  .align = engine::ui::TextAlign::MiddleCentre});
    state.levelText->setColor(theme::kInk);
    state.moreButton = &smallButton(detail, "More", third, PopupButtonStyle::Secondary);
    onClick(*state.moreButton, state, [](ImportPopup& popup) { popup.OnDetail(1); });
    preview.setActive(false);

    // The three buttons are built once and share the card's button area; ShowBrowser() and
    // ShowFile() choose between Cancel and Back, and ColourIt waits for a result.
    auto& cancel = addPopupButton(*layout.buttons, "Cancel", PopupButtonStyle::Secondary);
    state.cancelButton = &cancel.node();
    onClick(cancel, state, [](ImportPopup& popup) { popup.Close(); });
    auto& back = addPopupButton(*layout.buttons, "Back", PopupButtonStyle::Secondary);
    state.backButton = &back.node();
    onClick(back, state, [](ImportPopup& popup) { popup.OnBack(); });
    auto& colourIt =
        addPopupButton(*layout.buttons, "Colour it", PopupButtonStyle::Primary, "ColourIt");
    state.colourItButton = &colourIt.node();
    onClick(colourIt, state, [](ImportPopup& popup) { popup.OnColourIt(); });
    if (layout.close)
        onClick(*layout.close, state, [](ImportPopup& popup) { popup.Close(); });

    engine::Ref<ImportPopup> ref(&state);
    PopupManager::registerPopup(
        popup_ids::kImportPicture, [ref](std::any data, Popup::PopupClosed) {
            ImportPopup* shown = ref.get();
            if (!shown) {
                engine::log::error("[ImportPopup] The import popup is gone");
                return;
            }
            // The file must arrive as exactly an fs::path. Any other content, a string included,
            // or none at all gives a null pointer and opens the browser.
            if (const auto* file = std::any_cast<fs::path>(&data))
                shown->ShowFile(*file);
            else
                shown->ShowBrowser(ImportPopup::defaultFolder());
        });
}

}  // namespace huebook
