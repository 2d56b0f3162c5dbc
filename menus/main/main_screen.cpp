// The main menu's behaviour. Sections: the navigation button, sub-screens and
// start-up, the badge, the daily gift and the tall-screen fix, opening a
// picture (the downloads themselves are the content store's), and the entry
// points that hand thumbnails, files and addresses to the store.

#include "menus/main/main_screen.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/text.h"
#include "engine/gfx/texture.h"
#include "engine/net/reachability.h"
#include "engine/platform/device_info.h"
#include "engine/ui/sprite_graphic.h"
#include "engine/ui/text_graphic.h"
#include "engine/ui/ui_rect.h"
#include "game/game_manager.h"
#include "game/game_ports.h"
#include "game/popup_ids.h"
#include "game/tesmar_playfab.h"
#include "menus/main/alert_display.h"
#include "menus/main/daily_screen.h"
#include "menus/main/library_screen.h"
#include "menus/main/my_works_screen.h"
#include "menus/popups/no_internet_popup.h"
#include "menus/rewards/daily_reward_popup.h"
#include "model/level_data.h"
#include "model/load_manager.h"
#include "screens/popup_manager.h"
#include "screens/screen.h"

namespace huebook {

namespace fs = std::filesystem;

namespace {

constexpr const char* kTag = "[MainScreen] ";

NavigationMemoryPort* navigationMemory() {
    return PortSlot<NavigationMemoryPort>::get();
}

TesmarPlayfab* activeClient() {
    return TesmarPlayfab::Instance();
}

// The account client's line-image address, once its title data named one.
void takeLineBaseUrl() {
    // Runs at the start of Initialize, before a tap can ask for a line image. With no client, or a
    // client that names no address, the static keeps the value it already had. Being static, it
    // outlives this screen and carries over to the next one.
    if (TesmarPlayfab* client = activeClient(); client && client->lineBaseUrl())
        MainScreen::s_PublicCloudBaseUrl = *client->lineBaseUrl();
}

// Popups sit inactive until shown, so the search includes inactive nodes. A missing engine and a
// missing popup both end in the warning and a null result, which callers must test.
template <class T>
T* findState(const char* what) {
    engine::Engine* running = engine::Engine::currentOrNull();
    T* found = running ? running->findComponent<T>(engine::Inactive::Include) : nullptr;
    if (!found)
        engine::log::warning(engine::str(kTag, "The ", what, " popup has not been instantiated"));
    return found;
}

}  // namespace

// --- The navigation button -----------------------------------------------------------

void MainScreenSubNavButton::SetSelected(bool isSelected) {
    // Both states are computed from fixed values rather than from what is on screen, so calling
    // this twice with the same argument changes nothing the second time. Icon and label are each
    // optional.
    selected_ = isSelected;
    const float scale = isSelected ? kSelectedScale : 1.0f;
    const engine::gfx::Rgba8 colour = isSelected ? selectedColor : normalColor;
    if (buttonIcon) {
        buttonIcon->setColor(colour);
        if (auto* rect = buttonIcon->node().getComponent<engine::ui::UiRect>())
            rect->setScale(scale);
    }
    if (buttonText) {
        buttonText->setColor(colour);
        // The label grows through its type size rather than its rectangle, so
        // its glyphs are drawn at the size they show and stay crisp.
        if (baseTextSize_ <= 0.0f)
            baseTextSize_ = buttonText->style().size;
        // The size is always scaled from the one captured on the first call. A label of 20 goes to
        // 27 when selected and back to 20; scaling the current size instead would give 36.45 on a
        // second selection.
        buttonText->setFontSize(baseTextSize_ * scale);
    }
}

std::string SubScreen::name() const {
    return screen ? screen->node().name() : std::string();
}

// --- Sub-screens and start-up ------------------------------------------------------------

void MainScreen::Initialize() {
    // The order of the steps matters: panels are prepared and hidden first, then the content
    // screens inside them are initialized, then one is shown, and the badge check comes last
    // because it asks which sub-screen is current.
    takeLineBaseUrl();
    currentSubScreen_ = -1;
    // The hide comes last and is immediate, so a panel that was just activated does not stay
    // visible or play a transition. Its first argument is the direction (not back), the second the
    // immediate flag.
    auto prepare = [](Screen& panel) {
        panel.Initialize();
        panel.node().setActive(true);
        panel.Hide(false, true);
    };
    if (screen) {
        screen->opacityGroup();
        prepare(*screen);
    }
    for (SubScreen& sub : subScreens) {
        if (sub.screen)
            prepare(*sub.screen);
    }
    // The positions are fixed by the layout: 0 library, 1 daily, 2 works. Each size check lets a
    // shorter list work, and a panel lacking the expected component below it is skipped.
    if (!subScreens.empty()) {
        if (subScreens[0].screen) {
            if (auto* library = subScreens[0].screen->node().findComponentBelow<LibraryScreen>())
                library->Initialize();
        }
        if (subScreens.size() > 1 && subScreens[1].screen) {
            if (auto* daily = subScreens[1].screen->node().findComponentBelow<DailyScreen>())
                daily->Initialize();
        }
        if (subScreens.size() > 2 && subScreens[2].screen) {
            if (auto* works = subScreens[2].screen->node().findComponentBelow<MyWorksScreen>())
                works->Initialize();
        }
        // The name is copied before the library is shown, because each ShowSubScreen writes its
        // own name into the same memory. Read after that call, it would give the library's name
        // and the player's last sub-screen would be lost.
        const NavigationMemoryPort* memory = navigationMemory();
        const std::string remembered = memory ? memory->NameSubScreen() : std::string();
        // The library opens in any case (its Show fills the gallery and
        // restores the category); a remembered sub-screen then covers it at once.
        ShowSubScreen(subScreens[0], true);
        if (remembered == "DailyScreen" && subScreens.size() > 1)
            ShowSubScreen(subScreens[1], true);
        else if (remembered == "MyWorksScreen" && subScreens.size() > 2)
            ShowSubScreen(subScreens[2], true);
    }
    CheckDailyReward();
    // Needs the current sub-screen settled above: if the daily screen was reopened, today is
    // recorded as seen instead of raising the badge.
    AlertNewDayIfNeed();
    FixIphoneX();
}

// Asking for the sub-screen already shown stops here, so a repeated press on its button neither
// replays the transition nor runs its Show again. The overload below has no such check.
void MainScreen::ShowSubScreen(const std::string& subScreenId) {
    SubScreen* wanted = GetSubScreen(subScreenId);
    if (!wanted || wanted == currentSubScreen())
        return;
    ShowSubScreen(*wanted, false);
}

void MainScreen::ShowSubScreen(SubScreen& subScreen, bool immediate) {
    // The argument must be an element of subScreens itself, since indexOf compares addresses. A
    // copy, even with the same screen and button, gives -1 and is refused before anything is
    // hidden.
    const int next = indexOf(subScreen);
    if (next < 0) {
        engine::log::error(std::string(kTag) + "That sub-screen is not one of this menu's");
        return;
    }
    // Going from 2 to 0 is a back transition, from 0 to 2 a forward one. The very first show, with
    // the index still at -1, counts as back. The outgoing and incoming screens get the same
    // direction so that they move together.
    const bool back = currentSubScreen_ < 0 || currentSubScreen_ > next;
    if (SubScreen* current = currentSubScreen()) {
        if (current->screen)
            current->screen->Hide(back, immediate);
        if (current->navButton)
            current->navButton->SetSelected(false);
    }
    if (subScreen.screen)
        subScreen.screen->Show(back, immediate);
    if (subScreen.navButton)
        subScreen.navButton->SetSelected(true);
    // The index moves on before the sub-screen's own action runs, so code reached from that action
    // already sees the new one as current.
    currentSubScreen_ = next;
    runSubScreenAction(subScreen, immediate ? Immediate::Yes : Immediate::No);
    if (NavigationMemoryPort* memory = navigationMemory())
        memory->ShowSubScreen(subScreen.name());
}

// Chooses by the node's object name, not by Screen id or list position, so renaming a node in the
// layout silently drops its refresh. A name outside these three, such as "ShopScreen", runs
// nothing.
void MainScreen::runSubScreenAction(SubScreen& subScreen, Immediate immediate) {
    if (!subScreen.screen)
        return;
    engine::Node& node = subScreen.screen->node();
    const std::string name = node.name();
    if (name == "DailyScreen") {
        if (auto* daily = node.findComponentBelow<DailyScreen>())
            daily->Show();
        // Opening the daily pictures is what settles a pending badge: today is stored, so later
        // checks on the same day leave it off, and the button is cleared at once.
        if (_noticedAlertNewDay) {
            engine::Preferences& preferences = engine().preferences();
            preferences.setInt(kAlertNewDayKey, todayDayOfMonth());
            preferences.save();
            _noticedAlertNewDay = false;
            if (_alertDaily)
                _alertDaily->UpdateAlert(0);
        }
    } else if (name == "LibraryScreen") {
        if (auto* library = node.findComponentBelow<LibraryScreen>()) {
            // The category is set before Show so that the gallery is filled for it. Index 0 or a
            // missing memory port leaves the library's own choice untouched.
            const NavigationMemoryPort* memory = navigationMemory();
            if (memory && memory->IndexCategory() > 0)
                library->SetActiveCategoryIndex(memory->IndexCategory());
            library->Show(immediate == Immediate::Yes);
        }
    } else if (name == "MyWorksScreen") {
        if (auto* works = node.findComponentBelow<MyWorksScreen>())
            works->Show();
    }
}

SubScreen* MainScreen::GetSubScreen(const std::string& screenId) {
    for (SubScreen& sub : subScreens) {
        if (sub.screen && sub.screen->id == screenId)
            return &sub;
    }
    return nullptr;
}

// Null until a sub-screen has been shown. The pointer leads into the vector, so it must not be
// kept across a change to subScreens.
SubScreen* MainScreen::currentSubScreen() {
    if (currentSubScreen_ < 0 || currentSubScreen_ >= static_cast<int>(subScreens.size()))
        return nullptr;
    return &subScreens[static_cast<std::size_t>(currentSubScreen_)];
}

std::string MainScreen::CurrentSubScreenName() const {
    if (currentSubScreen_ < 0 || currentSubScreen_ >= static_cast<int>(subScreens.size()))
        return {};
    return subScreens[static_cast<std::size_t>(currentSubScreen_)].name();
}

int MainScreen::indexOf(const SubScreen& subScreen) const {
    for (std::size_t i = 0; i < subScreens.size(); ++i) {
        if (&subScreens[i] == &subScreen)
            return static_cast<int>(i);
    }
    return -1;
}

// --- The badge, the daily gift, the tall-screen fix ------------------------------------------

int MainScreen::todayDayOfMonth() const {
    return engine::calendarDate(engine().clock().localNow()).day;
}

// The stored value is the day of the month the daily pictures were last seen. With 14 stored and
// 15 today, on the library, the badge shows 1 and nothing is written; the day is stored once the
// daily screen opens. A missing key reads as 0, which no day equals, so a new player gets the
// badge.
void MainScreen::AlertNewDayIfNeed() {
    const int today = todayDayOfMonth();
    engine::Preferences& preferences = engine().preferences();
    if (preferences.getInt(kAlertNewDayKey, 0) == today) {
        _noticedAlertNewDay = false;
    } else if (CurrentSubScreenName() == "DailyScreen") {
        // The player is looking at today's pictures already.
        preferences.setInt(kAlertNewDayKey, today);
        preferences.save();
        _noticedAlertNewDay = false;
    } else {
        _noticedAlertNewDay = true;
    }
    if (_alertDaily)
        _alertDaily->UpdateAlert(_noticedAlertNewDay ? 1 : 0);
}

// Only decides whether a gift is due; nothing is stored here. The day is passed on to the routine,
// which records that same day even if midnight passes while it waits.
void MainScreen::CheckDailyReward() {
    const int today = todayDayOfMonth();
    const engine::Preferences& preferences = engine().preferences();
    if (preferences.hasKey(kDailyRewardKey) && preferences.getInt(kDailyRewardKey) == today)
        return;
    startRoutine(dailyRewardLater(today));
}

engine::Routine MainScreen::dailyRewardLater(int today) {
    co_await engine::waitSeconds(kDailyRewardDelay);
    // The gift opens over the menu only: while a picture opens or plays (a start straight
    // into a picture) or another popup is up, it waits, so its day is never taken unseen.
    co_await engine::waitUntil([this] {
        StateMachine* states = StateMachine::Instance();
        return !isWaitShown() && states && states->CurrentState() == this;
    });
    // Looked up only after both waits. When there is no popup the routine ends before the day is
    // written, so the gift stays due for the next check.
    DailyRewardPopup* popup = findState<DailyRewardPopup>("daily reward");
    if (!popup)
        co_return;
    // The day is taken only when the gift opens, so a menu left within the
    // delay (a picture opened at once) does not lose the day's gift.
    engine::Preferences& preferences = engine().preferences();
    // No gift ever opened on this data folder: this is the player's first start.
    const bool firstGift = !preferences.hasKey(kDailyRewardKey);
    // This write creates the key, so firstGift has to be read above it; read afterwards, it would
    // be false for every player.
    preferences.setInt(kDailyRewardKey, today);
    preferences.save();
    popup->Show(firstGift);
}

void MainScreen::FixIphoneX() {
    // A safe area as tall as the screen means nothing is cut off, and the background stays put.
    // With a screen height of 812 and a safe height of 734, bgBlack moves up by 100. The shift
    // adds to the current position, so a second call would move it again.
    const engine::DeviceProfile& device = engine::deviceInfo().profile;
    if (!bgBlack || device.safeArea.height >= device.screen.height)
        return;
    if (auto* rect = bgBlack->getComponent<engine::ui::UiRect>())
        rect->setAnchoredPosition(rect->anchoredPosition() + engine::ui::Vec2{0, kTallScreenShift});
}

// The start time is taken only when the overlay goes from hidden to shown, so isWaitShown must be
// read before MenuWait changes. Shown at 10 s and asked for again at 12 s, it still counts from
// 10. Hiding also ends the wait on downloads, which makes the opening no longer cancellable.
void MainScreen::ShowWait(bool show) {
    if (show && !isWaitShown())
        waitShownAt_ = engine().clock().time();
    if (!show)
        awaitingDownloads_ = false;
    if (waitCancel)
        waitCancel->setActive(false);
    if (MenuWait)
        MenuWait->setActive(show);
}

bool MainScreen::CancelOpening() {
    if (!isOpeningCancellable())
        return false;
    const std::string name = _currentJsonLevelData ? _currentJsonLevelData->name : std::string();
    engine::log::info(engine::str(kTag, "The opening of \"", name, "\" was cancelled"));
    // Downloads of an earlier opening report nothing, so nothing opens later.
    store_.beginOpening();
    // Marks the tap as already handed over, so openTappedPicture returns early should it still be
    // reached for this tap. The next tap resets it.
    tapOpened_ = true;
    ShowWait(false);
    return true;
}

bool MainScreen::isWaitShown() const {
    return MenuWait && MenuWait->isActiveSelf();
}

void MainScreen::onFrame() {
    // A download that hangs must not hold the player: after a while they may give up.
    if (waitCancel && !waitCancel->isActiveSelf() && isOpeningCancellable() &&
        engine().clock().time() - waitShownAt_ >= kWaitCancelDelay)
        waitCancel->setActive(true);
    // An image dropped onto the window while the menu shows becomes a picture to preview.
    if (const auto& dropped = engine().input().droppedFiles(); !dropped.empty()) {
        // Only the last of several dropped files is used, and a drop made while the wait covers
        // the menu is ignored.
        if (PopupManager::Exists() && !isWaitShown())
            PopupManager::Instance()->showWithData(popup_ids::kImportPicture,
                                                   std::filesystem::path(dropped.back()), {});
    }
    if (!waitSpinner || !isWaitShown())
        return;
    // One full turn per second whatever the frame rate: at 60 frames per second each frame turns
    // it by 6 degrees.
    if (auto* rect = waitSpinner->getComponent<engine::ui::UiRect>())
        rect->setRotation(rect->rotation() - 360.0f * engine().clock().deltaTime());
}

// --- Opening a picture -----------------------------------------------------------------------

bool MainScreen::isConnected() const {
    if (hasNetworkConnection)
        return hasNetworkConnection();
    return engine::networkReachability() == engine::Reachability::Reachable;
}

// Starts an opening and replaces the one before it. Data and line image are tracked by one flag
// each; whichever arrives last calls openTappedPicture. An unsafe name is refused before any state
// changes, so an opening in progress goes on undisturbed.
void MainScreen::OnTapPicture(const JsonLevelDataRef& jsonLevelData) {
    if (!jsonLevelData) {
        engine::log::error(std::string(kTag) + "A tap on a picture without an entry");
        return;
    }
    const std::string name = jsonLevelData->name;
    if (!ContentStore::isSafeName(name))
        return;
    ShowWait(true);
    store_.beginOpening();
    // The earlier load is cancelled under the earlier picture's name, so this has to run before
    // _currentJsonLevelData is replaced below.
    if (checkLoad_ != 0 && _currentJsonLevelData && LoadManager::Exists())
        LoadManager::Instance()->Cancel(_currentJsonLevelData->name, checkLoad_);
    checkLoad_ = 0;
    tapOpened_ = false;
    refetched_ = false;
    _currentJsonLevelData = jsonLevelData;
    if (ExistsSmoothLineData(name) && ExistsPictureData(name)) {
        _downloadData = true;
        _downloadSmoothLine = true;
        openTappedPicture();
        return;
    }
    // Set before the branches below, because those that give up call ShowWait(false), which clears
    // it again. Set after them, it would claim a wait that is over.
    awaitingDownloads_ = true;

    if (ExistsPictureData(name)) {
        _downloadData = true;
    } else if (isConnected()) {
        _downloadData = false;
        TesmarPlayfab* client = activeClient();
        if (client && client->IsActive()) {
            fetchTappedPictureData();
            // The advert shows only when the data must be fetched and the entry is not premium; a
            // picture already stored opens without one.
            if (!jsonLevelData->premium) {
                if (AdsPort* ads = PortSlot<AdsPort>::get())
                    ads->ForceShowInterstitial();
            }
        } else {
            engine::log::warning(engine::str(kTag, "The account client is not ready; \"", name,
                                             "\" cannot be downloaded"));
            ShowWait(false);
        }
    } else {
        _downloadData = false;
        ShowWait(false);
        showNoInternet();
    }

    if (ExistsSmoothLineData(name)) {
        _downloadSmoothLine = true;
    } else {
        // The line image is asked for on its own, even when the data branch has given up. In that
        // case _downloadData is false, so its arrival sets a flag and opens nothing.
        _downloadSmoothLine = false;
        store_.fetchLineImage(s_PublicCloudBaseUrl, name, [self = engine::Ref<MainScreen>(this)] {
            if (self)
                self->onLineDownloaded();
        });
    }
}

void MainScreen::fetchTappedPictureData() {
    store_.fetchPictureData(*_currentJsonLevelData,
                            [self = engine::Ref<MainScreen>(this)](bool ok) {
                                if (self)
                                    self->onDataDownloaded(ok);
                            });
}

// On failure _downloadData stays false, so a line image that arrives later cannot open the
// picture. On success the picture opens here only if the line image is already in; otherwise
// onLineDownloaded does it.
void MainScreen::onDataDownloaded(bool ok) {
    if (!ok) {
        // Nothing opens; the player must not be left behind the overlay, nor
        // wonder why the tap did nothing.
        tellPictureUnavailable();
        return;
    }
    _downloadData = true;
    if (_downloadSmoothLine)
        openTappedPicture();
}

void MainScreen::onLineDownloaded() {
    _downloadSmoothLine = true;
    if (_downloadData)
        openTappedPicture();
}

void MainScreen::openTappedPicture() {
    // Lets one tap open one picture, however many callbacks arrive. Only a new tap or a refetch of
    // the data clears the flag.
    if (tapOpened_)
        return;
    tapOpened_ = true;
    // From here the picture loads from the device; the wait stays until it covers the menu.
    awaitingDownloads_ = false;
    if (waitCancel)
        waitCancel->setActive(false);
    // Loaded here first, while the wait covers the menu, so a picture whose
    // file does not load never opens on a blank play screen; the play screen
    // then finds it loaded.
    LoadManager* loader = LoadManager::Exists() ? LoadManager::Instance() : nullptr;
    // Without a load manager the picture goes straight to the game. A null entry also takes this
    // way, and openLevel reports it and removes the wait.
    if (!loader || !_currentJsonLevelData) {
        openLevel(_currentJsonLevelData);
        return;
    }
    const JsonLevelDataRef& entry = _currentJsonLevelData;
    std::shared_ptr<LevelData> level =
        entry->levelData ? entry->levelData : LevelData::attach(entry);
    // The lambda holds its own copy of the entry, although entry is a reference to the member.
    // That copy is what lets it notice a newer tap: the member then names another entry and the
    // result is dropped.
    checkLoad_ = loader->LoadLevel(level, [self = engine::Ref<MainScreen>(this), entry](
                                              const std::shared_ptr<LevelData>&, bool ok) {
        // A later tap has taken over.
        if (self && self->_currentJsonLevelData == entry) {
            self->checkLoad_ = 0;
            self->onTappedPictureLoaded(ok);
        }
    });
    // A request number of 0 means no load is pending, so the picture is opened directly instead of
    // waiting on a callback.
    if (checkLoad_ == 0)
        openLevel(entry);
}

// Reached only while the loaded entry is still the tapped one, so it is not null here. A failure
// leads to one refetch at most; a second failure finds refetched_ set, leaves the file where it is
// and tells the player.
void MainScreen::onTappedPictureLoaded(bool ok) {
    if (ok) {
        openLevel(_currentJsonLevelData);
        return;
    }
    const std::string name = _currentJsonLevelData->name;
    TesmarPlayfab* client = activeClient();
    const bool canFetch = isConnected() && client && client->IsActive();
    // Once per tap: a stored file that does not load is kept aside and comes again
    // (offline, it comes on a later tap).
    if (!refetched_ && ContentStore::setAsidePictureData(name)) {
        refetched_ = true;
        if (canFetch) {
            // Reopens the gate that openTappedPicture closed, without which the fetched data would
            // be ignored. _downloadSmoothLine stays true, so the picture opens as soon as the data
            // arrives.
            tapOpened_ = false;
            _downloadData = false;
            fetchTappedPictureData();
            return;
        }
    }
    engine::log::error(engine::str(kTag, "The picture \"", name, "\" cannot be opened"));
    tellPictureUnavailable();
}

void MainScreen::tellPictureUnavailable() {
    // The wait goes first and in any case, so the player gets the menu back even where no popup
    // manager exists to explain.
    ShowWait(false);
    if (PopupManager* popups = PopupManager::Exists() ? PopupManager::Instance() : nullptr)
        popups->Show(popup_ids::kPictureUnavailable);
}

// On success the wait is left showing, covering the menu until play takes over; only the failure
// path removes it.
void MainScreen::openLevel(const JsonLevelDataRef& entry) {
    GameManager* game = GameManager::Exists() ? GameManager::Instance() : nullptr;
    if (!entry || !game) {
        engine::log::error(std::string(kTag) + "There is no game manager to open the picture");
        ShowWait(false);
        return;
    }
    std::shared_ptr<LevelData> level =
        entry->levelData ? entry->levelData : LevelData::attach(entry);
    game->LevelSelected(level);
}

void MainScreen::showNoInternet() {
    if (NoInternetPopup* popup = findState<NoInternetPopup>("no internet"))
        popup->Show();
}

// --- Thumbnails, files and addresses: the content store's ----------------------------------

std::shared_ptr<engine::gfx::Texture> MainScreen::LoadThumbnail(
    const JsonLevelDataRef& jsonLevelData) {
    return jsonLevelData ? store_.loadThumbnail(*jsonLevelData) : nullptr;
}

void MainScreen::bindThumbnailView(const std::string& name, engine::Object& owner,
                                   ThumbnailView view) {
    // The view is moved into the store and tied to its owner, since unbinding names the owner
    // alone and not the picture.
    store_.bindThumbnailView(name, owner, std::move(view));
}

void MainScreen::unbindThumbnailView(engine::Object& owner) {
    store_.unbindThumbnailView(owner);
}

void MainScreen::resetThumbnail(const std::string& name) {
    store_.resetThumbnail(name);
}

// This and the functions below are static and call static store functions, so they work without a
// menu screen. The thumbnail bindings above use store_ and end with this screen.
std::shared_ptr<engine::gfx::Texture> MainScreen::GenerationSpriteLine(const std::string& name) {
    return ContentStore::loadLineImage(name);
}

std::shared_ptr<engine::gfx::Texture> MainScreen::GenerationSpriteThumbnail(
    const std::string& name) {
    return ContentStore::loadThumbnailFile(name);
}

fs::path MainScreen::SaveImageForLine(engine::gfx::TextureSource& texture,
                                      const std::string& name) {
    return ContentStore::saveLineImage(texture, name);
}

bool MainScreen::ExistsPictureData(const std::string& name) {
    return ContentStore::hasPictureData(name);
}

bool MainScreen::ExistsSmoothLineData(const std::string& name) {
    return ContentStore::hasLineImage(name);
}

std::string MainScreen::GetFileUrl(const JsonLevelData& data, std::string_view extension) {
    return ContentStore::contentKey(data, extension);
}

}  // namespace huebook
