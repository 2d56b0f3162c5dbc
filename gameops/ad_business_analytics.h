#pragma once
// The business-intelligence ad reports the bootstrap makes for every ad event
// (impressions, clicks, paid values, failed requests), and the views of the
// day it passes along with them. The analytics manager answers them; the
// bootstrap holds at most one (TesmarApp::SetAdBusinessAnalytics).
//
// Values are US dollars (estimates) or currency units (paid values, already
// divided from millionths). Main thread only.

#include <string>

namespace huebook {

class IAdBusinessAnalytics {
public:
    virtual ~IAdBusinessAnalytics() = default;
    virtual void LogBIAdImpressionBanner(const std::string& platform,
                                         const std::string& adPlacement,
                                         const std::string& adUnitId, const std::string& adNetwork,
                                         float estValueUSD) = 0;
    virtual void LogBIAdImpressionInterstitial(const std::string& platform,
                                               const std::string& placementId,
                                               const std::string& adUnitId,
                                               const std::string& adNetwork, int adNumber,
                                               float estValueUSD) = 0;
    virtual void LogBIAdImpressionRewarded(const std::string& platform,
                                           const std::string& placementId,
                                           const std::string& adUnitId,
                                           const std::string& adNetwork, int adNumber,
                                           float estValueUSD) = 0;
    virtual void LogBIAdClickBanner(const std::string& platform, const std::string& adPlacement,
                                    const std::string& adUnitId, const std::string& adNetwork) = 0;
    virtual void LogBIAdClickInterstitial(const std::string& platform,
                                          const std::string& placementId,
                                          const std::string& adUnitId, const std::string& adNetwork,
                                          int adNumber) = 0;
    virtual void LogBIAdValueBanner(const std::string& platform, const std::string& adPlacement,
                                    const std::string& adUnitId, const std::string& adNetwork,
                                    float value, const std::string& currencyCode,
                                    int precision) = 0;
    virtual void LogBIAdValueInterstitial(const std::string& platform,
                                          const std::string& placementId,
                                          const std::string& adUnitId, const std::string& adNetwork,
                                          int adNumber, float value,
                                          const std::string& currencyCode, int precision) = 0;
    virtual void LogBIAdValueRewarded(const std::string& platform, const std::string& placementId,
                                      const std::string& adUnitId, const std::string& adNetwork,
                                      int adNumber, float value, const std::string& currencyCode,
                                      int precision) = 0;
    // adType is "banner", "interstitial" or "rewarded".
    virtual void LogBIAdRequestFailed(const std::string& platform, const std::string& adType,
                                      const std::string& adUnitId,
                                      const std::string& errorMessage) = 0;
    // Interstitial and rewarded ads viewed today.
    virtual int InterstitialAdNumber() const = 0;
    virtual int RewardedAdNumber() const = 0;
};

}  // namespace huebook
