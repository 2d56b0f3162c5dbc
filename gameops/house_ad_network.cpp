// The house ad network. Sections: settings, loads and shows, the stage's
// views, the stage's frame.
#include "gameops/house_ad_network.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/text.h"
#include "engine/platform/device_info.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pressable.h"
#include "engine/ui/sprite_graphic.h"
#include "engine/ui/text_graphic.h"
#include "engine/ui/ui_layouts.h"
#include "engine/ui/ui_rect.h"
#include "game/game_manager.h"
#include "game/game_ports.h"
#include "gameops/app_configs.h"
#include "gameops/max_ad_manager.h"
#include "screens/popup_layout.h"
#include "screens/ui_art.h"
#include "screens/ui_theme.h"

namespace huebook {

namespace {

using engine::Node;
using engine::ui::UiRect;

constexpr const char* kTag = "[HouseAdNetwork] ";
// Above every popup (they draw at 100 and up).
constexpr int kBannerSortOrder = 900;
// Higher than the banner's order, so a fullscreen ad covers the banner as well.
constexpr int kFullscreenSortOrder = 1000;
// The standard banner is 50 density-independent pixels high, the adaptive
// one scales with the width as a phone's does.
constexpr float kAdaptiveBannerRatio = 50.0f / 320.0f;
// The ratio is 0.15625, which gives 50 at a width of 320 and 90 at 576; narrower and wider banners
// are held at these two limits.
constexpr float kMinAdaptiveBannerHeight = 50.0f;
constexpr float kMaxAdaptiveBannerHeight = 90.0f;

double clamped(const char* name, double value, double low, double high) {
    // Written as a negated range test so that NaN, for which both comparisons are false, is caught
    // too. NaN becomes the low bound; 1.5 in a range of 0 to 1 becomes 1, with a warning.
    if (!(value >= low && value <= high)) {
        const double fixed = std::isnan(value) ? low : std::clamp(value, low, high);
        engine::log::warning(
            engine::str(kTag, name, " ", value, " is out of range; ", fixed, " serves"));
        return fixed;
    }
    return value;
}

UiRect& stretched(Node& node) {
    auto& rect = node.addComponent<UiRect>();
    rect.stretchOverParent();
    return rect;
}

engine::ui::TextGraphic& text(Node& node, float size, engine::gfx::Rgba8 colour, bool bold) {
    auto& graphic = node.addComponent<engine::ui::TextGraphic>(
        "", engine::ui::TextStyle{.typeface = std::string(bold ? engine::ui::kBoldTypefacePath
                                                               : engine::ui::kRegularTypefacePath),
                                  .size = size,
                                  .align = engine::ui::TextAlign::MiddleCentre,
                                  .wrap = engine::ui::TextWrap::Words});
    graphic.setColor(colour);
    // Labels let pointers through; otherwise a label would take the tap meant for the panel behind
    // it.
    graphic.setRaycastTarget(false);
    return graphic;
}

}  // namespace

// Holds the chances between 0 and 1 and a rewarded ad at one second or more. The network's
// constructor applies this again, so settings that did not come from the configuration are held to
// the same ranges; values already in range pass without a second warning.
HouseAdSettings sanitizedHouseAdSettings(HouseAdSettings s) {
    s.fill = clamped("fill", s.fill, 0.0, 1.0);
    s.failureRate = clamped("failure_rate", s.failureRate, 0.0, 1.0);
    s.loadDelaySeconds = clamped("load_delay", s.loadDelaySeconds, 0.0, 3600.0);
    s.interstitialCloseSeconds = clamped("close_delay", s.interstitialCloseSeconds, 0.0, 30.0);
    s.rewardedSeconds = clamped("rewarded_seconds", s.rewardedSeconds, 1.0, 120.0);
    return s;
}

HouseAdSettings houseAdSettings(const AppConfigs& configs) {
    HouseAdSettings s;
    // A key that cannot be read leaves the struct's own default in place, so one bad entry does
    // not affect the others.
    auto read = [&](const char* key, double& into) {
        const ConfigValue value = configs.GetValue(key, "HouseAds");
        if (auto number = value.DoubleValue()) {
            into = *number;
            return;
        }
        engine::log::warning(engine::str(kTag, "app_configs HouseAds/", key,
                                         " is missing or not a number; ", into, " serves"));
    };
    read("fill", s.fill);
    read("load_delay", s.loadDelaySeconds);
    read("failure_rate", s.failureRate);
    read("close_delay", s.interstitialCloseSeconds);
    read("rewarded_seconds", s.rewardedSeconds);
    return sanitizedHouseAdSettings(s);
}

// The manager takes ownership of the network, which keeps a reference to the engine, so the engine
// must outlive the returned manager.
std::unique_ptr<IAdManager> makeHouseAdManager(engine::Engine& engine,
                                               const HouseAdSettings& settings,
                                               const AdManagerDesc& desc) {
    return std::make_unique<MAXAdManager>(desc, std::make_unique<HouseAdNetwork>(engine, settings));
}

// --- Loads and shows ---------------------------------------------------------------

HouseAdNetwork::HouseAdNetwork(engine::Engine& engine, const HouseAdSettings& settings)
    : engine_(engine), settings_(sanitizedHouseAdSettings(settings)), random_(settings.seed) {}

HouseAdNetwork::~HouseAdNetwork() {
    // The event receiver goes first, so nothing is reported during teardown. The stage's link is
    // then cut before its node is destroyed, because onDestroy and onFrame follow network when it
    // is set and must not reach an object that is ending.
    CleanUp();
    if (HouseAdStage* s = stage_.get()) {
        s->network = nullptr;
        s->node().destroy();
    }
}

// Creates the stage on first need, and again if the earlier one was destroyed. Delayed answers are
// given from the stage's onFrame, so a method that queues one must make sure that a stage exists.
HouseAdStage* HouseAdNetwork::stage() {
    if (!stage_) {
        Node& root = engine_.createNode(house_ad_names::kRoot);
        root.keepAcrossReloads();
        stage_ = &root.addComponent<HouseAdStage>();
        stage_->network = this;
    }
    return stage_.get();
}

void HouseAdNetwork::Initialize(const std::string&, IAdNetworkEvents& events) {
    events_ = &events;
    // Answers on the stage's first frame, as a phone's network does later.
    initializePending_ = true;
    stage();
}

// Drops queued loads without an answer. Ads already loaded stay in ready_, and the stage keeps
// running but reports nothing while events_ is null.
void HouseAdNetwork::CleanUp() {
    events_ = nullptr;
    pending_.clear();
}

void HouseAdNetwork::ShowMediationDebugger() {
    engine::log::info(engine::str(kTag, "No debugger screen: the house network has one ad source, ",
                                  ready_.size(), " ads ready"));
}

bool HouseAdNetwork::isShowing() const {
    const HouseAdStage* s = stage_.get();
    return s && s->isShowing();
}

void HouseAdNetwork::load(const std::string& adUnitId, bool rewarded) {
    // The unit counts as not ready while the new load is pending, so an older ad cannot be shown
    // in between.
    ready_.erase(adUnitId);
    // Due on the engine's clock: asked for at 10.0 with a delay of 1.5, it is answered on the
    // first stage frame at 11.5 or later. Repeated loads of one unit are queued separately.
    pending_.push_back({adUnitId, rewarded, engine_.clock().time() + settings_.loadDelaySeconds});
    stage();
}

void HouseAdNetwork::answer(const PendingLoad& pending) {
    if (!events_)
        return;
    // Rolls run from 0 up to but not including 1, so a rate of 0 never hits and a rate of 1 always
    // does. The second roll is made only when the load did not fail: with a failure rate of 0.2
    // and a fill of 0.5, 20 percent fail, 40 percent load and 40 percent have no fill.
    std::uniform_real_distribution<double> roll(0.0, 1.0);
    const bool failed = roll(random_) < settings_.failureRate;
    const bool filled = !failed && roll(random_) < settings_.fill;
    if (!failed && filled) {
        // Marked ready before the event, so the receiver can already show the ad from inside its
        // handler.
        ready_.insert(pending.adUnitId);
        const AdNetworkInfo info{kHouseAdNetworkName, 0.0};
        if (pending.rewarded)
            events_->OnRewardedLoaded(pending.adUnitId, info);
        else
            events_->OnInterstitialLoaded(pending.adUnitId, info);
        return;
    }
    const std::string message = failed ? "network error" : "no fill";
    if (pending.rewarded)
        events_->OnRewardedLoadFailed(pending.adUnitId, message);
    else
        events_->OnInterstitialLoadFailed(pending.adUnitId, message);
}

// One set serves both kinds of ad, so interstitial and rewarded units need different ids to be
// told apart.
bool HouseAdNetwork::IsInterstitialReady(const std::string& adUnitId) {
    return ready_.contains(adUnitId);
}

bool HouseAdNetwork::IsRewardedReady(const std::string& adUnitId) {
    return ready_.contains(adUnitId);
}

void HouseAdNetwork::show(const std::string& adUnitId, bool rewarded) {
    const AdNetworkInfo info{kHouseAdNetworkName, 0.0};
    HouseAdStage* s = stage();
    // Refused when the unit has no ad ready or another ad is on screen. In the second case a ready
    // ad is kept, since it is used up only further down.
    if (!ready_.contains(adUnitId) || s->isShowing()) {
        if (events_ && rewarded)
            events_->OnRewardedDisplayFailed(adUnitId, info);
        else if (events_)
            events_->OnInterstitialDisplayFailed(adUnitId, info);
        return;
    }
    // One load pays for one show. The stage opens before the displayed event is sent, so isShowing
    // already answers true inside the handler.
    ready_.erase(adUnitId);
    s->showFullscreen(adUnitId, rewarded);
    if (events_ && rewarded)
        events_->OnRewardedDisplayed(adUnitId, info);
    else if (events_)
        events_->OnInterstitialDisplayed(adUnitId, info);
}

void HouseAdNetwork::CreateBanner(const std::string&, const BannerPlacement& placement) {
    // Forgets the previous fill, so placeBanner hides the banner until the new answer arrives.
    bannerFilled_ = false;
    stage()->placeBanner(placement);
    // Answered on the next frame, with the same fill and failure rate as the other ads.
    bannerLoadPending_ = true;
}

// Makes the same two rolls as answer. The view is updated before the receiver is told, and also
// when there is no receiver.
void HouseAdNetwork::answerBanner() {
    std::uniform_real_distribution<double> roll(0.0, 1.0);
    const bool failed = roll(random_) < settings_.failureRate;
    bannerFilled_ = !failed && roll(random_) < settings_.fill;
    if (HouseAdStage* s = stage_.get())
        s->refreshBanner();
    if (!events_)
        return;
    if (bannerFilled_)
        events_->OnBannerLoaded({kHouseAdNetworkName, 0.0});
    else
        events_->OnBannerLoadFailed(failed ? "network error" : "no fill");
}

// Records only that the banner is wanted; it appears once an answer has filled it, so this may
// come before or after the load finishes.
void HouseAdNetwork::ShowBanner(const std::string&) {
    stage()->setBannerVisible(true);
}

void HouseAdNetwork::HideBanner(const std::string&) {
    stage()->setBannerVisible(false);
}

// Withdraws a queued answer, so the next frame does not report a load for a banner that is gone.
// The wish to see it is not reset: if ShowBanner was called last, a banner created later appears
// as soon as it is filled.
void HouseAdNetwork::DestroyBanner(const std::string&) {
    bannerLoadPending_ = false;
    bannerFilled_ = false;
    stage()->destroyBanner();
}

float HouseAdNetwork::AdaptiveBannerHeight(float widthDp) {
    // A negative width stands for the full screen width. 1080 pixels at density 3 make 360, and
    // 360 times 0.15625 is 56.25, which rounds to 56; a width of 800 would give 125 and is held at
    // 90.
    if (widthDp < 0.0f) {
        const engine::DeviceProfile& device = engine::deviceInfo().profile;
        widthDp = static_cast<float>(device.screen.width) / device.density();
    }
    return std::round(std::clamp(widthDp * kAdaptiveBannerRatio, kMinAdaptiveBannerHeight,
                                 kMaxAdaptiveBannerHeight));
}

// --- The stage's views -----------------------------------------------------------------

std::string HouseAdStage::headline() const {
    if (GameManager::Exists()) {
        const auto& categories = GameManager::Instance()->JsonCategories();
        std::vector<const JsonCategoryData*> named;
        for (const JsonCategoryData& category : categories) {
            if (!category.displayName.empty() && !category.levels.empty())
                named.push_back(&category);
        }
        // The remainder goes through the eligible categories in turn: with three of them, a
        // creative_ of 3 picks the first again. The test for an empty list also prevents a
        // remainder by zero.
        if (!named.empty()) {
            const JsonCategoryData& pick =
                *named[static_cast<std::size_t>(creative_) % named.size()];
            return engine::str(pick.displayName, ": ", pick.levels.size(),
                               " pictures to colour in Huebook");
        }
    }
    return "Hundreds of pictures to colour in Huebook";
}

void HouseAdStage::buildBanner() {
    if (bannerRoot_)
        return;
    bannerRoot_ = &node().createChild("BannerLayer");
    bannerRoot_->addComponent<engine::ui::Canvas>(
        engine::ui::CanvasDesc{.sortOrder = kBannerSortOrder});
    stretched(*bannerRoot_);
    banner_ = &bannerRoot_->createChild(house_ad_names::kBanner);
    auto& rect = banner_->addComponent<UiRect>();
    rect.setAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    rect.setPivot({0.5f, 0.0f});
    // A banner takes the taps on it, as a phone's does.
    banner_->addComponent<engine::ui::SpriteGraphic>().setColor(theme::kAccent);
    Node& label = banner_->createChild("Text");
    stretched(label);
    bannerText_ = &text(label, theme::kTextCaption, theme::kOnAccent, true);
}

void HouseAdStage::placeBanner(const BannerPlacement& placement) {
    buildBanner();
    auto* canvas = bannerRoot_->getComponent<engine::ui::Canvas>();
    // Pixels per canvas unit, with 1 as the fallback so that the divisions below have a usable
    // divisor.
    const float scale = canvas && canvas->scaleFactor() > 0.0f ? canvas->scaleFactor() : 1.0f;
    const engine::DeviceProfile& device = engine::deviceInfo().profile;
    const float d = device.density();
    // The -1 makes the height follow the full screen width; a banner placed by coordinates uses
    // its own width. Without a network the standard height serves.
    const float heightDp =
        placement.adaptive && network
            ? network->AdaptiveBannerHeight(placement.bottomCentre ? -1.0f : placement.width)
            : static_cast<float>(defaultHeightDp());
    auto& rect = *banner_->getComponent<UiRect>();
    // From density-independent pixels to screen pixels to canvas units: 50 at density 3 is 150
    // pixels, or 100 units at a scale of 1.5.
    const float height = heightDp * d / scale;
    // Both branches set anchors and pivot because the same rect may have been placed the other way
    // before. With anchors at both sides, a width delta of 0 means full width, and the bottom
    // inset lifts the banner into the safe area.
    if (placement.bottomCentre) {
        rect.setAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
        rect.setPivot({0.5f, 0.0f});
        rect.setSizeDelta({0.0f, height});
        rect.setAnchoredPosition({0.0f, static_cast<float>(device.safeArea.y) / scale});
    } else {
        // Top-left corner in density-independent pixels from the top of the usable area.
        const float usable = static_cast<float>(device.screen.height - device.safeArea.y);
        const float top = placement.y * d;
        rect.setAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
        rect.setPivot({0.0f, 0.0f});
        const float width =
            placement.width > 0.0f ? placement.width * d : static_cast<float>(device.screen.width);
        rect.setSizeDelta({width / scale, height});
        rect.setAnchoredPosition(
            {placement.x * d / scale,
             (usable - top) / scale - height + static_cast<float>(device.safeArea.y) / scale});
    }
    bannerText_->setText(headline());
    // Shared with the fullscreen ads, so each placement or show moves the headline on by one
    // category.
    ++creative_;
    refreshBanner();
}

int HouseAdStage::defaultHeightDp() const {
    const engine::DeviceProfile& device = engine::deviceInfo().profile;
    return defaultBannerHeight(device.screen.width, device.screen.height, device.density(),
                               device.dpi);
}

void HouseAdStage::setBannerVisible(bool visible) {
    bannerWanted_ = visible;
    refreshBanner();
}

void HouseAdStage::refreshBanner() {
    // Hidden unless wanted, filled and still linked to a network, so code that changes one of
    // these must call this again for it to show.
    if (bannerRoot_)
        bannerRoot_->setActive(bannerWanted_ && network && network->bannerFilled_);
}

// Hides the layer but keeps its nodes; buildBanner finds them and the next placement reuses them.
void HouseAdStage::destroyBanner() {
    if (bannerRoot_)
        bannerRoot_->setActive(false);
}

// Builds the nodes once and leaves them inactive. showFullscreen fills in the texts that differ
// between ads, and refreshFullscreen switches the parts that depend on time. The stored pointers
// stay usable because the nodes are kept between ads.
void HouseAdStage::buildFullscreen() {
    if (fullscreen_)
        return;
    fullscreen_ = &node().createChild(house_ad_names::kFullscreen);
    fullscreen_->addComponent<engine::ui::Canvas>(
        engine::ui::CanvasDesc{.sortOrder = kFullscreenSortOrder});
    stretched(*fullscreen_);
    // The backdrop takes every pointer: nothing under the ad is touched.
    fullscreen_->addComponent<engine::ui::SpriteGraphic>().setColor(theme::kPaper);

    const engine::DeviceProfile& device = engine::deviceInfo().profile;
    auto* canvas = fullscreen_->getComponent<engine::ui::Canvas>();
    const float scale = canvas && canvas->scaleFactor() > 0.0f ? canvas->scaleFactor() : 1.0f;
    // The safe area is measured from the bottom edge: with a screen height of 2400, a start of 60
    // and a safe height of 2220, 120 pixels remain at the top, or 80 units at a scale of 1.5.
    const float topInset =
        static_cast<float>(device.screen.height - device.safeArea.y - device.safeArea.height) /
        scale;
    const float bottomInset = static_cast<float>(device.safeArea.y) / scale;

    Node& safe = fullscreen_->createChild("Safe");
    stretched(safe).setOffsets({0.0f, bottomInset}, {0.0f, -topInset});

    Node& card = safe.createChild("Card");
    auto& cardRect = card.addComponent<UiRect>();
    cardRect.setSizeDelta({theme::kPopupWidth, 1100.0f});
    card.addComponent<engine::ui::SpriteGraphic>(
            art::card(), engine::ui::SpriteStyle{.draw = engine::ui::SpriteDraw::Sliced})
        .setColor(theme::kSurface);

    Node& sponsor = card.createChild("Sponsor");
    auto& sponsorRect = sponsor.addComponent<UiRect>();
    sponsorRect.setAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    sponsorRect.setPivot({0.5f, 1.0f});
    sponsorRect.setSizeDelta({0.0f, 90.0f});
    sponsorRect.setAnchoredPosition({0.0f, -theme::kPadding});
    text(sponsor, theme::kTextCaption, theme::kMuted, false).setText("Ad · Huebook");

    Node& art = card.createChild("Art");
    auto& artRect = art.addComponent<UiRect>();
    artRect.setSizeDelta({360.0f, 360.0f});
    artRect.setAnchoredPosition({0.0f, 170.0f});
    art.addComponent<engine::ui::SpriteGraphic>(art::disc()).setColor(theme::kAccentSoft);
    Node& crown = art.createChild("Crown");
    crown.addComponent<UiRect>().setSizeDelta({200.0f, 200.0f});
    crown.addComponent<engine::ui::SpriteGraphic>(art::crown()).setColor(theme::kGold);

    Node& title = card.createChild("Title");
    auto& titleRect = title.addComponent<UiRect>();
    titleRect.setSizeDelta({theme::kPopupWidth - 2.0f * theme::kMargin, 180.0f});
    titleRect.setAnchoredPosition({0.0f, -120.0f});
    title_ = &text(title, theme::kTextTitle, theme::kInk, true);

    Node& detail = card.createChild("Detail");
    auto& detailRect = detail.addComponent<UiRect>();
    detailRect.setSizeDelta({theme::kPopupWidth - 2.0f * theme::kMargin, 120.0f});
    detailRect.setAnchoredPosition({0.0f, -260.0f});
    detail_ = &text(detail, theme::kTextBody, theme::kMuted, false);

    Node& actionRow = card.createChild("ActionRow");
    auto& rowRect = actionRow.addComponent<UiRect>();
    rowRect.setAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    rowRect.setPivot({0.5f, 0.0f});
    rowRect.setSizeDelta({theme::kPopupWidth / 2.0f, theme::kButtonHeight});
    rowRect.setAnchoredPosition({0.0f, theme::kMargin});
    action_ =
        &addPopupButton(actionRow, "Play now", PopupButtonStyle::Primary, house_ad_names::kAction);
    action_->node().getComponent<UiRect>()->stretchOverParent();

    Node& countdown = safe.createChild(house_ad_names::kCountdown);
    auto& countdownRect = countdown.addComponent<UiRect>();
    countdownRect.setAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    countdownRect.setPivot({0.5f, 1.0f});
    // Leaves a margin and a button's width free on both sides, so the countdown stays centred
    // without reaching under the close button.
    countdownRect.setSizeDelta({-2.0f * (theme::kMargin + theme::kIconButton), theme::kIconButton});
    countdownRect.setAnchoredPosition({0.0f, -theme::kMargin});
    countdown_ = &text(countdown, theme::kTextBody, theme::kInk, true);

    Node& close = safe.createChild(house_ad_names::kClose);
    auto& closeRect = close.addComponent<UiRect>();
    closeRect.setAnchors({1.0f, 1.0f}, {1.0f, 1.0f});
    closeRect.setPivot({1.0f, 1.0f});
    closeRect.setSizeDelta({theme::kIconButton, theme::kIconButton});
    closeRect.setAnchoredPosition({-theme::kMargin, -theme::kMargin});
    close.addComponent<engine::ui::SpriteGraphic>(art::disc()).setColor(theme::kSurfaceMuted);
    close_ = &close.addComponent<engine::ui::PushButton>();
    Node& cross = close.createChild("Cross");
    cross.addComponent<UiRect>().setSizeDelta({56.0f, 56.0f});
    auto& crossArt = cross.addComponent<engine::ui::SpriteGraphic>(art::cross());
    crossArt.setColor(theme::kInk);
    crossArt.setRaycastTarget(false);

    // The handlers hold a reference that can be checked instead of a bare this, so a click after
    // the stage is gone does nothing.
    engine::Ref<HouseAdStage> self(this);
    close_->onClick.add([self] {
        if (HouseAdStage* stage = self.get())
            stage->closeFullscreen();
    });
    action_->onClick.add([self] {
        if (HouseAdStage* stage = self.get())
            stage->actionTapped();
    });
    fullscreen_->setActive(false);
}

void HouseAdStage::showFullscreen(const std::string& adUnitId, bool rewarded) {
    buildFullscreen();
    adUnitId_ = adUnitId;
    rewarded_ = rewarded;
    // These still hold the previous ad's state: a leftover earned_ would suppress the next reward,
    // and a leftover watched_ could let an interstitial close at once.
    earned_ = false;
    watched_ = 0.0;
    showing_ = true;
    title_->setText(headline());
    detail_->setText(rewarded ? "Watch to the end for your reward"
                              : "New pictures every day, free to colour");
    ++creative_;
    fullscreen_->setActive(true);
    refreshFullscreen();
    engine::log::info(
        engine::str(kTag, rewarded ? "Rewarded" : "Interstitial", " ad ", adUnitId, " shows"));
}

void HouseAdStage::refreshFullscreen() {
    if (!showing_)
        return;
    // Relies on its callers for a network: showFullscreen is called by the network itself, and
    // onFrame returns early without one.
    const HouseAdSettings& s = network->settings();
    if (rewarded_) {
        // The close button shows from the start: closing early forgoes the reward.
        close_->node().setActive(true);
        // Rounded up so that the count reaches 0 only at the end: 5 seconds with 3.2 watched
        // leaves 1.8 and reads 2. The lower limit of 0 matters when the ad stays open past its
        // end.
        const int left = static_cast<int>(std::ceil(std::max(0.0, s.rewardedSeconds - watched_)));
        countdown_->setText(earned_ ? std::string("Reward earned!")
                                    : engine::str("Reward in ", left, " s"));
        if (earned_)
            detail_->setText("Thanks for watching: close the ad to go on");
        action_->node().parent()->setActive(false);
        return;
    }
    const bool closable = watched_ >= s.interstitialCloseSeconds;
    close_->node().setActive(closable);
    const int left =
        static_cast<int>(std::ceil(std::max(0.0, s.interstitialCloseSeconds - watched_)));
    countdown_->setText(closable ? std::string() : engine::str("Close in ", left, " s"));
    action_->node().parent()->setActive(closable);
}

void HouseAdStage::actionTapped() {
    // Only interstitials offer the action. The click is reported before the ad closes, so the
    // receiver hears of the click first and of the hiding second.
    if (!showing_ || rewarded_ || !network)
        return;
    if (IAdNetworkEvents* events = network->events_)
        events->OnInterstitialClicked(adUnitId_, {kHouseAdNetworkName, 0.0});
    // The advertised pictures are this game's own: the ad closes onto them.
    closeFullscreen();
}

void HouseAdStage::closeFullscreen() {
    if (!showing_)
        return;
    // Cleared before the hidden event, so isShowing already answers false in the receiver's
    // handler, and a second close in the same frame, by tap or key, reports nothing.
    showing_ = false;
    fullscreen_->setActive(false);
    engine::log::info(engine::str(kTag, rewarded_ ? "Rewarded" : "Interstitial", " ad ", adUnitId_,
                                  rewarded_ && !earned_ ? " closed early, no reward" : " closed"));
    IAdNetworkEvents* events = network ? network->events_ : nullptr;
    if (!events)
        return;
    const AdNetworkInfo info{kHouseAdNetworkName, 0.0};
    if (rewarded_)
        events->OnRewardedHidden(adUnitId_, info);
    else
        events->OnInterstitialHidden(adUnitId_, info);
}

// Stays true for the rest of the frame in which the back key closed the ad; otherwise code that
// asks later in that frame could act on the same press. From the next frame on the counts differ,
// and a closed ad no longer owns the key.
bool HouseAdStage::ownsBackKey() const {
    return showing_ || (backClosed_ && backClosedFrame_ == engine().clock().frameCount());
}

// --- The stage's frame ---------------------------------------------------------------------

void HouseAdStage::onCreate() {
    PortSlot<FullscreenAdPort>::set(this);
}

void HouseAdStage::onDestroy() {
    PortSlot<FullscreenAdPort>::clear(this);
    // Clears the link only if it still points here, so a network that already has another stage
    // keeps it.
    if (network && network->stage_.get() == this)
        network->stage_ = nullptr;
}

// Does the network's delayed work in a fixed order: the start-up answer, the banner answer, due
// loads, then the ad on screen. Load answers therefore arrive outside the call that asked for
// them.
void HouseAdStage::onFrame() {
    if (!network)
        return;
    HouseAdNetwork& n = *network;
    if (n.initializePending_) {
        n.initializePending_ = false;
        if (n.events_)
            n.events_->OnSdkInitialized();
    }
    if (n.bannerLoadPending_) {
        n.bannerLoadPending_ = false;
        n.answerBanner();
    }
    const double now = engine().clock().time();
    // Answered in order; an answer may queue a new load, answered on a later frame.
    std::vector<HouseAdNetwork::PendingLoad> due;
    // Due loads are taken out first because a handler may call load, which adds to pending_ and
    // could invalidate a loop running over it.
    std::erase_if(n.pending_, [&](const HouseAdNetwork::PendingLoad& p) {
        if (p.dueAt > now)
            return false;
        due.push_back(p);
        return true;
    });
    for (const auto& pending : due)
        n.answer(pending);

    if (!showing_)
        return;
    watched_ += engine().clock().deltaTime();
    const HouseAdSettings& s = n.settings();
    // earned_ limits the reward to one report per show. The ad stays open afterwards, so the
    // reward is reported before the hidden event that follows the close.
    if (rewarded_ && !earned_ && watched_ >= s.rewardedSeconds) {
        earned_ = true;
        engine::log::info(engine::str(kTag, "Rewarded ad ", adUnitId_, " watched to the end"));
        if (n.events_)
            n.events_->OnRewardedReceivedReward(adUnitId_, "unlock", 1.0,
                                                {kHouseAdNetworkName, 0.0});
    }
    refreshFullscreen();
    // The back key closes a rewarded ad at any time (early: no reward) and an
    // interstitial once its close button shows.
    if (engine().input().wasPressed(engine::Key::Back) && showing_ &&
        (rewarded_ || watched_ >= s.interstitialCloseSeconds)) {
        // Noted before closing, so ownsBackKey already answers true for code that runs from the
        // hidden event.
        backClosed_ = true;
        backClosedFrame_ = engine().clock().frameCount();
        closeFullscreen();
    }
}

}  // namespace huebook
