/*
 * Starts the ads once, on the first frame: Init runs first so that the wrapper holds the app, then
 * a routine brings up the banner and later reports the first session.
 */
#include "gameops/tesmar_sdk_controller.h"

#include "engine/core/log.h"
#include "game/game_ports.h"
#include "gameops/tesmar_app.h"
#include "gameops/tesmar_game_ops_wrapper.h"

namespace huebook::Tesmar {

void TesmarSDKController::onFirstFrame() {
    if (started_)
        return;
    started_ = true;
    if (!TesmarApp::Instance()) {
        engine::log::error("[TesmarSDKController] There is no TesmarApp; ads stay off");
        return;
    }
    if (TesmarGameOpsWrapper* wrapper = TesmarGameOpsWrapper::Instance())
        wrapper->Init();
    startRoutine(launchRoutine());
}

engine::Routine TesmarSDKController::launchRoutine() {
    co_await engine::waitSeconds(kBannerDelaySeconds);
    // The wrapper may have gone during the wait, so it is looked up again instead of being kept
    // from onFirstFrame.
    TesmarGameOpsWrapper* wrapper =
        TesmarGameOpsWrapper::Exists() ? TesmarGameOpsWrapper::Instance() : nullptr;
    if (wrapper) {
        wrapper->RequestBanner();
        wrapper->ShowBanner();
    }
    co_await engine::waitSeconds(kFirstSessionDelaySeconds);
    if (TesmarGameOpsWrapper::Exists())
        track([](TrackingPort& t) { t.LogEventFirstSessionStarted(); });
}

}  // namespace huebook::Tesmar
