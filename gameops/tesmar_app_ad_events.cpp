// The bootstrap's ad event forwarding: each ad manager call re-raised for the
// game and reported to the business analytics, on the main thread or directly.
#include "gameops/tesmar_app.h"

#include "engine/net/reachability.h"

namespace huebook {

// --- Ad event forwarding -----------------------------------------------------------
// Each row re-raises its event for the game and reports to the business
// analytics, on the main thread or directly as the ad manager called.

void TesmarApp::SetAdBusinessAnalytics(IAdBusinessAnalytics* analytics) {
    // The pointer is kept, not owned. Passing null turns reporting off while the game's events
    // keep being raised, because each row tests the pointer separately from its invoke.
    adAnalytics_ = analytics;
    refreshAdNumbers();
}

void TesmarApp::refreshAdNumbers() {
    // With no analytics registered the two counters keep their last values instead of dropping to
    // zero.
    if (!adAnalytics_)
        return;
    // Both counters are overwritten with the analytics' own totals, never incremented here, so
    // repeating the call cannot count a view twice. They are atomic because the closed rows also
    // store them, directly on the ad manager's calling thread.
    _interstitialAdNumber = adAnalytics_->InterstitialAdNumber();
    _rewardedAdNumber = adAnalytics_->RewardedAdNumber();
}

namespace {
constexpr const char* kTag = "TesmarApp";
// The three failed-to-load rows ask this inside their main-thread work, so it reflects the network
// when that work runs, not when the load failed.
bool reachable() {
    return engine::networkReachability() == engine::Reachability::Reachable;
}
// Converts a paid value from millionths to whole currency units: 1250000 becomes 1.25 and 2500
// becomes 0.0025. The division is done in double, since an integer division would drop the
// fraction and turn 2500 into 0; only the result is narrowed to float.
float currencyUnits(std::int64_t millionths) {
    return static_cast<float>(static_cast<double>(millionths) / 1000000.0);
}
}  // namespace

void TesmarApp::OnBannerAdRefresh(const std::string& adPlacement, const std::string& adUnitId,
                                  const std::string& adNetwork, float MAXEstValueUSD) {
    // The copying capture matters: the parameters are references that may no longer be valid when
    // the work runs later, so the strings are held by value. Members are reached through the app
    // argument rather than a captured this, which leaves the liveness check to onMainThread.
    onMainThread([=](TesmarApp& app) {
        if (app.adAnalytics_)
            app.adAnalytics_->LogBIAdImpressionBanner(app.adPlatform_, adPlacement, adUnitId,
                                                      adNetwork, MAXEstValueUSD);
        app.evtBannerAdRefresh.invoke(kTag, adUnitId, adNetwork);
    });
}

void TesmarApp::OnBannerAdFailedToLoad(const std::string& adUnitId,
                                       const std::string& errorMessage) {
    onMainThread([=](TesmarApp& app) {
        // Being offline drops the whole row, both the report and the game's event, so a listener
        // cannot rely on hearing of every failed load.
        if (!reachable())
            return;
        if (app.adAnalytics_)
            app.adAnalytics_->LogBIAdRequestFailed(app.adPlatform_, "banner", adUnitId,
                                                   errorMessage);
        app.evtBannerAdFailedToLoad.invoke(kTag, adUnitId);
    });
}

// Unlike the interstitial click, this one is handled directly, so the report and the listeners run
// on whichever thread the ad manager called from.
void TesmarApp::OnBannerAdClicked(const std::string& adPlacement, const std::string& adUnitId,
                                  const std::string& adNetwork) {
    if (adAnalytics_)
        adAnalytics_->LogBIAdClickBanner(adPlatform_, adPlacement, adUnitId, adNetwork);
    evtBannerAdClicked.invoke(kTag, adUnitId, adNetwork);
}

// Payment rows only report; no event is raised for the game. The value arrives in millionths of
// the currency named by currencyCode.
void TesmarApp::OnBannerAdPaid(const std::string& adPlacement, const std::string& adUnitId,
                               const std::string& adNetwork, std::int64_t value,
                               const std::string& currencyCode, int precision) {
    onMainThread([=](TesmarApp& app) {
        if (app.adAnalytics_)
            app.adAnalytics_->LogBIAdValueBanner(app.adPlatform_, adPlacement, adUnitId, adNetwork,
                                                 currencyUnits(value), currencyCode, precision);
    });
}

void TesmarApp::OnInterstitialAdStartLoading(const std::string& adUnitId) {
    evtInterstitialAdStartLoading.invoke(kTag, adUnitId);
}

void TesmarApp::OnInterstitialAdLoaded(const std::string& adUnitId, const std::string& adNetwork) {
    evtInterstitialAdLoaded.invoke(kTag, adUnitId, adNetwork);
}

void TesmarApp::OnInterstitialAdShow(const std::string& placementId, const std::string& adUnitId,
                                     const std::string& adNetwork, float MAXEstValueUSD) {
    onMainThread([=](TesmarApp& app) {
        // The view number is read when this work runs, not when the ad was shown, so a close
        // handled in between changes the number reported. The report goes out before the event,
        // ahead of anything the listeners do.
        if (app.adAnalytics_)
            app.adAnalytics_->LogBIAdImpressionInterstitial(app.adPlatform_, placementId, adUnitId,
                                                            adNetwork, app._interstitialAdNumber,
                                                            MAXEstValueUSD);
        app.evtInterstitialAdShow.invoke(kTag, placementId, adUnitId, adNetwork);
    });
}

// Takes the analytics' total again once the ad has closed. Reports that run before this carry the
// earlier number, and those that run after it carry the new one.
void TesmarApp::OnInterstitialAdClosed(const std::string&, const std::string&) {
    if (adAnalytics_)
        _interstitialAdNumber = adAnalytics_->InterstitialAdNumber();
}

void TesmarApp::OnInterstitialAdFailedToLoad(const std::string& adUnitId,
                                             const std::string& errorMessage) {
    onMainThread([=](TesmarApp& app) {
        // The same offline rule as for banners: neither the report nor the event goes out.
        if (!reachable())
            return;
        if (app.adAnalytics_)
            app.adAnalytics_->LogBIAdRequestFailed(app.adPlatform_, "interstitial", adUnitId,
                                                   errorMessage);
        app.evtInterstitialAdFailedToLoad.invoke(kTag, adUnitId);
    });
}

void TesmarApp::OnInterstitialAdClicked(const std::string& placementId, const std::string& adUnitId,
                                        const std::string& adNetwork) {
    // Goes through the main thread like the show row, and reports the counter's value at the time
    // the work runs.
    onMainThread([=](TesmarApp& app) {
        if (app.adAnalytics_)
            app.adAnalytics_->LogBIAdClickInterstitial(app.adPlatform_, placementId, adUnitId,
                                                       adNetwork, app._interstitialAdNumber);
        app.evtInterstitialAdClicked.invoke(kTag, placementId, adUnitId, adNetwork);
    });
}

void TesmarApp::OnInterstitialAdPaid(const std::string& placementId, const std::string& adUnitId,
                                     const std::string& adNetwork, std::int64_t value,
                                     const std::string& currencyCode, int precision) {
    onMainThread([=](TesmarApp& app) {
        // The null test sits inside the work because the analytics may be registered or removed
        // between the ad manager's call and this point.
        if (app.adAnalytics_)
            app.adAnalytics_->LogBIAdValueInterstitial(
                app.adPlatform_, placementId, adUnitId, adNetwork, app._interstitialAdNumber,
                currencyUnits(value), currencyCode, precision);
    });
}

void TesmarApp::OnRewardedAdStartLoading(const std::string& adUnitId) {
    evtRewardedAdStartLoading.invoke(kTag, adUnitId);
}

void TesmarApp::OnRewardedAdLoaded(const std::string& adUnitId, const std::string& adNetwork) {
    evtRewardedAdLoaded.invoke(kTag, adUnitId, adNetwork);
}

// Raises the event directly and reports nothing; the impression is left to OnRewardedAdUserEarned,
// which also receives the estimated value this call lacks.
void TesmarApp::OnRewardedAdShow(const std::string& placementId, const std::string& adUnitId,
                                 const std::string& adNetwork) {
    evtRewardedAdShow.invoke(kTag, placementId, adUnitId, adNetwork);
}

// Refreshes only the rewarded counter. An earned or paid report still waiting for the main thread
// will carry the number stored here.
void TesmarApp::OnRewardedAdClosed(const std::string&, const std::string&) {
    if (adAnalytics_)
        _rewardedAdNumber = adAnalytics_->RewardedAdNumber();
}

void TesmarApp::OnRewardedAdUserEarned(const std::string& placementId, const std::string& adUnitId,
                                       const std::string& adNetwork, float MAXEstValueUSD) {
    // A rewarded impression counts when the reward is earned, not when shown.
    onMainThread([=](TesmarApp& app) {
        // A rewarded ad closed before the reward is earned therefore raises its show event but
        // leaves no impression report.
        if (app.adAnalytics_)
            app.adAnalytics_->LogBIAdImpressionRewarded(app.adPlatform_, placementId, adUnitId,
                                                        adNetwork, app._rewardedAdNumber,
                                                        MAXEstValueUSD);
        app.evtRewardedAdUserEarned.invoke(kTag, placementId, adUnitId, adNetwork);
    });
}

void TesmarApp::OnRewardedAdFailedToLoad(const std::string& adUnitId,
                                         const std::string& errorMessage) {
    onMainThread([=](TesmarApp& app) {
        // Checked before both steps, so an offline failure reaches neither the analytics nor the
        // game.
        if (!reachable())
            return;
        if (app.adAnalytics_)
            app.adAnalytics_->LogBIAdRequestFailed(app.adPlatform_, "rewarded", adUnitId,
                                                   errorMessage);
        app.evtRewardedAdFailedToLoad.invoke(kTag, adUnitId);
    });
}

// A failure to show is passed on directly with no network check and no report, so unlike a failed
// load it reaches the game even when offline.
void TesmarApp::OnRewardedAdFailedToShow(const std::string& placementId,
                                         const std::string& adUnitId,
                                         const std::string& adNetwork) {
    evtRewardedAdFailedToShow.invoke(kTag, placementId, adUnitId, adNetwork);
}

void TesmarApp::OnRewardedAdPaid(const std::string& placementId, const std::string& adUnitId,
                                 const std::string& adNetwork, std::int64_t value,
                                 const std::string& currencyCode, int precision) {
    // As in the other payment rows, the amount is captured in millionths and converted only when
    // the report is made.
    onMainThread([=](TesmarApp& app) {
        if (app.adAnalytics_)
            app.adAnalytics_->LogBIAdValueRewarded(app.adPlatform_, placementId, adUnitId,
                                                   adNetwork, app._rewardedAdNumber,
                                                   currencyUnits(value), currencyCode, precision);
    });
}

}  // namespace huebook
