#pragma once
// The main menu: the bottom state of the UI stack, the screen the player lands
// on and comes back to after each picture. It switches its sub-screens (the
// library, the daily pictures, the player's works) with the bottom navigation
// row, reopens the one shown before the scene reload, shows the new-day badge
// and the once-a-day gift, and is the one way to open a picture from the
// menus. The picture's files, their downloads and the thumbnails it shows
// belong to the content store (game/content_store.h); the entry points below
// ask it, and the store lives as long as this screen (one scene).
//
// Main thread only.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/gfx/bitmap.h"
#include "game/content_store.h"
#include "model/catalogue.h"
#include "screens/motion.h"
#include "screens/state_machine.h"

namespace engine {
class Node;
namespace gfx {
class Texture;
class TextureSource;
}  // namespace gfx
namespace ui {
class SpriteGraphic;
class TextGraphic;
}  // namespace ui
}  // namespace engine

namespace huebook {

class AlertDisplay;
class Screen;

// A navigation button: an icon over a label, grown and tinted when selected.
// The icon's rectangle is scaled; the label's type size is, for crisp glyphs.
class MainScreenSubNavButton : public engine::Component {
public:
    static constexpr float kSelectedScale = 1.35f;

    engine::Ref<engine::ui::SpriteGraphic> buttonIcon;
    engine::Ref<engine::ui::TextGraphic> buttonText;
    engine::gfx::Rgba8 normalColor{255, 255, 255, 255};
    engine::gfx::Rgba8 selectedColor{255, 255, 255, 255};

    // Scales icon and label to 1.35 (1 when not selected) and tints them.
    void SetSelected(bool isSelected);
    bool isSelected() const { return selected_; }

private:
    bool selected_ = false;
    float baseTextSize_ = 0.0f;  // the label's type size at scale 1
};

// One sub-screen and its navigation button; the screen's object name
// ("LibraryScreen", "DailyScreen", "MyWorksScreen", "ShopScreen") says which.
struct SubScreen {
    engine::Ref<Screen> screen;
    engine::Ref<MainScreenSubNavButton> navButton;
    // The object name of the screen's node; empty when the screen is gone.
    std::string name() const;
};

class MainScreen : public IStateOf<MainScreen> {
public:
    // Base address of the public storage that serves line images; Initialize
    // takes it from the account client's title data ("line_public_url") when
    // that named one. "assets://" stands for the game's own assets folder.
    inline static std::string s_PublicCloudBaseUrl;
    static constexpr std::string_view kDailyRewardKey = "daily_reward_premium";
    static constexpr std::string_view kAlertNewDayKey = "kAlertNewDay";
    static constexpr double kDailyRewardDelay = 1.5;   // seconds
    static constexpr float kTallScreenShift = 100.0f;  // canvas units bgBlack moves up

    // Set by the layout. subScreens: 0 the library, 1 the daily pictures, 2 my works.
    engine::Ref<Screen> screen;
    engine::Ref<engine::Node> MenuWait;
    engine::Ref<engine::Node> waitSpinner;  // turns while MenuWait shows
    // The wait's cancel button, shown once a download has taken kWaitCancelDelay.
    engine::Ref<engine::Node> waitCancel;
    static constexpr double kWaitCancelDelay = 3.0;  // seconds
    std::vector<SubScreen> subScreens;
    engine::Ref<engine::Node> bgBlack;
    engine::Ref<AlertDisplay> _alertDaily;
    // Whether the device has a connection; the engine's reachability unless replaced.
    std::function<bool()> hasNetworkConnection;

    // Once per scene load (by the screen manager): prepares and hides every
    // screen, initializes the sub-screens, reopens the remembered one, then the
    // daily gift check, the new-day badge and the tall-screen fix.
    void Initialize();
    // Switches to the sub-screen with that Screen id; nothing when there is
    // none or it is current. The navigation buttons call it.
    void ShowSubScreen(const std::string& subScreenId);
    // The switch: moving left in the list is a back transition.
    void ShowSubScreen(SubScreen& subScreen, bool immediate);
    // The first sub-screen with that Screen id, or null.
    SubScreen* GetSubScreen(const std::string& screenId);
    SubScreen* currentSubScreen();
    // The current sub-screen's object name, or "".
    std::string CurrentSubScreenName() const;

    // Shows the badge on the daily button when the daily pictures were last
    // opened on another day of the month.
    void AlertNewDayIfNeed();
    bool isNewDayPending() const { return _noticedAlertNewDay; }
    // Opens the daily gift 1.5 s from now unless it opened on this day of the month.
    void CheckDailyReward();
    // Moves bgBlack up on screens with a notch or a home bar.
    void FixIphoneX();
    // Covers the menu with the wait overlay (which takes every pointer) or removes it.
    void ShowWait(bool show);
    bool isWaitShown() const;
    // Gives up the opening that waits on downloads (the wait's cancel button,
    // the back key): the downloads still finish and keep their files but open
    // nothing, and the wait goes. False when no opening waits on a download.
    bool CancelOpening();
    bool isOpeningCancellable() const { return awaitingDownloads_ && isWaitShown(); }

    // Opens a picture: at once when its data and line image are here, else
    // after the downloads it needs; a picture needing both opens exactly once.
    // With a LoadManager in the scene the picture is loaded before the menu
    // leaves: a stored file that does not load is set aside and fetched once
    // more, and when it still cannot load (or never came) the player is told
    // so and stays in the menu.
    void OnTapPicture(const JsonLevelDataRef& jsonLevelData);
    // The thumbnail to show now (ContentStore::loadThumbnail); null for no entry.
    std::shared_ptr<engine::gfx::Texture> LoadThumbnail(const JsonLevelDataRef& jsonLevelData);
    using ThumbnailView = ContentStore::ThumbnailView;
    // ContentStore::bindThumbnailView, unbindThumbnailView and resetThumbnail.
    void bindThumbnailView(const std::string& name, engine::Object& owner, ThumbnailView view);
    void unbindThumbnailView(engine::Object& owner);
    void resetThumbnail(const std::string& name);

    // The store's files and addresses under the names callers know:
    // ContentStore::loadLineImage, loadThumbnailFile, saveLineImage,
    // hasPictureData, hasLineImage and contentKey.
    static std::shared_ptr<engine::gfx::Texture> GenerationSpriteLine(const std::string& name);
    static std::shared_ptr<engine::gfx::Texture> GenerationSpriteThumbnail(const std::string& name);
    static std::filesystem::path SaveImageForLine(engine::gfx::TextureSource& texture,
                                                  const std::string& name);
    static bool ExistsPictureData(const std::string& name);
    static bool ExistsSmoothLineData(const std::string& name);
    static std::string GetFileUrl(const JsonLevelData& data, std::string_view extension);

    // The download flags of the picture being opened, and its entry.
    bool _downloadData = false;
    bool _downloadSmoothLine = false;
    JsonLevelDataRef _currentJsonLevelData;

protected:
    void onFrame() override;

private:
    void runSubScreenAction(SubScreen& subScreen, Immediate immediate);
    bool isConnected() const;
    void onDataDownloaded(bool ok);
    void onLineDownloaded();
    void openTappedPicture();
    void onTappedPictureLoaded(bool ok);
    void fetchTappedPictureData();
    void tellPictureUnavailable();
    void openLevel(const JsonLevelDataRef& entry);
    void showNoInternet();
    engine::Routine dailyRewardLater(int today);
    int todayDayOfMonth() const;
    int indexOf(const SubScreen& subScreen) const;

    int currentSubScreen_ = -1;
    bool _noticedAlertNewDay = false;
    bool tapOpened_ = false;      // the latest tap has handed its picture over
    bool refetched_ = false;      // the latest tap set its stored data aside and fetched it again
    std::int32_t checkLoad_ = 0;  // the LoadManager request loading the tapped picture
    bool awaitingDownloads_ = false;  // the latest tap waits on a download
    double waitShownAt_ = 0.0;        // frame time the wait last appeared
    ContentStore store_;
};

}  // namespace huebook
