/*
 * Answers ad requests with immediate failure and keeps the banner settings current. Shows run
 * their closed callback before they return, and the waits share one coroutine that reports the
 * failure. Banner settings are stored before the event is raised, so a listener that reads them
 * back gets the new values.
 */
#include "gameops/dummy_ad_manager.h"

namespace huebook {

namespace {
constexpr const char* kTag = "DummyAdManager";
}

DummyAdManager::DummyAdManager(bool, bool usingAdaptiveBanner, std::string bannerAdId,
                               std::string interstitialAdId, bool)
    : adaptive_(usingAdaptiveBanner),
      bannerAdId_(std::move(bannerAdId)),
      interstitialAdId_(std::move(interstitialAdId)) {}

void DummyAdManager::RefreshBannerConfigs(const std::string& bannerAdId, int paddingX, int paddingY,
                                          bool useAdaptiveBanner) {
    // An empty id means "keep the current one" and does not count as a change. Starting from
    // paddings 0 and 0, a call with an empty id, 0, 10 and the same adaptive flag stores 10 and
    // raises the event; repeating it returns here.
    if (useAdaptiveBanner == adaptive_ && paddingX == paddingX_ && paddingY == paddingY_ &&
        (bannerAdId.empty() || bannerAdId == bannerAdId_))
        return;
    paddingX_ = paddingX;
    paddingY_ = paddingY;
    adaptive_ = useAdaptiveBanner;
    if (!bannerAdId.empty())
        bannerAdId_ = bannerAdId;
    OnBannerDidUpdateConfigs.invoke(kTag);
}

void DummyAdManager::SetSafeTopAdaptiveBanner(float) {
    OnBannerDidUpdateConfigs.invoke(kTag);
}

void DummyAdManager::ShowInterstitial(const std::string&, AdClosedCallback cb, bool) {
    if (cb)
        cb(false);
}

void DummyAdManager::ShowInterstitialAd(const std::string&, const std::string&, AdClosedCallback cb,
                                        bool) {
    if (cb)
        cb(false);
}

// The reward callback is left unnamed and is not called, so no reward can come from this manager.
void DummyAdManager::ShowRewardedAd(const std::string&, const std::string&, AdRewardCallback,
                                    AdClosedCallback cbClosed, bool) {
    if (cbClosed)
        cbClosed(false);
}

// Takes the callback by value so that it lives in the coroutine's own frame; a reference could
// dangle once the calling wait method has returned.
engine::Routine DummyAdManager::failedWait(AdWaitCallback cb) {
    if (cb)
        cb(false, PollFullscreenAdErrorCode::Failed);
    co_return;
}

engine::Routine DummyAdManager::WaitForInterstitialAdLoadedAndCallback(AdWaitCallback cb, float) {
    return failedWait(std::move(cb));
}

engine::Routine DummyAdManager::WaitForInterstitialAdLoadedAndCallback(const std::string&,
                                                                       AdWaitCallback cb, float) {
    return failedWait(std::move(cb));
}

engine::Routine DummyAdManager::WaitForRewardedAdLoadedAndCallback(const std::string&,
                                                                   AdWaitCallback cb, float) {
    return failedWait(std::move(cb));
}

}  // namespace huebook
