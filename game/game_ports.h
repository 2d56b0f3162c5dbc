#pragma once
// What the game session asks of the layers above it: the screens and popups,
// the play screen, event tracking and ads. Each upper part implements its
// interface and registers it; while none is registered a call does nothing
// (and a question answers "no"), so the session works headless and in tests.
//
// A registered implementation must stay alive while registered. Main thread only.

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/callback.h"

namespace huebook {

class LevelData;
struct JsonLevelData;
struct Region;

// Holds the one registered implementation of a port.
template <class Port>
class PortSlot {
public:
    static Port* get() { return current_; }
    static void set(Port* port) { current_ = port; }
    // Clears the slot only if this implementation holds it.
    static void clear(const Port* port) {
        if (current_ == port)
            current_ = nullptr;
    }

private:
    inline static Port* current_ = nullptr;
};

// The screen stack and the menus' popups.
class ScreensPort {
public:
    virtual ~ScreensPort() = default;
    virtual void Show(const std::string& screenId) = 0;
    virtual void Back() = 0;
    virtual void initializeScreens() = 0;
    // The main screen's wait indicator.
    virtual void showMenuWait(bool show) = 0;
    // Removes the main screen and the level, settings and exit popups while playing.
    virtual void releaseMenusForPlay() = 0;
    // Opens a popup by id with its data; the answer (if any) comes back as a list.
    virtual void showPopup(const std::string& popupId, std::any data,
                           std::function<void(bool cancelled, std::vector<std::any>)> onClosed) = 0;
};

// The level preview popup's answer to a picked picture.
class LevelPopupPort {
public:
    virtual ~LevelPopupPort() = default;
    // Answers "continue", "restart", "delete", "unlock" or nothing (loading, cancelled).
    virtual void Show(std::shared_ptr<LevelData> level, bool needsUnlock,
                      std::function<void(const std::string& answer)> onAnswer) = 0;
};

// The play screen as the session drives it.
class PlayScreenPort {
public:
    virtual ~PlayScreenPort() = default;
    virtual void activateRoot() = 0;
    // Queues for drawing a region the colouring rule has just marked coloured.
    virtual void ColorRegion(Region& region) = 0;
    virtual void ShowWait(bool show, bool soiled) = 0;
    virtual bool isCurrentPictureComplete() = 0;
    virtual void OnSaveThumbnailToDevice() = 0;
    // Frees the picture renderer's render targets before the scene reloads.
    virtual void ReleaseRenderTexture() = 0;
    // Tutorial adjustments of the booster buttons.
    virtual void hideBombButton() = 0;
    virtual void hidePaintButton() = 0;
    virtual void setBombHintNotification(bool on) = 0;
    virtual void setPaintHintNotification(bool on) = 0;
    // Forgets the fingers the pan-and-zoom area tracks (the game left and came
    // back, or an ad covered it); a play screen without that area has none.
    virtual void ResetPanZoomPointers() {}
};

// Which tutorial runs, if any.
class TutorialPort {
public:
    enum class Running { None, Find, Bomb, Paint };
    virtual ~TutorialPort() = default;
    virtual Running currentTutorial() = 0;
    // Starts the next lesson not shown yet; false when there is none.
    virtual bool CheckTutorial() { return false; }
    // The play screen's controls report their use during a lesson.
    virtual void TutorialTapBomb() {}
    virtual void TutorialTapPaint() {}
    virtual void TutorialTapColor(std::int32_t /*index*/) {}
    // Ends any lesson (a booster was used, or the picture is left).
    virtual void CleanTutorial() {}
};

// Game-event reports to analytics.
class TrackingPort {
public:
    virtual ~TrackingPort() = default;
    virtual void LogEventPictureFirstStarted(const std::string& name) = 0;
    virtual void LogEventFirstPictureStarted(const std::string& name) = 0;
    virtual void LogEventDailyPictureFirstStarted(const std::string& name,
                                                  const JsonLevelData* record) = 0;
    virtual void LogEventPictureRestarted(const std::string& name) = 0;
    virtual void LogEventPictureRecompleted(const std::string& name) = 0;
    virtual void LogEventPictureFirstCompleted(const std::string& name) = 0;
    virtual void LogEventFirstPictureCompleted(const std::string& name) = 0;
    virtual void LogEventDailyPictureFirstCompleted(const std::string& name,
                                                    const JsonLevelData* record) = 0;
    virtual void LogEventFinishedGameCount() = 0;
    virtual void SetDurationPicture(const std::string& name, int seconds) = 0;
    // The play screen's reports: the palette, colouring, the boosters and sharing.
    virtual void LogEventFirstChoseNumber(const std::string& name) = 0;
    virtual void LogEventFirstColored(const std::string& name) = 0;
    virtual void LogEventFirstBombUsed(const std::string& name) = 0;
    virtual void LogEventBombBoosterUsed(const std::string& name) = 0;
    virtual void LogEventFirstPaintUsed(const std::string& name) = 0;
    virtual void LogEventPaintBoosterUsed(const std::string& name) = 0;
    virtual void LogEventFreeFindColorTapped(const std::string& name) = 0;
    virtual void LogEventFirstFindColorUsed(const std::string& name) = 0;
    virtual void LogEventFindColorUsed(const std::string& name) = 0;
    virtual void LogEventPictureShared(const std::string& name) = 0;
    // The ad facade's reports; a tracker that does not count them ignores them.
    virtual void LogEventInterstitialShown() {}
    virtual void LogEventFirstSessionStarted() {}
    // The last lesson of the play screen was reached.
    virtual void LogEventTutorialComplete() {}
};

// Reports to tracking when a port is registered; nothing otherwise.
template <class Report>
void track(Report&& report) {
    if (TrackingPort* tracking = PortSlot<TrackingPort>::get())
        report(*tracking);
}

// Interstitial ads as the session paces them.
class AdsPort {
public:
    virtual ~AdsPort() = default;
    // True when an interstitial was shown.
    virtual bool ShowInterstitialAd() = 0;
    virtual void ForceShowInterstitial() = 0;
    // Shows a rewarded ad; done(true) only when it was watched to the end.
    virtual void ShowRewardedAd(const std::string& placement, std::function<void(bool)> done) = 0;
};

// The full-screen ad over the game, as the back key's other handlers ask it.
class FullscreenAdPort {
public:
    virtual ~FullscreenAdPort() = default;
    // True while an ad covers the screen, and in the frame one closed by the
    // back key: that press was the ad's.
    virtual bool ownsBackKey() const = 0;
};

// Rewarded ads as the popups offer them.
class RewardedAdsPort {
public:
    virtual ~RewardedAdsPort() = default;
    virtual bool IsRewardedAdsLoaded() = 0;
    // callBack(true) only when the ad was watched to the end; a closed,
    // failed or missing ad never calls it.
    virtual void ShowRewardedAds(std::function<void(bool)> callBack) = 0;
};

// What the main menu remembers across the scene reload that leaves a picture:
// the sub-screen and the library category last shown. Kept by the operations
// object, which lives for the whole run.
class NavigationMemoryPort {
public:
    virtual ~NavigationMemoryPort() = default;
    virtual void ShowSubScreen(const std::string& nameSubScreen) = 0;
    virtual void ShowCategory(int indexCategory) = 0;
    virtual std::string NameSubScreen() const = 0;
    virtual int IndexCategory() const = 0;
};

// The store service as the menus use it: a package by product id, bought.
class StoreServicePort {
public:
    virtual ~StoreServicePort() = default;
    virtual bool hasPackage(const std::string& productId) = 0;
    // Starts buying the package; the store grants and reports it.
    virtual void RequestPurchaseIAPPackage(const std::string& productId) = 0;
};

// What the play screen reports for the achievements to count. Only the
// current scene's achievement manager is registered, so a manager left over
// from an earlier scene never hears (and never counts twice) what happens.
class AchievementReportsPort {
public:
    virtual ~AchievementReportsPort() = default;
    virtual void onLevelCompleted(const std::shared_ptr<LevelData>& level) = 0;
    virtual void onBoosterUsed() = 0;
    virtual void onPictureShared() = 0;
    virtual void onRegionColored() = 0;
};

// The operations' date change: a new local day has begun (a clock set back
// and forward again does not begin the same day twice). Game parts that count
// days listen here; a listener must unsubscribe before it goes.
class AppDatePort {
public:
    virtual ~AppDatePort() = default;
    virtual void subscribeDateChanged(const GameCore::Action& listener) = 0;
    virtual void unsubscribeDateChanged(const GameCore::Action& listener) = 0;
};

// Services started once the catalogue is in: the store and the achievements.
class SessionServicesPort {
public:
    virtual ~SessionServicesPort() = default;
    virtual void initStore() = 0;
    virtual void initAchievements() = 0;
};

// The rewarded ads' readiness as the ad manager reports it, for the buttons
// that show only while an ad can be watched. While none is registered they stay hidden.
class RewardedAdStatusPort {
public:
    enum class State { None = 0, Loading = 1, Loaded = 2, Showing = 3, Shown = 4, Wait = 5 };
    virtual ~RewardedAdStatusPort() = default;
    virtual bool rewardedAdsEnabled() = 0;
    virtual State rewardedAdState() = 0;
    // listener runs each time a rewarded ad has loaded; a listener unsubscribes before it goes.
    virtual void subscribeRewardedAdLoaded(const GameCore::Action& listener) = 0;
    virtual void unsubscribeRewardedAdLoaded(const GameCore::Action& listener) = 0;
};

}  // namespace huebook
