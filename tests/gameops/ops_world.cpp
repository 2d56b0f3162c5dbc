#include "ops_world.h"

#include <chrono>
#include <fstream>
#include <thread>

#include <unistd.h>

#include "engine/core/node.h"
#include "engine/core/text.h"
#include "engine/net/reachability.h"
#include "framework/runner.h"
#include "gameops/firebase_services.h"

namespace opstest {

namespace fs = std::filesystem;

// A prefix may match several methods: "LogBIAdClick" counts banner and interstitial clicks alike.
int CallLog::count(const std::string& prefix) const {
    int n = 0;
    for (const auto& call : calls)
        n += call.starts_with(prefix) ? 1 : 0;
    return n;
}

// Searches from the newest call backwards. Without a match it returns an empty string, so a check
// on the text fails rather than crashes.
std::string CallLog::last(const std::string& prefix) const {
    for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
        if (it->starts_with(prefix))
            return *it;
    }
    return {};
}

// Takes its passive behaviour from DummyAdManager and overrides the calls that are to be recorded.
// The log is held by reference and must outlive the manager; the description is kept whole so
// tests can inspect what the app passed in.
FakeAdManager::FakeAdManager(CallLog& log, const huebook::AdManagerDesc& d)
    : DummyAdManager(false, false, d.bannerAdUnitId, d.interstitialAdUnitId, false),
      desc(d),
      log_(log) {
    log_.calls.push_back("Created " + d.bannerAdUnitId + " " + d.interstitialAdUnitId);
}
void FakeAdManager::SetBannerPlacement(const std::string& placement) {
    log_.calls.push_back("SetBannerPlacement " + placement);
}
// Keeps the pointer so that a test can raise ad events itself. It is not owned.
void FakeAdManager::SetAdEventsListener(huebook::IAdEventsListener* l) {
    listener = l;
    log_.calls.push_back("SetAdEventsListener");
}
// The ids go into one line, separated by blanks; an empty list leaves just the method's name.
void FakeAdManager::SetTestDevices(const std::vector<std::string>& ids) {
    std::string line = "SetTestDevices";
    for (const auto& id : ids)
        line += " " + id;
    log_.calls.push_back(line);
}
// An empty id still takes its place, which leaves two blanks in a row before x. Expected texts
// have to match that.
void FakeAdManager::RefreshBannerConfigs(const std::string& id, int x, int y, bool adaptive) {
    log_.calls.push_back(engine::str("RefreshBannerConfigs ", id, " ", x, " ", y, " ", adaptive));
}
void FakeAdManager::RefreshInterstitialConfigs(const std::string& id) {
    log_.calls.push_back("RefreshInterstitialConfigs " + id);
}
void FakeAdManager::ShowMediationDebugger() {
    log_.calls.push_back("ShowMediationDebugger");
}
void FakeAdManager::CleanUp() {
    log_.calls.push_back("CleanUp");
}

// The fields are logged in the order of the parameters, here and in the methods below. Tests match
// these texts, so a changed order or separator breaks their expectations.
void FakeBusinessAnalytics::LogBIAdImpressionBanner(const std::string& p, const std::string& pl,
                                                    const std::string& u, const std::string& n,
                                                    float v) {
    log_.calls.push_back(
        engine::str("LogBIAdImpressionBanner ", p, " ", pl, " ", u, " ", n, " ", v));
}
// Unlike the banner line, this one has the number between n and the value.
void FakeBusinessAnalytics::LogBIAdImpressionInterstitial(const std::string& p,
                                                          const std::string& pl,
                                                          const std::string& u,
                                                          const std::string& n, int number,
                                                          float v) {
    log_.calls.push_back(engine::str("LogBIAdImpressionInterstitial ", p, " ", pl, " ", u, " ", n,
                                     " ", number, " ", v));
}
void FakeBusinessAnalytics::LogBIAdImpressionRewarded(const std::string& p, const std::string& pl,
                                                      const std::string& u, const std::string& n,
                                                      int number, float v) {
    log_.calls.push_back(
        engine::str("LogBIAdImpressionRewarded ", p, " ", pl, " ", u, " ", n, " ", number, " ", v));
}
void FakeBusinessAnalytics::LogBIAdClickBanner(const std::string& p, const std::string& pl,
                                               const std::string& u, const std::string& n) {
    log_.calls.push_back(engine::str("LogBIAdClickBanner ", p, " ", pl, " ", u, " ", n));
}
void FakeBusinessAnalytics::LogBIAdClickInterstitial(const std::string& p, const std::string& pl,
                                                     const std::string& u, const std::string& n,
                                                     int number) {
    log_.calls.push_back(
        engine::str("LogBIAdClickInterstitial ", p, " ", pl, " ", u, " ", n, " ", number));
}
// Value lines end with the amount, c and the precision, in that order.
void FakeBusinessAnalytics::LogBIAdValueBanner(const std::string& p, const std::string& pl,
                                               const std::string& u, const std::string& n, float v,
                                               const std::string& c, int precision) {
    log_.calls.push_back(engine::str("LogBIAdValueBanner ", p, " ", pl, " ", u, " ", n, " ", v, " ",
                                     c, " ", precision));
}
void FakeBusinessAnalytics::LogBIAdValueInterstitial(const std::string& p, const std::string& pl,
                                                     const std::string& u, const std::string& n,
                                                     int number, float v, const std::string& c,
                                                     int precision) {
    log_.calls.push_back(engine::str("LogBIAdValueInterstitial ", p, " ", pl, " ", u, " ", n, " ",
                                     number, " ", v, " ", c, " ", precision));
}
void FakeBusinessAnalytics::LogBIAdValueRewarded(const std::string& p, const std::string& pl,
                                                 const std::string& u, const std::string& n,
                                                 int number, float v, const std::string& c,
                                                 int precision) {
    log_.calls.push_back(engine::str("LogBIAdValueRewarded ", p, " ", pl, " ", u, " ", n, " ",
                                     number, " ", v, " ", c, " ", precision));
}
// The second field is the ad type, where the lines above have pl.
void FakeBusinessAnalytics::LogBIAdRequestFailed(const std::string& p, const std::string& type,
                                                 const std::string& u, const std::string& e) {
    log_.calls.push_back(engine::str("LogBIAdRequestFailed ", p, " ", type, " ", u, " ", e));
}

// Builds a full configuration in INI form. The ad unit ids start with "file-", which makes values
// read from this text easy to recognise in the log. The extra text comes last, so bare keys in it
// fall under [RemoteConfigs] unless it opens a section of its own, as in "[HouseAds]\nfill = 1".
std::string configText(const std::string& remoteUrl, bool fpsCounter, const std::string& extra) {
    return engine::str(
        "; test configuration\n"
        "[General]\nenable_fps_counter = ",
        fpsCounter ? "true" : "false",
        "\nfps_update_interval = 1\n"
        "[Analytics]\nfb_app_id = 1234\nduration_session_timeout = 1800\n"
        "[Adjust]\nandroid_app_token =\nevent_names =\nandroid_event_tokens =\n"
        "sandbox = true\nlog_level = 3\n"
        "[MAX]\nMAX_SDK_key =\nMAX_android_banner_ad_id = file-banner\n"
        "MAX_android_interstitial_ad_id = file-interstitial\n"
        "MAX_android_rewarded_ad_id = file-rewarded\n"
        "MAX_show_mediation_debugger = false\n"
        "[Ad]\nenable_padding_banner = false\nuse_adaptive_banner = true\n"
        "ios_hide_banner_ad_when_app_low_perf = false\ntest_devices =\n"
        "[RemoteConfigs]\nremote_configs_url = ",
        remoteUrl,
        "\nremote_configs_timeout = 0.5\nduration_cache_expired = 3600\n"
        "duration_retry_next_fetch = 60\nauto_run_first_fetch = true\n",
        extra);
}

OpsWorld::OpsWorld(const std::string& name)
    // One folder per process: ctest runs each case in a process of its own, side by side.
    : root(fs::temp_directory_path() / ("huebook-ops-" + name + "-" + std::to_string(::getpid()))) {
    // Process ids are reused, so a folder left by an earlier run may have the same name.
    fs::remove_all(root);
    fs::create_directories(root / "assets");
    fs::create_directories(root / "data");
    // The factory is global and captures this object, so it has to be set before an app is created
    // and cleared before the world is gone.
    huebook::TesmarApp::SetAdManagerFactory([this](const huebook::AdManagerDesc& desc) {
        auto fake = std::make_unique<FakeAdManager>(calls, desc);
        // Ownership passes to the caller with the return; ads is a plain pointer for the test to
        // look through.
        ads = fake.get();
        return fake;
    });
}

// The engine goes first, as it works in the folder that is deleted last. The factory, the
// dependency status and the forced offline state belong to the whole process, so they are put back
// for the next test in it.
OpsWorld::~OpsWorld() {
    stop();
    huebook::TesmarApp::SetAdManagerFactory({});
    huebook::FirebaseApp::setDesktopDependencyStatus(huebook::DependencyStatus::Available);
    engine::setForcedOffline(false);
    fs::remove_all(root);
}

// May be called again within one test. The old engine is stopped but the data folder stays, so a
// second start behaves like a restart of the app with its saved data.
void OpsWorld::start(const std::string& config) {
    stop();
    // The temporary stream is closed at the end of this statement, so the text is complete on disk
    // before the engine is created.
    std::ofstream(root / "assets" / "app_configs.txt") << config;
    engine = std::make_unique<engine::Engine>(
        engine::EngineDesc{.dataFolder = root / "data", .assetsFolder = root / "assets"});
    GameCore::Runner::InitRunner();
    web = std::make_unique<engine::WebClient>(*engine);
    // The scene must be registered before it can be loaded by name on the next line.
    engine->registerScene("main", [](engine::Node& scene) { scene.createChild("Menu"); });
    engine->loadSceneNow("main");
}

// Needs a prior start(), as the engine pointer is not checked. The node is marked to survive scene
// reloads, and the returned reference is valid until stop().
huebook::TesmarApp& OpsWorld::createApp() {
    engine::Node& node = engine->createNode("TesmarApp");
    node.keepAcrossReloads();
    return node.addComponent<huebook::TesmarApp>();
}

// Does nothing without an engine, so start(), the destructor and a test can each call it in any
// order.
void OpsWorld::stop() {
    if (!engine)
        return;
    // Shuts the engine down while the web client still exists.
    engine->shutdown();
    // The manager it pointed to belonged to the app that has just been shut down.
    ads = nullptr;
    // The client was built on the engine, so it has to go before it.
    web.reset();
    engine.reset();
}

// Waits in real time for work that other threads or the network must finish: up to 2000 steps with
// 5 ms of sleep after each, so at least 10 seconds before it gives up. The condition is tested
// before stepping, so one that already holds costs no step.
bool OpsWorld::stepUntil(const std::function<bool()>& condition) {
    for (int i = 0; i < 2000; ++i) {
        if (condition())
            return true;
        engine->step();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The last step may have met the condition after the loop's final test.
    return condition();
}

}  // namespace opstest
