// The bootstrap: start-up, the remote settings' apply step, the host calls,
// pause and quit, the frame-rate and date watches. The ad event forwarding is
// in tesmar_app_ad_events.cpp.
#include "gameops/tesmar_app.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/text.h"
#include "engine/platform/device_info.h"
#include "framework/runner.h"
#include "gameops/firebase_services.h"
#include "gameops/native_helper.h"

namespace huebook {

namespace {

// Passed as the first argument whenever this class raises one of its events.
constexpr const char* kTag = "TesmarApp";

// Splits at semicolons and drops empty items; spaces are kept. "a;;b" gives "a" and "b": the
// second turn finds end equal to at, both 2, and adds nothing.
std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> items;
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t end = text.find(';', at);
        if (end == std::string::npos)
            end = text.size();
        if (end > at)
            items.push_back(text.substr(at, end - at));
        // Steps over the separator. After the last item end is the text's size, so at becomes one
        // more than that and the loop ends; empty text takes one turn and yields an empty list.
        at = end + 1;
    }
    return items;
}

bool isLaterDate(const engine::CalendarDate& a, const engine::CalendarDate& b) {
    // Packs the date into one number whose order is the calendar's order: 1 March 2024 becomes
    // 20240301, which is greater than 20240229. Month and day stay below 100, so neither spills
    // into the next field.
    auto key = [](const engine::CalendarDate& d) { return (d.year * 100 + d.month) * 100 + d.day; };
    return key(a) > key(b);
}

}  // namespace

// --- Start-up ------------------------------------------------------------------

void TesmarApp::onCreate() {
    if (instance_) {
        engine::log::error("[TesmarApp] Tesmar instance is already created!");
        // A second instance stays alive but idle: setPaused, onAppQuit, onFrame and onDestroy all
        // return early on this flag, so it cannot disturb the first one's state.
        inert_ = true;
        return;
    }
    instance_ = this;
    PortSlot<AppDatePort>::set(this);
    // Must come before the Firebase check, whose callback uses the analytics and the remote
    // configs manager that Initialize creates.
    Initialize();
    FirebaseApp::CheckAndFixDependenciesAsync([this](DependencyStatus status) {
        // On this path isFirebaseReady_ is not set and the remote configs manager is not
        // initialized, so registeredRoutine and firstFetchRoutine go on waiting, frame by frame.
        if (status != DependencyStatus::Available) {
            engine::log::warning(
                "[TesmarApp] Firebase dependencies are not available; remote configs wait");
            return;
        }
        if (analytics_.firebase)
            analytics_.firebase->SetAnalyticsCollectionEnabled(true);
        engine::log::info("[TesmarApp] Firebase is ready!");
        // Set before the manager's Initialize, which may apply stored values at once and asks the
        // host whether Firebase is ready before it does.
        isFirebaseReady_ = true;
        fillDefaultRemoteConfigs();
        remoteConfigsManager_->Initialize(_defaultRemoteConfigs);
    });
}

// Builds the services in order of need: the configuration first, since the others read it, then
// the analytics, ads, remote configs, game service and feedback. Moving a step up may make it read
// settings that are not loaded yet or use a manager that does not exist.
void TesmarApp::Initialize() {
    // The starting day is recorded before any frame runs, so dateWatch reports only days later
    // than this one.
    latestDate_ = engine::calendarDate(engine().clock().localNow());
    _currentDay = latestDate_.day;

    if (auto text = engine().resources().loadText(kConfigResource)) {
        appConfigs_.LoadText(*text);
    } else {
        engine::log::error(engine::str("[TesmarApp] The resource \"", kConfigResource,
                                       "\" is missing; every setting takes its fallback"));
    }
    // Applied after the bundled text and before the first setting is read, so the services below
    // are built with the overridden values.
    appConfigs_.ApplyCredentialOverrides(engine().dataFolder());
    engine::log::info("[TesmarApp] App configs loaded");

    fbAppId_ = configString("fb_app_id", "Analytics");
    _enableFPSCounter = configBool("enable_fps_counter", "General", false);
    if (_enableFPSCounter) {
        _fpsUpdateInterval =
            static_cast<float>(configDouble("fps_update_interval", "General", 1.0));
        // Written as a negated comparison so that NaN is caught as well; a test for <= 0 would let
        // it through.
        if (!(_fpsUpdateInterval > 0.0f)) {
            engine::log::warning(
                "[TesmarApp] General/fps_update_interval must be positive; 1 s serves");
            _fpsUpdateInterval = 1.0f;
        }
        _refreshFPSTimeleft = _fpsUpdateInterval;
    }

    createAnalytics();
    // The views of the day that the ad events carry start from the analytics.
    SetAdBusinessAnalytics(analytics_.manager.get());

    // The ad manager receives this object as its host and a pointer to the engine's clock. It
    // calls startAdjust back once its SDK is initialized, which may be well after this method has
    // returned.
    AdManagerDesc ads{
        .sdkKey = configString("MAX_SDK_key", "MAX"),
        .onSdkInitialized = [this] { startAdjust(); },
        .paddingBanner = configBool("enable_padding_banner", "Ad", false),
        .adaptiveBanner = configBool("use_adaptive_banner", "Ad", false),
        .bannerAdUnitId = configString("MAX_android_banner_ad_id", "MAX"),
        .interstitialAdUnitId = configString("MAX_android_interstitial_ad_id", "MAX"),
        .host = this,
        .clock = &engine().clock(),
        .showMediationDebugger = configBool("MAX_show_mediation_debugger", "MAX", false),
    };
    configBool("ios_hide_banner_ad_when_app_low_perf", "Ad", false);
    // The factory is optional, so adManager_ can stay null for the whole run; each later use
    // checks it first.
    if (adManagerFactory_)
        adManager_ = adManagerFactory_(ads);
    adPlatform_ = "max";
    if (adManager_) {
        // The placement is the word "null" as text, not a null pointer.
        adManager_->SetBannerPlacement("null");
        adManager_->SetAdEventsListener(this);
        engine::log::info("[TesmarApp] Ad manager created");
        const std::vector<std::string> testDevices = splitList(configString("test_devices", "Ad"));
        // An empty list is not passed on, so the ad manager keeps the test devices it already has.
        if (!testDevices.empty())
            adManager_->SetTestDevices(testDevices);
    } else {
        engine::log::info("[TesmarApp] No ad network is built in yet; ads are not available");
        // Adjust starts once the ad network has; without one it starts now,
        // or the user-acquisition events would wait for the rest of the run.
        startAdjust();
    }

    RemoteConfigDesc remote{
        .address = configString("remote_configs_url", "RemoteConfigs"),
        .timeoutSeconds = configDouble("remote_configs_timeout", "RemoteConfigs", 20.0),
    };
    // Without a data folder the storage file is left at its default, and no path is formed from an
    // empty folder.
    if (!engine().dataFolder().empty())
        remote.storageFile = engine().dataFolder() / kRemoteConfigsFile;
    // Both durations are in seconds, as the fetch loop hands them to waitSeconds: by default an
    // hour after a success and a minute after a failure.
    remoteConfigsManager_ = std::make_unique<huebook::RemoteConfigsManager>(
        static_cast<int>(configLong("duration_cache_expired", "RemoteConfigs", 3600)),
        static_cast<int>(configLong("duration_retry_next_fetch", "RemoteConfigs", 60)), *this,
        std::make_unique<FirebaseRemoteConfig>(std::move(remote)));
    engine::log::info("[TesmarApp] Remote configs manager created");

    gameService_ = std::make_unique<huebook::TesmarGameService>(
        configString("firebase_project_id", "TGS"), configString("tgs_root_api", "TGS"),
        configString("tgs_api_users", "TGS"), configString("tgs_user_name", "TGS"),
        configString("tgs_password", "TGS"),
        static_cast<int>(configLong("max_retry_count", "TGS", 3)),
        static_cast<int>(configLong("time_to_next_register", "TGS", 86400)), *this);
    // The handlers are added before RegisterUser is called, so an answer that came within that
    // call would still be heard.
    gameService_->OnRegisterSuccessEvent.add([this](const std::string& userId) {
        registeredUserId_ = userId;
        startRoutine(registeredRoutine());
    });
    gameService_->OnRegisterFailedEvent.add(
        [this](huebook::TesmarGameService::ErrorCode, const std::string& message) {
            // onDestroy empties the analytics, so the manager is checked before the failure is
            // tracked.
            if (analytics_.manager)
                analytics_.manager->TrackEventWithParameters("TGS_RegisterUserFailed",
                                                             {{"error_message", message}}, false);
        });
    gameService_->OnRegisterIgnoreByCache.add([](const std::string&) {});
    gameService_->RegisterUser();
    // Registration is asked for again on each return from pause. setPaused raises this event only
    // on a change, so focus and pause callbacks that come together lead to one request.
    OnAppPaused.add([this](bool paused) {
        engine::log::info(engine::str("TesmarGameService On Application Paused Status: ",
                                      paused ? "True" : "False"));
        if (!paused && gameService_)
            gameService_->RegisterUser();
    });
    engine::log::info("[TesmarApp] Game service created");

    feedbackManager_ =
        std::make_unique<huebook::FeedbackManager>(configString("api_endpoint", "Feedback"), *this);
    engine::log::info("[TesmarApp] Feedback manager created");
}

// The analytics manager with the Adjust agent, then the Firebase agent, from
// the sections "Analytics" and "Adjust"; it starts the first remote fetch
// once it has reported the required user properties.
void TesmarApp::createAnalytics() {
    // The sandbox setting falls back to true, so a configuration without it reports as sandbox and
    // not as production. The other missing texts come through as empty strings without a log line.
    const AnalyticsSettings settings{
        .durationSessionTimeout =
            static_cast<int>(configLong("duration_session_timeout", "Analytics", 1800)),
        .measurement = {.endpoint = configString("measurement_endpoint", "Analytics"),
                        .measurementId = configString("measurement_id", "Analytics"),
                        .apiSecret = configString("measurement_api_secret", "Analytics")},
        .attribution = {.endpoint = configString("s2s_endpoint", "Adjust"),
                        .appToken = configString("android_app_token", "Adjust"),
                        .sandbox = configBool("sandbox", "Adjust", true)},
        .adjustEventNames = configString("event_names", "Adjust"),
        .adjustEventTokens = configString("android_event_tokens", "Adjust"),
    };
    analytics_ = huebook::createAnalytics(settings, *this, engine().dataFolder(),
                                          engine::deviceUniqueId(engine().preferences()));
    huebook::AnalyticsManager& manager = *analytics_.manager;
    // Works only because RequestIsLimitedAdTracking calls back before it returns: the lambda
    // writes to a local variable by reference. If the answer came later, the result would be false
    // and the reference would dangle.
    manager.isLimitAdTrackingEnabled = [] {
        bool limited = false;
        NativeHelper::RequestIsLimitedAdTracking([&limited](bool answer) { limited = answer; });
        return limited;
    };
    manager.OnRequiredUserPropertiesReported.add([this] {
        // The report runs again on later sessions; the first fetch starts once.
        if (firstFetchStarted_)
            return;
        firstFetchStarted_ = true;
        startRoutine(firstFetchRoutine());
    });
    // Started last, after the tracking question and the report handler are in place; a report made
    // during the start would otherwise find no listener and the first fetch would not begin.
    manager.Start();
    engine::log::info("[TesmarApp] Analytics manager created");
}

// Reached from the ad manager's SDK callback, or straight from Initialize when there is no ad
// manager. Both settings read here go only into the log line; the environment the agent works with
// was handed over in createAnalytics.
void TesmarApp::startAdjust() {
    const bool sandbox = configBool("sandbox", "Adjust", true);
    const auto logLevel = configLong("log_level", "Adjust", 0);
    // The attribution agent lives on this kept object and sends with the
    // token of Adjust/android_app_token; its attribution handler joins it.
    engine().createNode("Adjust").keepAcrossReloads();
    isAdjustReady_ = true;
    engine::log::info(engine::str("[TesmarApp] Adjust started in its ",
                                  sandbox ? "sandbox" : "production", " environment, log level ",
                                  logLevel));
}

void TesmarApp::AddDefaultRemoteConfig(const std::string& key, BoxedValue value) {
    // emplace leaves an existing entry untouched and reports false in second, whereas operator[]
    // with an assignment would replace it.
    if (!_defaultRemoteConfigs.emplace(key, std::move(value)).second)
        engine::log::error(engine::str("[TesmarApp] The remote default \"", key,
                                       "\" was added twice; the first stays"));
}

// Seeds the remote defaults from the bundled configuration. It must run before the remote
// manager's Initialize, which receives the filled map.
void TesmarApp::fillDefaultRemoteConfigs() {
    AddDefaultRemoteConfig("MAX_show_mediation_debugger",
                           configBool("MAX_show_mediation_debugger", "MAX", false));
    AddDefaultRemoteConfig("banner_ad_id", configString("MAX_android_banner_ad_id", "MAX"));
    AddDefaultRemoteConfig("interstitial_ad_id",
                           configString("MAX_android_interstitial_ad_id", "MAX"));
    AddDefaultRemoteConfig("padding_banner_x_value", std::int64_t{0});
    AddDefaultRemoteConfig("padding_banner_y_value", std::int64_t{0});
    AddDefaultRemoteConfig("use_adaptive_banner", configBool("use_adaptive_banner", "Ad", false));
    AddDefaultRemoteConfig("test_devices", std::string());
}

// The service id becomes the analytics' user id once Firebase is ready.
engine::Routine TesmarApp::registeredRoutine() {
    // Registration can succeed before Firebase is ready, so the id waits in registeredUserId_. It
    // is read only after the wait, so a newer registration in the meantime wins.
    while (!isFirebaseReady_)
        co_await engine::waitFrame();
    // The user id is set before the success event is tracked.
    if (analytics_.firebase)
        analytics_.firebase->SetUserId(registeredUserId_);
    if (analytics_.manager)
        analytics_.manager->TrackEvent("TGS_RegisterUserSuccess", false);
}

engine::Routine TesmarApp::firstFetchRoutine() {
    // The null test matters: createAnalytics runs earlier in Initialize than the creation of the
    // remote manager, so this routine may start before there is one.
    while (!remoteConfigsManager_ || !remoteConfigsManager_->IsInitialized())
        co_await engine::waitFrame();
    if (configBool("auto_run_first_fetch", "RemoteConfigs", true)) {
        engine::log::info("[TesmarApp] Start fetching Remote Configs!");
        remoteConfigsManager_->Run();
    } else {
        // With the automatic fetch switched off, no fetch starts here; a listener of this event
        // has to call Run on the remote manager.
        ShouldRunFirstFetchRemoteConfigs.invoke(kTag);
    }
}

// The remote manager calls this once its defaults are in. It pushes the current values into the ad
// manager, then tells the listeners.
void TesmarApp::ShouldApplyFetchedConfigs() {
    IRemoteConfigsManager* remote = remoteConfigsManager_.get();
    if (!remote)
        return;
    if (adManager_) {
        const std::vector<std::string> testDevices =
            splitList(remote->GetValue("test_devices")->StringValue());
        if (!testDevices.empty())
            adManager_->SetTestDevices(testDevices);
        std::string banner = remote->GetValue("MAX_banner_ad_id")->StringValue();
        // An empty remote id falls back to the bundled one, so the banner is not refreshed with an
        // empty id while the app's own configuration holds one.
        if (banner.empty())
            banner = configString("MAX_android_banner_ad_id", "MAX");
        int paddingX = 0, paddingY = 0;
        // The local switch decides whether remote padding counts at all. When it is off the banner
        // gets 0 and 0, whatever the server sent.
        if (configBool("enable_padding_banner", "Ad", false)) {
            paddingX = static_cast<int>(remote->GetValue("padding_banner_x_value")->LongValue());
            paddingY = static_cast<int>(remote->GetValue("padding_banner_y_value")->LongValue());
        }
        adManager_->RefreshBannerConfigs(banner, paddingX, paddingY,
                                         remote->GetValue("use_adaptive_banner")->BooleanValue());
        std::string interstitial = remote->GetValue("MAX_interstitial_ad_id")->StringValue();
        if (interstitial.empty())
            interstitial = configString("MAX_android_interstitial_ad_id", "MAX");
        adManager_->RefreshInterstitialConfigs(interstitial);
        if (remote->GetValue("MAX_show_mediation_debugger")->BooleanValue())
            adManager_->ShowMediationDebugger();
    }
    // Raised with or without an ad manager, since the listeners may depend on other remote values.
    OnRemoteConfigsUpdated.invoke(kTag);
}

// --- Configuration readings ------------------------------------------------------

bool TesmarApp::configBool(const char* key, const char* section, bool fallback) const {
    // The condition tests whether a value was read, not whether it is true: a configured false is
    // returned as false and does not fall through to the fallback.
    if (auto value = appConfigs_.GetValue(key, section).BooleanValue())
        return *value;
    engine::log::error(engine::str("[TesmarApp] app_configs ", section, "/", key,
                                   " is missing or not true or false; ",
                                   fallback ? "true" : "false", " serves"));
    return fallback;
}

std::int64_t TesmarApp::configLong(const char* key, const char* section,
                                   std::int64_t fallback) const {
    // A configured 0 counts as a value and is returned; only a missing or unreadable entry takes
    // the fallback.
    if (auto value = appConfigs_.GetValue(key, section).LongValue())
        return *value;
    engine::log::error(engine::str("[TesmarApp] app_configs ", section, "/", key,
                                   " is missing or not an integer; ", fallback, " serves"));
    return fallback;
}

double TesmarApp::configDouble(const char* key, const char* section, double fallback) const {
    // No range is checked here. A caller that needs one checks it itself, as Initialize does for
    // the frame-rate interval.
    if (auto value = appConfigs_.GetValue(key, section).DoubleValue())
        return *value;
    engine::log::error(engine::str("[TesmarApp] app_configs ", section, "/", key,
                                   " is missing or not a number; ", fallback, " serves"));
    return fallback;
}

std::string TesmarApp::configString(const char* key, const char* section) const {
    // Unlike the other readings this one logs nothing, and the caller cannot tell a missing entry
    // from an empty one.
    return appConfigs_.GetValue(key, section).StringValue().value_or(std::string());
}

// --- Host calls ------------------------------------------------------------------

void TesmarApp::RunOnMainThread(GameCore::Action action) {
    GameCore::Runner::CallOnMainThread(std::move(action));
}

engine::RoutineHandle TesmarApp::StartRoutine(engine::Routine routine) {
    const engine::RoutineHandle handle = startRoutine(std::move(routine));
    // A routine may run to its end inside startRoutine. The caller then gets an empty handle and
    // does not keep one for work that is already over.
    return engine().routines().isRunning(handle) ? handle : engine::RoutineHandle{};
}

void TesmarApp::StopRoutine(engine::RoutineHandle handle) {
    stopRoutine(handle);
}

bool TesmarApp::ShouldMuteVideoAd() const {
    // Without a delegate the answer is false, so video ads keep their sound.
    return FullscreenAdDelegate && FullscreenAdDelegate->ShouldMuteVideoAd();
}

void TesmarApp::SetAppInputActive(bool active) {
    if (FullscreenAdDelegate)
        FullscreenAdDelegate->FullscreenAdSetAppInputActive(active);
}

void TesmarApp::onMainThread(std::function<void(TesmarApp&)> work) {
    TesmarApp* self = this;
    // The work is moved into the action because it runs after this call has returned. self is
    // compared with the live instance before it is dereferenced, so queued work is dropped once
    // this object is no longer the instance.
    RunOnMainThread(GameCore::Action([self, work = std::move(work)] {
        // The bootstrap may be gone by the runner's turn; then nobody listens.
        if (TesmarApp::Instance() == self)
            work(*self);
    }));
}

// --- Life-cycle ------------------------------------------------------------------

void TesmarApp::setPaused(bool paused) {
    if (inert_ || paused == isAppPaused_)
        return;
    // On return from pause the date is checked first, so listeners hear of a new day before they
    // hear that the app is active again.
    if (!paused)
        dateWatch();
    OnAppPaused.invoke(kTag, paused);
    // Set after the event, so during it the field still holds the previous state.
    isAppPaused_ = paused;
}

void TesmarApp::onAppQuit() {
    if (!inert_)
        OnAppQuit.invoke(kTag);
}

void TesmarApp::onDestroy() {
    // An idle duplicate must not go further: the steps below would clear the shared analytics
    // pointer and the instance that belong to the first one.
    if (inert_ || instance_ != this)
        return;
    // Takes back the raw pointer lent in Initialize before the analytics below are freed.
    SetAdBusinessAnalytics(nullptr);
    // Its routines run on this host: it goes while the host can still stop them.
    gameService_.reset();
    // The manager and its agents stop their routines on this host first.
    analytics_ = {};
    // Ends the routines still running on this host, such as a wait for Firebase or the remote
    // fetch loop, which would otherwise go on using members of this object.
    stopAllRoutines();
    if (adManager_)
        adManager_->CleanUp();
    PortSlot<AppDatePort>::clear(this);
    instance_ = nullptr;
}

void TesmarApp::onFrame() {
    if (inert_)
        return;
    if (_enableFPSCounter)
        fpsWatch();
    dateWatch();
}

// Averages the rate of each frame over an interval instead of dividing frames by time. Frames of
// 0.01 and 0.03 seconds give (100 + 33.3) / 2, so 66, while two frames in 0.04 seconds would give
// 50. Short frames therefore weigh more.
void TesmarApp::fpsWatch() {
    const float delta = engine().clock().deltaTime();
    // A frame without elapsed time is skipped, since its rate would divide by zero. It does not
    // count towards the average either.
    if (delta <= 0.0f)
        return;
    _refreshFPSTimeleft -= delta;
    _fpsAccumulate += 1.0 / delta;
    _totalFrames += 1;
    // The slack lets N frames of 1/N seconds close a one-second interval
    // although their float sum falls a hair short of it.
    if (_refreshFPSTimeleft > 1e-4f)
        return;
    // A hair of slack, so a steady 48 frames whose float deltas round the
    // rate to 47.99999 still counts as 48.
    averageFPS_ = static_cast<int>(std::floor(_fpsAccumulate / _totalFrames + 1e-3));
    // The two branches fire only when the rate crosses the limit. While it stays on one side the
    // flag already matches and the listeners hear nothing; a rate equal to the limit counts as
    // normal.
    if (averageFPS_ >= kLowPerformanceFrameRate && _appInLowPerformance) {
        engine::log::warning("[TesmarApp] App back to normal performance!");
        _appInLowPerformance = false;
        OnAppPerfChanged.invoke(kTag, false);
    } else if (averageFPS_ < kLowPerformanceFrameRate && !_appInLowPerformance) {
        engine::log::warning("[TesmarApp] App is running in low performance!");
        // Set before the event, so the flag already holds the new state while the listeners run.
        _appInLowPerformance = true;
        OnAppPerfChanged.invoke(kTag, true);
    }
    _fpsAccumulate = 0.0;
    _totalFrames = 0;
    // The next interval starts at full length. Time by which the last frame overran the old one is
    // dropped, not carried over.
    _refreshFPSTimeleft = _fpsUpdateInterval;
}

void TesmarApp::dateWatch() {
    const engine::CalendarDate today = engine::calendarDate(engine().clock().localNow());
    // Only a later date counts. If the clock is set back from 10 May to 8 May nothing is raised,
    // and the next event comes on 11 May.
    if (!isLaterDate(today, latestDate_))
        return;
    // The stored date moves first, so a listener that leads back into this method does not raise
    // the same change again. The ad numbers are refreshed after the listeners have run.
    latestDate_ = today;
    _currentDay = today.day;
    OnDateChanged.invoke(kTag);
    refreshAdNumbers();
}

}  // namespace huebook
