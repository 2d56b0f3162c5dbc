#pragma once
// The start-up component of the ads: it initialises the ad facade, asks for
// the banner shortly after launch and reports the first session. It lives on
// the kept operations object, after the bootstrap, so it starts once per run.
// (The account service's launch is started by the scene once the account
// client exists.) Main thread only.

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace huebook::Tesmar {

class TesmarSDKController : public engine::Component {
public:
    // Seconds after start-up before the banner is requested, then before the
    // first-session report.
    static constexpr double kBannerDelaySeconds = 2.0;
    static constexpr double kFirstSessionDelaySeconds = 1.0;

protected:
    void onFirstFrame() override;

private:
    engine::Routine launchRoutine();
    bool started_ = false;
};

}  // namespace huebook::Tesmar
