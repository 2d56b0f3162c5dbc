// The main menu's behaviour. Sections: the navigation button, sub-screens and
// start-up, the badge, the daily gift and the tall-screen fix, opening a
// picture and its downloads, thumbnails, files and addresses.

#include "menus/main/main_screen.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <fstream>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/resources.h"
#include "engine/core/text.h"
#include "engine/gfx/png_codec.h"
#include "engine/gfx/texture.h"
#include "engine/net/reachability.h"
#include "engine/net/web_client.h"
#include "engine/platform/device_info.h"
#include "engine/ui/sprite_graphic.h"
#include "engine/ui/text_graphic.h"
#include "engine/ui/ui_rect.h"
#include "game/game_manager.h"
#include "game/game_ports.h"
#include "game/tesmar_playfab.h"
#include "screens/screen.h"
#include "menus/main/alert_display.h"
#include "menus/main/daily_screen.h"
#include "menus/main/library_screen.h"
#include "menus/main/my_works_screen.h"
#include "menus/popups/no_internet_popup.h"
#include "menus/rewards/daily_reward_popup.h"
#include "model/json_save_file.h"
#include "model/level_data.h"

namespace huebook {

namespace fs = std::filesystem;

namespace {

constexpr const char* kTag = "[MainScreen] ";
constexpr std::string_view kAssetsScheme = "assets://";

NavigationMemoryPort* navigationMemory() {
    return PortSlot<NavigationMemoryPort>::get();
}

// The data folder, or empty (and a log line) when the engine keeps none, so
// that no path below ever lands in the working directory.
fs::path dataFolder() {
    const fs::path& folder = engine::Engine::current().dataFolder();
    if (folder.empty())
        engine::log::warning(std::string(kTag) + "There is no data folder; nothing is stored");
    return folder;
}

bool isSafeName(const std::string& name) {
    if (JsonSaveFile::IsSafePictureName(name))
        return true;
    engine::log::error(engine::str(kTag, "The picture name \"", name, "\" cannot name a file"));
    return false;
}

fs::path picturePath(const fs::path& folder, const std::string& name) {
    return folder / "pictures" / (name + ".txt");
}
fs::path linePath(const fs::path& folder, const std::string& name) {
    return folder / "lines" / (name + "_line.png");
}
fs::path thumbnailPath(const fs::path& folder, const std::string& name) {
    return folder / "thumbnails" / (name + ".png");
}

bool isNonEmptyFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error) && fs::file_size(path, error) > 0 && !error;
}

// Picture data files travel gzip-compressed: anything else (an error page
// served with a success status) must not stay where the loader looks.
bool looksLikeGzip(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    unsigned char magic[2] = {0, 0};
    file.read(reinterpret_cast<char*>(magic), 2);
    return file.gcount() == 2 && magic[0] == 0x1f && magic[1] == 0x8b;
}

// Thumbnails show smaller than their pixels: mip levels keep them crisp.
constexpr auto kThumbnailMips = engine::gfx::Mipmaps::Yes;

std::shared_ptr<engine::gfx::Texture> textureOfFile(
    const fs::path& path, engine::gfx::Mipmaps mipmaps = engine::gfx::Mipmaps::No) {
    if (!isNonEmptyFile(path))
        return nullptr;
    return engine::gfx::loadPngTexture(path, engine::gfx::Filter::Bilinear, mipmaps);
}

std::shared_ptr<engine::gfx::Texture> shippedThumbnail(const std::string& name) {
    engine::Resources& resources = engine::Engine::current().resources();
    if (!resources.exists("Thumbnail/" + name))
        return nullptr;
    return engine::gfx::loadPngTextureResource(resources, "Thumbnail/" + name,
                                               engine::gfx::Filter::Bilinear, kThumbnailMips);
}

TesmarPlayfab* activeClient() {
    return TesmarPlayfab::Instance();
}

bool isPlayerLoggedIn() {
    TesmarPlayfab* client = activeClient();
    return client && client->accountService().IsClientLoggedIn();
}

// The account client's line-image address, once its title data named one.
void takeLineBaseUrl() {
    if (TesmarPlayfab* client = activeClient(); client && client->lineBaseUrl())
        MainScreen::s_PublicCloudBaseUrl = *client->lineBaseUrl();
}

std::string percentEncoded(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            out += escaped;
        }
    }
    return out;
}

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
        buttonText->setFontSize(baseTextSize_ * scale);
    }
}

std::string SubScreen::name() const {
    return screen ? screen->node().name() : std::string();
}

// --- Sub-screens and start-up ------------------------------------------------------------

void MainScreen::Initialize() {
    takeLineBaseUrl();
    currentSubScreen_ = -1;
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
    AlertNewDayIfNeed();
    FixIphoneX();
}

void MainScreen::ShowSubScreen(const std::string& subScreenId) {
    SubScreen* wanted = GetSubScreen(subScreenId);
    if (!wanted || wanted == currentSubScreen())
        return;
    ShowSubScreen(*wanted, false);
}

void MainScreen::ShowSubScreen(SubScreen& subScreen, bool immediate) {
    const int next = indexOf(subScreen);
    if (next < 0) {
        engine::log::error(std::string(kTag) + "That sub-screen is not one of this menu's");
        return;
    }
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
    currentSubScreen_ = next;
    runSubScreenAction(subScreen, immediate);
    if (NavigationMemoryPort* memory = navigationMemory())
        memory->ShowSubScreen(subScreen.name());
}

void MainScreen::runSubScreenAction(SubScreen& subScreen, bool immediate) {
    if (!subScreen.screen)
        return;
    engine::Node& node = subScreen.screen->node();
    const std::string name = node.name();
    if (name == "DailyScreen") {
        if (auto* daily = node.findComponentBelow<DailyScreen>())
            daily->Show();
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
            const NavigationMemoryPort* memory = navigationMemory();
            if (memory && memory->IndexCategory() > 0)
                library->SetActiveCategoryIndex(memory->IndexCategory());
            library->Show(immediate);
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

void MainScreen::CheckDailyReward() {
    const int today = todayDayOfMonth();
    const engine::Preferences& preferences = engine().preferences();
    if (preferences.hasKey(kDailyRewardKey) && preferences.getInt(kDailyRewardKey) == today)
        return;
    startRoutine(dailyRewardLater(today));
}

engine::Routine MainScreen::dailyRewardLater(int today) {
    co_await engine::waitSeconds(kDailyRewardDelay);
    DailyRewardPopup* popup = findState<DailyRewardPopup>("daily reward");
    if (!popup)
        co_return;
    // The day is taken only when the gift opens, so a menu left within the
    // delay (a picture opened at once) does not lose the day's gift.
    engine::Preferences& preferences = engine().preferences();
    preferences.setInt(kDailyRewardKey, today);
    preferences.save();
    popup->Show();
}

void MainScreen::FixIphoneX() {
    const engine::DeviceProfile& device = engine::deviceInfo().profile;
    if (!bgBlack || device.safeArea.height >= device.screen.height)
        return;
    if (auto* rect = bgBlack->getComponent<engine::ui::UiRect>())
        rect->setAnchoredPosition(rect->anchoredPosition() + engine::ui::Vec2{0, kTallScreenShift});
}

void MainScreen::ShowWait(bool show) {
    if (MenuWait)
        MenuWait->setActive(show);
}

bool MainScreen::isWaitShown() const {
    return MenuWait && MenuWait->isActiveSelf();
}

void MainScreen::onFrame() {
    if (!waitSpinner || !isWaitShown())
        return;
    if (auto* rect = waitSpinner->getComponent<engine::ui::UiRect>())
        rect->setRotation(rect->rotation() - 360.0f * engine().clock().deltaTime());
}

// --- Opening a picture -----------------------------------------------------------------------

bool MainScreen::isConnected() const {
    if (hasNetworkConnection)
        return hasNetworkConnection();
    return engine::networkReachability() == engine::Reachability::Reachable;
}

void MainScreen::OnTapPicture(const JsonLevelDataRef& jsonLevelData) {
    if (!jsonLevelData) {
        engine::log::error(std::string(kTag) + "A tap on a picture without an entry");
        return;
    }
    const std::string name = jsonLevelData->name;
    if (!isSafeName(name))
        return;
    ShowWait(true);
    const std::uint64_t tap = ++tap_;
    tapOpened_ = false;
    _currentJsonLevelData = jsonLevelData;
    if (ExistsSmoothLineData(name) && ExistsPictureData(name)) {
        openTappedPicture(tap);
        return;
    }

    if (ExistsPictureData(name)) {
        _downloadData = true;
    } else if (isConnected()) {
        _downloadData = false;
        TesmarPlayfab* client = activeClient();
        if (client && client->IsActive()) {
            startDataDownload(jsonLevelData, tap);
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
        _downloadSmoothLine = false;
        startLineDownload(name, tap);
    }
}

void MainScreen::onDataDownloaded(std::uint64_t tap, bool ok) {
    if (tap != tap_)
        return;
    if (!ok) {
        // Nothing opens; the player must not be left behind the overlay.
        ShowWait(false);
        return;
    }
    _downloadData = true;
    if (_downloadSmoothLine)
        openTappedPicture(tap);
}

void MainScreen::onLineDownloaded(std::uint64_t tap) {
    if (tap != tap_)
        return;
    _downloadSmoothLine = true;
    if (_downloadData)
        openTappedPicture(tap);
}

void MainScreen::openTappedPicture(std::uint64_t tap) {
    if (tap != tap_ || tapOpened_)
        return;
    tapOpened_ = true;
    openLevel(_currentJsonLevelData);
}

void MainScreen::openLevel(const JsonLevelDataRef& entry) {
    GameManager* game = GameManager::Exists() ? GameManager::Instance() : nullptr;
    if (!entry || !game) {
        engine::log::error(std::string(kTag) + "There is no game manager to open the picture");
        ShowWait(false);
        return;
    }
    std::shared_ptr<LevelData> level =
        entry->levelData ? entry->levelData : LevelData::Attach(entry);
    game->LevelSelected(level);
}

void MainScreen::showNoInternet() {
    if (NoInternetPopup* popup = findState<NoInternetPopup>("no internet"))
        popup->Show();
}

void MainScreen::startDataDownload(const JsonLevelDataRef& entry, std::uint64_t tap) {
    const std::string name = entry->name;
    TesmarPlayfab* client = activeClient();
    const fs::path folder = dataFolder();
    if (!client || !client->accountService().IsClientLoggedIn() || folder.empty()) {
        engine::log::error(engine::str(kTag, "No player is logged in; the data of \"", name,
                                       "\" cannot be fetched"));
        onDataDownloaded(tap, false);
        return;
    }
    engine::Ref<MainScreen> self(this);
    const fs::path destination = picturePath(folder, name);
    client->accountService().GetContentDownloadUrl(
        {.Key = GetFileUrl(*entry, ".txt"), .ThruCDN = true},
        [self, tap, name, destination](const services::GetContentDownloadUrlResult& result) {
            engine::log::info("Downloading data: " + result.URL);
            engine::WebClient* web = engine::WebClient::currentOrNull();
            if (!web) {
                engine::log::error(std::string(kTag) + "There is no web client to download with");
                if (self)
                    self->onDataDownloaded(tap, false);
                return;
            }
            web->download(result.URL, destination,
                          [self, tap, name, destination](engine::WebRequest& request) {
                              bool ok = request.succeeded();
                              if (!ok) {
                                  engine::log::error(
                                      engine::str(kTag, "The data of \"", name,
                                                  "\" did not download: ", request.errorText()));
                              } else if (!looksLikeGzip(destination)) {
                                  engine::log::error(engine::str(kTag, "The data of \"", name,
                                                                 "\" is no picture file"));
                                  std::error_code error;
                                  fs::remove(destination, error);
                                  ok = false;
                              }
                              if (self)
                                  self->onDataDownloaded(tap, ok);
                          });
        },
        [self, tap](const services::AccountError& error) {
            engine::log::error(std::string(kTag) + error.GenerateErrorReport());
            if (self)
                self->onDataDownloaded(tap, false);
        });
}

void MainScreen::startLineDownload(const std::string& name, std::uint64_t tap) {
    engine::Ref<MainScreen> self(this);
    auto done = [self, tap] {
        if (self)
            self->onLineDownloaded(tap);
    };
    const std::string url = LineImageUrl(s_PublicCloudBaseUrl, name);
    engine::WebClient* web = engine::WebClient::currentOrNull();
    const fs::path folder = dataFolder();
    if (url.empty() || !web || folder.empty()) {
        engine::log::error(
            engine::str(kTag, "The line image of \"", name, "\" has nowhere to come from"));
        // Answered on the next frame, as a transfer would be.
        startRoutine([](std::function<void()> then) -> engine::Routine {
            co_await engine::waitFrame();
            then();
        }(done));
        return;
    }
    const fs::path destination = linePath(folder, name);
    web->get(url, [done, name, destination](engine::WebRequest& request) {
        if (!request.succeeded()) {
            engine::log::error(engine::str(kTag, "The line image of \"", name,
                                           "\" did not download: ", request.errorText()));
        } else if (!engine::gfx::decodePng(request.bytes())) {
            engine::log::error(engine::str(kTag, "The line image of \"", name, "\" is no PNG"));
        } else {
            // Written before the picture opens, so its renderer finds it.
            engine::files::writeAtomically(destination, request.bytes());
        }
        done();
    });
}

// --- Thumbnails --------------------------------------------------------------------------

std::shared_ptr<engine::gfx::Texture> MainScreen::LoadThumbnail(
    const JsonLevelDataRef& jsonLevelData) {
    if (!jsonLevelData || !isSafeName(jsonLevelData->name))
        return nullptr;
    const std::string& name = jsonLevelData->name;
    CachedThumbnail& cached = thumbnails_[name];
    if (cached.texture)
        return cached.texture;
    if (!cached.fileChecked) {
        cached.fileChecked = true;
        if (const fs::path folder = engine().dataFolder(); !folder.empty()) {
            const fs::path own = thumbnailPath(folder, name);
            engine::log::info("Image Path: " + own.string());
            cached.texture = textureOfFile(own, kThumbnailMips);
        }
        if (!cached.texture)
            cached.texture = shippedThumbnail(name);
        if (cached.texture)
            return cached.texture;
    }
    if (isPlayerLoggedIn() && !thumbnailDownloads_.contains(name)) {
        thumbnailDownloads_.insert(name);
        startThumbnailDownload(jsonLevelData);
    }
    return nullptr;
}

void MainScreen::startThumbnailDownload(const JsonLevelDataRef& entry) {
    TesmarPlayfab* client = activeClient();
    if (!client)
        return;
    const std::string name = entry->name;
    engine::Ref<MainScreen> self(this);
    client->accountService().GetContentDownloadUrl(
        {.Key = GetFileUrl(*entry, "_thumb.png"), .ThruCDN = true},
        [self, name](const services::GetContentDownloadUrlResult& result) {
            engine::log::info("Downloading thumbnail: " + result.URL);
            engine::WebClient* web = engine::WebClient::currentOrNull();
            if (!web) {
                engine::log::error(std::string(kTag) + "There is no web client to download with");
                return;
            }
            web->get(result.URL, [self, name](engine::WebRequest& request) {
                if (!request.succeeded()) {
                    engine::log::error(engine::str(kTag, "The thumbnail of \"", name,
                                                   "\" did not download: ", request.errorText()));
                    return;
                }
                std::optional<engine::gfx::Bitmap> bitmap = engine::gfx::decodePng(request.bytes());
                if (!bitmap) {
                    engine::log::error(
                        engine::str(kTag, "The thumbnail of \"", name, "\" is no PNG"));
                    return;
                }
                // The player's own coloured copy, when one appeared meanwhile, stays.
                if (const fs::path folder = engine::Engine::current().dataFolder();
                    !folder.empty() && !fs::exists(thumbnailPath(folder, name)))
                    engine::files::writeAtomically(thumbnailPath(folder, name), request.bytes());
                if (!self)
                    return;
                std::shared_ptr<engine::gfx::Texture> texture = engine::gfx::Texture::fromBitmap(
                    *bitmap, engine::gfx::Filter::Bilinear, kThumbnailMips);
                CachedThumbnail& cached = self->thumbnails_[name];
                cached.texture = texture;
                cached.fileChecked = true;
                self->deliverThumbnail(name, texture);
            });
        },
        [name](const services::AccountError& error) {
            engine::log::error(engine::str(kTag, "No thumbnail address for \"", name,
                                           "\": ", error.GenerateErrorReport()));
        });
}

void MainScreen::bindThumbnailView(const std::string& name, engine::Object& owner,
                                   ThumbnailView view) {
    unbindThumbnailView(owner);
    views_.push_back({.name = name, .owner = &owner, .key = &owner, .view = std::move(view)});
}

void MainScreen::unbindThumbnailView(engine::Object& owner) {
    std::erase_if(views_, [&](const BoundView& bound) { return bound.key == &owner; });
}

void MainScreen::deliverThumbnail(const std::string& name,
                                  const std::shared_ptr<engine::gfx::Texture>& texture) {
    std::erase_if(views_, [](const BoundView& bound) { return !bound.owner; });
    // A view may bind or unbind while being told.
    std::vector<BoundView> told;
    for (const BoundView& bound : views_) {
        if (bound.name == name)
            told.push_back(bound);
    }
    for (const BoundView& bound : told) {
        if (bound.owner && bound.view)
            bound.view(texture);
    }
}

void MainScreen::ResetThumbnail(const std::string& name) {
    if (!isSafeName(name))
        return;
    thumbnails_.erase(name);
    CachedThumbnail& cached = thumbnails_[name];
    cached.fileChecked = true;
    cached.texture = GenerationSpriteThumbnail(name);
    if (!cached.texture)
        cached.texture = shippedThumbnail(name);
    deliverThumbnail(name, cached.texture);
}

// --- Files and addresses ------------------------------------------------------------------

std::shared_ptr<engine::gfx::Texture> MainScreen::GenerationSpriteLine(const std::string& name) {
    const fs::path& folder = engine::Engine::current().dataFolder();
    if (folder.empty() || !isSafeName(name))
        return nullptr;
    return textureOfFile(linePath(folder, name));
}

std::shared_ptr<engine::gfx::Texture> MainScreen::GenerationSpriteThumbnail(
    const std::string& name) {
    const fs::path& folder = engine::Engine::current().dataFolder();
    if (folder.empty() || !isSafeName(name))
        return nullptr;
    return textureOfFile(thumbnailPath(folder, name), kThumbnailMips);
}

fs::path MainScreen::SaveImageForLine(engine::gfx::TextureSource& texture,
                                      const std::string& name) {
    const fs::path folder = dataFolder();
    if (folder.empty() || !isSafeName(name))
        return {};
    const fs::path path = linePath(folder, name);
    if (!engine::gfx::saveTexturePng(path, texture)) {
        engine::log::error(engine::str(kTag, "Could not write the line image of \"", name, "\""));
        return {};
    }
    return path;
}

bool MainScreen::ExistsPictureData(const std::string& name) {
    if (!isSafeName(name))
        return false;
    engine::Engine& running = engine::Engine::current();
    const fs::path& folder = running.dataFolder();
    std::error_code error;
    if (!folder.empty() && fs::is_regular_file(picturePath(folder, name), error))
        return true;
    return running.resources().exists("Data/" + name);
}

bool MainScreen::ExistsSmoothLineData(const std::string& name) {
    const fs::path& folder = engine::Engine::current().dataFolder();
    return !folder.empty() && isSafeName(name) && isNonEmptyFile(linePath(folder, name));
}

std::string MainScreen::GetFileUrl(const JsonLevelData& data, std::string_view extension) {
    std::string category;
    for (char c : data.category) {
        if (!std::isspace(static_cast<unsigned char>(c)))
            category += c;
    }
    return engine::str("Pictures/", category, "/", data.name, extension);
}

std::string MainScreen::LineImageUrl(std::string_view baseUrl, const std::string& name) {
    while (!baseUrl.empty() && baseUrl.back() == '/')
        baseUrl.remove_suffix(1);
    if (baseUrl.empty() || !JsonSaveFile::IsSafePictureName(name))
        return {};
    const std::string file = name + "_line.png";
    if (baseUrl.starts_with(kAssetsScheme)) {
        std::string_view folder = baseUrl.substr(kAssetsScheme.size());
        if (folder.empty() || !engine::Resources::isSafePath(folder)) {
            engine::log::error(
                engine::str(kTag, "Refused the line image address \"", baseUrl, "\""));
            return {};
        }
        return engine::fileUrl(engine::Engine::current().resources().folder() / folder / file);
    }
    return engine::str(baseUrl, "/", percentEncoded(file));
}

}  // namespace huebook
