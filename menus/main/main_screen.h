#pragma once
// The main menu: the bottom state of the UI stack, the screen the player lands
// on and comes back to after each picture. It switches its sub-screens (the
// library, the daily pictures, the player's works) with the bottom navigation
// row, reopens the one shown before the scene reload, shows the new-day badge
// and the once-a-day gift, and is the one way to open a picture from the
// menus: it fetches the picture's data file, line image and thumbnail when
// they are not on the device yet, and caches thumbnails for the scene.
//
// Files (all under the engine's data folder):
//   pictures/{name}.txt        a downloaded picture data file (gzip level file)
//   lines/{name}_line.png      the picture's line image
//   thumbnails/{name}.png      the player's coloured copy or a downloaded thumbnail
// Names come from downloaded catalogues: every path is made only after
// JsonSaveFile::IsSafePictureName accepted the name. Downloads are written to
// a temporary file and renamed on success, so a failed transfer never leaves a
// file that would count as present.
//
// Thumbnails for views that outlive one call: a view calls LoadThumbnail for
// what exists now and bindThumbnailView to be told when a download brings a
// new one. A view binds one picture at a time (binding another replaces its
// old binding, as recycled list cells need), and a destroyed view is dropped.
//
// Main thread only.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/gfx/bitmap.h"
#include "screens/state_machine.h"
#include "model/catalogue.h"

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

    // Opens a picture: at once when its data and line image are here, else
    // after the downloads it needs; a picture needing both opens exactly once.
    void OnTapPicture(const JsonLevelDataRef& jsonLevelData);
    // The thumbnail to show now: the scene's cache, the data folder, the
    // shipped resource; null otherwise, and a download starts that reaches
    // the bound views when it brings one.
    std::shared_ptr<engine::gfx::Texture> LoadThumbnail(const JsonLevelDataRef& jsonLevelData);
    using ThumbnailView = std::function<void(const std::shared_ptr<engine::gfx::Texture>&)>;
    // Tells view about later thumbnails of the picture name while owner
    // lives; an owner has one binding, so this replaces its earlier one.
    void bindThumbnailView(const std::string& name, engine::Object& owner, ThumbnailView view);
    void unbindThumbnailView(engine::Object& owner);
    // Drops the cached thumbnail (the player's copy changed) and tells the bound views.
    void ResetThumbnail(const std::string& name);

    // New textures of lines/{name}_line.png and thumbnails/{name}.png; null
    // when the file is missing, empty, unreadable or the name unsafe.
    static std::shared_ptr<engine::gfx::Texture> GenerationSpriteLine(const std::string& name);
    static std::shared_ptr<engine::gfx::Texture> GenerationSpriteThumbnail(const std::string& name);
    // Writes the texture as lines/{name}_line.png; the path, or empty on failure.
    static std::filesystem::path SaveImageForLine(engine::gfx::TextureSource& texture,
                                                  const std::string& name);
    // Whether pictures/{name}.txt exists or the game ships "Data/" + name.
    static bool ExistsPictureData(const std::string& name);
    // Whether lines/{name}_line.png exists and is not empty.
    static bool ExistsSmoothLineData(const std::string& name);
    // The content-storage key: "Pictures/" + category without blanks + "/" + name + extension.
    static std::string GetFileUrl(const JsonLevelData& data, std::string_view extension);
    // The line image's address for a base (trailing '/' ignored; "assets://"
    // resolved into the assets folder); empty when there is no usable base.
    static std::string LineImageUrl(std::string_view baseUrl, const std::string& name);

    // The download flags of the picture being opened, and its entry.
    bool _downloadData = false;
    bool _downloadSmoothLine = false;
    JsonLevelDataRef _currentJsonLevelData;

protected:
    void onFrame() override;

private:
    struct CachedThumbnail {
        std::shared_ptr<engine::gfx::Texture> texture;
        bool fileChecked = false;
    };
    struct BoundView {
        std::string name;
        engine::Ref<engine::Object> owner;
        const engine::Object* key = nullptr;  // the owner's identity, alive or not
        ThumbnailView view;
    };

    void runSubScreenAction(SubScreen& subScreen, bool immediate);
    bool isConnected() const;
    void startDataDownload(const JsonLevelDataRef& entry, std::uint64_t tap);
    void startLineDownload(const std::string& name, std::uint64_t tap);
    void onDataDownloaded(std::uint64_t tap, bool ok);
    void onLineDownloaded(std::uint64_t tap);
    void openTappedPicture(std::uint64_t tap);
    void openLevel(const JsonLevelDataRef& entry);
    void showNoInternet();
    void startThumbnailDownload(const JsonLevelDataRef& entry);
    void deliverThumbnail(const std::string& name,
                          const std::shared_ptr<engine::gfx::Texture>& texture);
    engine::Routine dailyRewardLater(int today);
    int todayDayOfMonth() const;
    int indexOf(const SubScreen& subScreen) const;

    int currentSubScreen_ = -1;
    bool _noticedAlertNewDay = false;
    std::uint64_t tap_ = 0;   // the latest OnTapPicture; older downloads open nothing
    bool tapOpened_ = false;  // the latest tap has handed its picture over
    std::map<std::string, CachedThumbnail> thumbnails_;
    std::set<std::string> thumbnailDownloads_;  // started this scene, finished or not
    std::vector<BoundView> views_;
};

}  // namespace huebook
