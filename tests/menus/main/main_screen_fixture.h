#pragma once
// The main menu on a 1080 x 1920 screen with the session's managers, a fresh
// data folder per test, the embedded account service (signed in, its content
// URLs file:// into the shipped content store) and a web client. The wall
// clock stands on 5 January 2026, 10:00, in a UTC time zone.
//
// The sub-screens are recording stand-ins unless a test asks for the real
// ones: objects "LibraryScreen", "DailyScreen" and "MyWorksScreen" with the
// Screen ids "library", "daily" and "myworks". The screen stack, the
// navigation memory and the ads are fakes that record what they were asked.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "game/game_ports.h"
#include "model/catalogue.h"
#include "screens/screen.h"
#include "tests/support/ui_driving.h"
#include "tests/support/ui_gl_fixture.h"

namespace engine {
class WebClient;
}
namespace huebook {
class MainScreen;
class StateMachine;
namespace services {
class LocalAccountService;
}
}  // namespace huebook

namespace mainscreentest {

// A sub-screen that records its transitions.
class RecordingScreen : public huebook::Screen {
public:
    struct Transition {
        bool show;
        bool back;
        bool immediate;
        bool operator==(const Transition&) const = default;
    };
    std::vector<Transition> transitions;

    void Show(bool back, bool immediate) override {
        transitions.push_back({true, back, immediate});
        Screen::Show(back, immediate);
    }
    void Hide(bool back, bool immediate) override {
        transitions.push_back({false, back, immediate});
        Screen::Hide(back, immediate);
    }
};

// The screen stack as the session sees it: "game" counts as the game
// manager's current picture opened; the menu wait goes to the main screen,
// as the app wires it.
class FakeScreens : public huebook::ScreensPort {
public:
    std::vector<std::string> opened;
    // Whether the picture's data and line image were there when it opened.
    std::vector<bool> completeWhenOpened;
    std::function<void(bool)> wait;

    void Show(const std::string& screenId) override;
    void Back() override {}
    void initializeScreens() override {}
    void showMenuWait(bool show) override {
        if (wait)
            wait(show);
    }
    void releaseMenusForPlay() override {}
    void showPopup(const std::string&, std::any,
                   std::function<void(bool, std::vector<std::any>)>) override {}
};

class FakeNavigation : public huebook::NavigationMemoryPort {
public:
    std::string name;
    int category = 0;
    void ShowSubScreen(const std::string& nameSubScreen) override { name = nameSubScreen; }
    void ShowCategory(int indexCategory) override { category = indexCategory; }
    std::string NameSubScreen() const override { return name; }
    int IndexCategory() const override { return category; }
};

class FakeAds : public huebook::AdsPort {
public:
    int forced = 0;
    bool ShowInterstitialAd() override { return false; }
    void ForceShowInterstitial() override { ++forced; }
    void ShowRewardedAd(const std::string&, std::function<void(bool)> done) override {
        done(false);
    }
};

class MainScreenTest : public uitest::UiGlTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the menu (stand-in sub-screens unless real) and pushes its state.
    void buildMenu(bool realSubScreens = false);
    // Builds the menu and runs its Initialize, as the screen manager does.
    void initializeMenu(bool realSubScreens = false);
    void frames(int n) { engine->step(n, kFrameSeconds); }
    // Steps until done holds, leaving work on other threads a moment between
    // frames, for up to ten seconds; false when it never did.
    bool stepUntil(const std::function<bool()>& done);
    // Steps until the web client has delivered every request and a few frames
    // more (for the account service's answers on later frames), however long
    // the transfers take on a busy machine; fails the test after ten seconds.
    void settle();
    // Sets the local date (the clock keeps running from 10:00 that day).
    void setDate(int year, int month, int day);

    // A catalogue entry of its own (not the loaded catalogue's).
    huebook::JsonLevelDataRef entry(const std::string& category, const std::string& name,
                                    bool premium = false) const;
    // The sub-screen stand-in of that object name.
    RecordingScreen& standIn(const std::string& objectName) const;
    // Taps the middle of the element at an automation path.
    void tap(const std::string& path) { uitest::tap(*engine, path, kFrameSeconds); }

    std::filesystem::path data() const { return root_ / "data"; }
    // A line image in the data folder, as if it had been downloaded.
    void giveLineImage(const std::string& name) const;

    FakeScreens screens;
    FakeNavigation navigation;
    FakeAds ads;
    huebook::MainScreen* main = nullptr;
    huebook::StateMachine* states = nullptr;
    huebook::services::LocalAccountService* service = nullptr;
    std::unique_ptr<engine::WebClient> web;

    static constexpr double kFrameSeconds = 0.1;

private:
    std::filesystem::path root_;
};

}  // namespace mainscreentest
