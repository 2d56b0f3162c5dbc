/*
 * Drives the main menu as the app and a player would and checks the sub-screen shown, the state on
 * top of the stack, the files stored and the pictures handed to the recording screen stack. A test
 * sets preferences or navigation memory first where the start reads them, then calls
 * initializeMenu. The opening tests share one path: OnTapPicture puts the wait up and starts what
 * is missing, stepUntil runs frames until the picture opens or the wait lifts, and settle drains
 * the rest so that a late second opening would show. A parameter struct lists the cases where one
 * scenario has several outcomes.
 */
#include "menus/main/main_screen.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/automation/ui_query.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log_capture.h"
#include "engine/gfx/png_codec.h"
#include "engine/gfx/texture.h"
#include "engine/net/reachability.h"
#include "engine/net/web_client.h"
#include "engine/net/web_request.h"
#include "engine/ui/sprite_graphic.h"
#include "engine/ui/text_graphic.h"
#include "engine/ui/ui_rect.h"
#include "game/popup_ids.h"
#include "main_screen_fixture.h"
#include "menus/main/alert_display.h"
#include "menus/popups/no_internet_popup.h"
#include "menus/popups/popups_prefabs.h"
#include "menus/popups/unavailable_popup.h"
#include "menus/rewards/daily_reward_popup.h"
#include "model/gzip.h"
#include "model/load_manager.h"
#include "screens/popup_manager.h"
#include "screens/state_machine.h"
#include "screens/ui_theme.h"
#include "services/local_account_service.h"
#include "tests/support/silent_server.h"

namespace {

namespace fs = std::filesystem;
using huebook::MainScreen;
using huebook::services::LocalAccountService;
using mainscreentest::MainScreenTest;
using mainscreentest::RecordingScreen;
using Transition = RecordingScreen::Transition;

// A picture the game ships ("Data/..." and "Thumbnail/..."), and one that
// only the content store has (data file, thumbnail and line image).
constexpr const char* kShipped = "geranium_ganson";
// The store keeps it under "Animals", so a test that wants the data download to succeed must pass
// that category in its entry.
constexpr const char* kStoreOnly = "clown_loach_01";

// Counts the times a data file's address was asked for, failed answers included. A line image
// never adds to it, because it is fetched from the public base URL without the account service.
int contentRequests(const LocalAccountService& service) {
    int count = 0;
    for (const auto& call : service.calls())
        count += call.operation == LocalAccountService::Operation::GetContentDownloadUrl;
    return count;
}

// Looks at the two gzip identification bytes and does not unpack the file. A missing or unreadable
// file, or one of two bytes or fewer, gives false.
bool isGzipFile(const fs::path& path) {
    auto bytes = engine::files::readBytes(path);
    return bytes && bytes->size() > 2 && (*bytes)[0] == 0x1f && (*bytes)[1] == 0x8b;
}

using uitest::SilentServer;

// --- Which sub-screen reopens ------------------------------------------------------------

struct Reopening {
    // What the navigation memory holds when the menu starts.
    const char* remembered;
    // The object name expected to be current after the start, and also the one expected back in
    // the navigation memory.
    const char* opens;
    // The transitions of the library stand-in: shown first, then hidden when another opens.
    std::vector<Transition> library;
};

class MainScreenReopenTest : public MainScreenTest,
                             public ::testing::WithParamInterface<Reopening> {};

TEST_P(MainScreenReopenTest, ReopensTheRememberedSubScreenOverTheLibrary) {
    // Must come before Initialize, which reads the memory and then overwrites it with the
    // sub-screen it opened.
    navigation.name = GetParam().remembered;
    initializeMenu();
    EXPECT_EQ(main->CurrentSubScreenName(), GetParam().opens);
    EXPECT_EQ(navigation.name, GetParam().opens) << "the new sub-screen is remembered";
    // Initialize hides every screen at once, then the library is shown.
    std::vector<Transition> expected = {{false, false, true}, {true, true, true}};
    // The library is shown first even when another sub-screen reopens. For "DailyScreen" the full
    // record is hide, show, hide, all of them immediate, so nothing slides at the start.
    expected.insert(expected.end(), GetParam().library.begin(), GetParam().library.end());
    EXPECT_EQ(standIn("LibraryScreen").transitions, expected);
    // Looks at the other buttons too, so a library button left selected after its short showing
    // would fail the test.
    for (const huebook::SubScreen& sub : main->subScreens)
        EXPECT_EQ(sub.navButton->isSelected(), sub.name() == GetParam().opens) << sub.name();
}

// A remembered name that the menu has no sub-screen for, such as "ShopScreen", falls back to the
// library and is replaced in the memory as well.
INSTANTIATE_TEST_SUITE_P(
    Remembered, MainScreenReopenTest,
    ::testing::Values(Reopening{"", "LibraryScreen", {}},
                      Reopening{"LibraryScreen", "LibraryScreen", {}},
                      Reopening{"DailyScreen", "DailyScreen", {{false, false, true}}},
                      Reopening{"MyWorksScreen", "MyWorksScreen", {{false, false, true}}},
                      Reopening{"ShopScreen", "LibraryScreen", {}}));

// --- Switching ---------------------------------------------------------------------------

TEST_F(MainScreenTest, MovingRightIsAForwardTransitionAndLeftABackOne) {
    initializeMenu();
    RecordingScreen& library = standIn("LibraryScreen");
    RecordingScreen& works = standIn("MyWorksScreen");
    // Drops the transitions of the start, so the counts below cover the switches alone.
    library.transitions.clear();
    works.transitions.clear();

    // The screen that leaves and the one that enters get the same back flag: false on the way
    // right, true on the way left. Neither is immediate, unlike at the start.
    main->ShowSubScreen("myworks");
    EXPECT_EQ(library.transitions, (std::vector<Transition>{{false, false, false}}));
    EXPECT_EQ(works.transitions, (std::vector<Transition>{{true, false, false}}));

    main->ShowSubScreen("library");
    EXPECT_EQ(works.transitions.back(), (Transition{false, true, false}));
    EXPECT_EQ(library.transitions.back(), (Transition{true, true, false}));
    EXPECT_EQ(main->CurrentSubScreenName(), "LibraryScreen");

    // Since the clear the library has been hidden once and shown once. Neither call here may add
    // to these two.
    main->ShowSubScreen("library");
    main->ShowSubScreen("shop");
    EXPECT_EQ(library.transitions.size(), 2u) << "the current or an unknown id changes nothing";
}

TEST_F(MainScreenTest, NavigationButtonsSwitchAndGrowTheSelectedOneButNotBehindTheWait) {
    // The key holds the day of the month of the last gift. 5 matches the pinned 5 January, so no
    // popup can come up and take the taps.
    engine->preferences().setInt(MainScreen::kDailyRewardKey, 5);  // no gift over the menu
    initializeMenu();
    tap("MainScreen/Screen/Navigation/Row/Daily");
    EXPECT_EQ(main->CurrentSubScreenName(), "DailyScreen");
    const huebook::SubScreen& daily = main->subScreens[1];
    const huebook::SubScreen& library = main->subScreens[0];
    // The icon grows by the scale of its rect, while the label below grows by its font size; a
    // change to one does not carry over to the other.
    EXPECT_FLOAT_EQ(
        daily.navButton->buttonIcon->node().getComponent<engine::ui::UiRect>()->scale().x, 1.35f);
    // Measured against the unselected library label, so the base text size can change without
    // touching this test.
    EXPECT_FLOAT_EQ(daily.navButton->buttonText->style().size,
                    1.35f * library.navButton->buttonText->style().size);
    EXPECT_EQ(daily.navButton->buttonText->color(), huebook::theme::kAccent);
    EXPECT_EQ(library.navButton->buttonText->color(), huebook::theme::kMuted);

    main->ShowWait(true);
    tap("MainScreen/Screen/Navigation/Row/MyWorks");
    EXPECT_EQ(main->CurrentSubScreenName(), "DailyScreen") << "the wait overlay takes the tap";
}

TEST_F(MainScreenTest, TheRealSubScreensOpenFromTheNavigationRow) {
    engine->preferences().setInt(MainScreen::kDailyRewardKey, 5);  // no gift over the menu
    initializeMenu(true);
    ASSERT_EQ(main->subScreens.size(), 3u);
    EXPECT_EQ(main->CurrentSubScreenName(), "LibraryScreen");
    // The menu starts on the library, so this order makes each tap a real switch and ends where it
    // began. The five frames give a transition half a second before the next tap.
    for (const char* button : {"MyWorks", "Daily", "Library"}) {
        tap(std::string("MainScreen/Screen/Navigation/Row/") + button);
        frames(5);
    }
    EXPECT_EQ(main->CurrentSubScreenName(), "LibraryScreen");
    EXPECT_EQ(navigation.name, "LibraryScreen");
}

// --- The new-day badge and the daily gift ------------------------------------------------------

TEST_F(MainScreenTest, NewDayBadgeShowsUntilTheDailyPicturesAreOpened) {
    // 4 is the day before the pinned 5 January, so the daily pictures count as not yet seen.
    // Opening them below stores 5.
    engine->preferences().setInt(MainScreen::kAlertNewDayKey, 4);
    initializeMenu();
    ASSERT_TRUE(main->_alertDaily);
    EXPECT_TRUE(main->isNewDayPending());
    EXPECT_TRUE(main->_alertDaily->AlertImage->isActiveSelf());

    main->ShowSubScreen("daily");
    EXPECT_FALSE(main->isNewDayPending());
    EXPECT_FALSE(main->_alertDaily->AlertImage->isActiveSelf());
    EXPECT_EQ(engine->preferences().getInt(MainScreen::kAlertNewDayKey), 5);

    main->ShowSubScreen("library");
    main->AlertNewDayIfNeed();
    EXPECT_FALSE(main->_alertDaily->AlertImage->isActiveSelf()) << "the same day stays quiet";
    // A month later the day number is again 5 and equals the stored one, so the badge stays off
    // although 31 days have passed.
    setDate(2026, 2, 5);
    main->AlertNewDayIfNeed();
    EXPECT_FALSE(main->_alertDaily->AlertImage->isActiveSelf())
        << "only the day of the month is compared";
}

TEST_F(MainScreenTest, DailyGiftOpensAtMostOncePerDayOfTheMonthAndGreetsAFirstStartAsOne) {
    initializeMenu();
    // Looks at the top of the state stack alone; a gift covered by another state would count as
    // not shown.
    auto giftShown = [this] {
        return dynamic_cast<huebook::DailyRewardPopup*>(states->CurrentState()) != nullptr;
    };
    // Ten frames are 1.0 second, short of the delay; the next ten bring it to 2.0 seconds, past
    // it.
    frames(10);
    EXPECT_FALSE(giftShown()) << "not before 1.5 seconds";
    frames(10);
    ASSERT_TRUE(giftShown());
    EXPECT_EQ(engine->preferences().getInt(MainScreen::kDailyRewardKey), 5);
    auto greeting = [] { return huebook::DailyRewardPopup::Instance()->_greeting->text(); };
    EXPECT_EQ(greeting(), huebook::DailyRewardPopup::kFirstGreeting) << "a first start";
    // Takes the gift off the stack, since otherwise giftShown would still be true at the first
    // visit below.
    states->PopState();

    struct Visit {
        int month, day;
        bool opens;
    };
    // The visits build on the stored day, so their order matters. 5 January and 5 February equal
    // the stored 5 and open nothing; 6 February differs and opens the gift. Twenty frames are 2.0
    // seconds, enough to outlast the 1.5 second delay in the cases where nothing may come.
    for (Visit visit : {Visit{1, 5, false}, Visit{2, 5, false}, Visit{2, 6, true}}) {
        setDate(2026, visit.month, visit.day);
        main->CheckDailyReward();
        frames(20);
        EXPECT_EQ(giftShown(), visit.opens) << visit.month << "/" << visit.day;
        if (giftShown()) {
            EXPECT_EQ(greeting(), huebook::DailyRewardPopup::kReturnGreeting);
            states->PopState();
        }
    }
}

TEST_F(MainScreenTest, TheDailyGiftWaitsForTheMenuAndKeepsItsDayUntilItOpens) {
    initializeMenu();
    main->ShowWait(true);  // a picture opening at the start covers the menu
    // Four seconds go well past the gift's delay, so the wait is the thing that holds it back.
    frames(40);
    EXPECT_EQ(dynamic_cast<huebook::DailyRewardPopup*>(states->CurrentState()), nullptr);
    EXPECT_FALSE(engine->preferences().hasKey(MainScreen::kDailyRewardKey))
        << "the day is not taken while the gift is not seen";
    main->ShowWait(false);
    // Half a second is less than the 1.5 second delay. The gift must therefore follow as soon as
    // the wait is gone, and not start its delay again.
    frames(5);
    EXPECT_NE(dynamic_cast<huebook::DailyRewardPopup*>(states->CurrentState()), nullptr);
    EXPECT_EQ(engine->preferences().getInt(MainScreen::kDailyRewardKey), 5);
}

// --- Opening a picture -----------------------------------------------------------------------

TEST_F(MainScreenTest, PictureWithEverythingOnTheDeviceOpensAtOnce) {
    initializeMenu();
    // The data file ships with the game, so with the line image in place there is nothing left to
    // download.
    giveLineImage(kShipped);
    main->OnTapPicture(entry("Flowers", kShipped));
    // No frame has run since the tap, so the opening has to happen inside OnTapPicture. The ten
    // frames further down would reveal a second one.
    EXPECT_EQ(screens.opened, std::vector<std::string>{kShipped});
    EXPECT_TRUE(main->isWaitShown()) << "the wait stays until the picture covers the menu";
    frames(10);
    EXPECT_EQ(screens.opened.size(), 1u);
    EXPECT_EQ(contentRequests(*service), 0);
}

// A place to fetch the line image from and whether it arrives. The picture opens in either case: a
// line image that cannot be had ends the wait but does not block a shipped picture.
struct LineCase {
    const char* base;  // the line image storage
    bool lineArrives;
};

class MainScreenLineTest : public MainScreenTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(MainScreenLineTest, ShippedPictureWithoutLineFetchesOnlyTheLineAndOpensWhenItEnds) {
    initializeMenu();
    // Set after initializeMenu, because the start fills this static from the title data and would
    // overwrite an earlier value.
    MainScreen::s_PublicCloudBaseUrl = GetParam().base;
    main->OnTapPicture(entry("Flowers", kShipped));
    EXPECT_TRUE(screens.opened.empty());
    EXPECT_TRUE(main->isWaitShown());
    ASSERT_TRUE(stepUntil([this] { return !screens.opened.empty(); }));
    settle();
    EXPECT_EQ(screens.opened, std::vector<std::string>{kShipped});
    EXPECT_EQ(MainScreen::ExistsSmoothLineData(kShipped), GetParam().lineArrives);
    EXPECT_EQ(contentRequests(*service), 0) << "the data file is the game's own";
    EXPECT_EQ(ads.forced, 0);
}

// The first base ends in a slash and the one from the title data does not, so both forms have to
// lead to the same kind of address.
INSTANTIATE_TEST_SUITE_P(Lines, MainScreenLineTest,
                         ::testing::Values(LineCase{"assets://ContentStore/Lines/", true},
                                           LineCase{"assets://ContentStore/Nowhere", false},
                                           LineCase{"", false}));

TEST_F(MainScreenTest, PictureNeedingBothDownloadsOpensExactlyOnceAfterBoth) {
    initializeMenu();
    EXPECT_EQ(MainScreen::s_PublicCloudBaseUrl, "assets://ContentStore/Lines")
        << "taken from the account client's title data";
    main->OnTapPicture(entry("Animals", kStoreOnly));
    EXPECT_TRUE(screens.opened.empty());
    EXPECT_EQ(ads.forced, 1) << "a free picture shows an interstitial while it downloads";
    ASSERT_TRUE(stepUntil([this] { return !screens.opened.empty(); }));
    settle();
    // The two downloads end on their own, in no fixed order. The opening must wait for the later
    // one and happen once, not once per download.
    EXPECT_EQ(screens.opened, std::vector<std::string>{kStoreOnly});
    EXPECT_EQ(screens.completeWhenOpened, std::vector<bool>{true});
    EXPECT_TRUE(isGzipFile(data() / "pictures" / (std::string(kStoreOnly) + ".txt")));
    // The single call is for the data file. Its key is built from the entry's category and name,
    // "Animals" and "clown_loach_01".
    ASSERT_EQ(service->calls().size(), 1u);
    EXPECT_EQ(service->calls()[0].keys,
              std::vector<std::string>{"Pictures/Animals/clown_loach_01.txt"});
}

// A way for the data download to fail while the line image still arrives. The first field becomes
// the test's name, so it may hold only letters, digits and underscores, as GoogleTest requires.
struct DataFailure {
    const char* what;
    const char* category;
    bool serviceFails;
};

class MainScreenDataFailureTest : public MainScreenTest,
                                  public ::testing::WithParamInterface<DataFailure> {};

TEST_P(MainScreenDataFailureTest, FailedDataDownloadOpensNothingAndLiftsTheWait) {
    initializeMenu();
    if (GetParam().serviceFails)
        service->setFailing(LocalAccountService::Operation::GetContentDownloadUrl);
    main->OnTapPicture(entry(GetParam().category, kStoreOnly, true));
    EXPECT_EQ(ads.forced, 0) << "premium pictures show no interstitial";
    // Nothing will open, so the end of the attempt is seen by the wait going away. A wait left up
    // would lock the player out of the menu.
    ASSERT_TRUE(stepUntil([this] { return !main->isWaitShown(); }));
    settle();
    EXPECT_TRUE(screens.opened.empty());
    EXPECT_FALSE(MainScreen::ExistsPictureData(kStoreOnly));
    EXPECT_TRUE(MainScreen::ExistsSmoothLineData(kStoreOnly)) << "the line image still came";
}

// The first case asks for a category the store does not have; the second names a good category,
// but the service refuses the address.
INSTANTIATE_TEST_SUITE_P(Failures, MainScreenDataFailureTest,
                         ::testing::Values(DataFailure{"NoContent", "Nowhere", false},
                                           DataFailure{"NoAddress", "Animals", true}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(MainScreenTest, ADownloadThatHangsOffersCancelAfterAFewSecondsAndCancelOpensNothing) {
    // Gives the line download an address from which no answer comes, so the opening stays pending
    // until it is cancelled.
    SilentServer server;
    ASSERT_FALSE(server.url().empty());
    // Today's gift was taken: no popup comes over the wait.
    engine->preferences().setInt(std::string(MainScreen::kDailyRewardKey), 5);
    initializeMenu();
    MainScreen::s_PublicCloudBaseUrl = server.url();
    main->OnTapPicture(entry("Flowers", kShipped));
    ASSERT_TRUE(main->isOpeningCancellable());
    // Stops two frames short of the delay. The cast to int can drop up to one more frame, and the
    // four frames that follow still carry the time past the delay.
    const double waited = MainScreen::kWaitCancelDelay - 2 * kFrameSeconds;
    frames(static_cast<int>(waited / kFrameSeconds));
    EXPECT_FALSE(main->waitCancel->isActiveInHierarchy()) << "not at once";
    frames(4);
    ASSERT_TRUE(main->waitCancel->isActiveInHierarchy());
    engine::log::Capture log;
    tap("MainScreen/MenuWait/Cancel");
    EXPECT_FALSE(main->isWaitShown());
    EXPECT_TRUE(log.contains("The opening of \"geranium_ganson\" was cancelled"));
    EXPECT_FALSE(main->CancelOpening()) << "nothing left to cancel";
    // The cancelled opening must stay cancelled on later frames too, not just at the moment of the
    // tap.
    frames(10);
    EXPECT_TRUE(screens.opened.empty());
    // The menu works again: the next tap opens its picture.
    giveLineImage(kShipped);
    // The base URL still points at the silent server, so this opens at once only because the line
    // image is now on the device.
    main->OnTapPicture(entry("Flowers", kShipped));
    EXPECT_EQ(screens.opened, std::vector<std::string>{kShipped});
    EXPECT_FALSE(main->isOpeningCancellable()) << "an opening from the device waits on nothing";
}

TEST_F(MainScreenTest, PictureNeedingDataWithoutConnectionShowsNoInternet) {
    initializeMenu();
    engine::setForcedOffline(true);
    main->OnTapPicture(entry("Animals", kStoreOnly));
    EXPECT_FALSE(main->isWaitShown());
    EXPECT_NE(dynamic_cast<huebook::NoInternetPopup*>(states->CurrentState()), nullptr);
    settle();
    EXPECT_TRUE(screens.opened.empty());
    EXPECT_EQ(contentRequests(*service), 0);
    EXPECT_TRUE(MainScreen::ExistsSmoothLineData(kStoreOnly)) << "the line download still runs";
}

TEST_F(MainScreenTest, ALaterTapWinsOverDownloadsStillRunning) {
    initializeMenu();
    giveLineImage(kShipped);
    main->OnTapPicture(entry("Animals", kStoreOnly));
    main->OnTapPicture(entry("Flowers", kShipped));
    // Lets the first tap's downloads end after the second picture has opened. They may store their
    // files but must not open anything, or the player would be thrown into the earlier picture.
    settle();
    EXPECT_EQ(screens.opened, std::vector<std::string>{kShipped});
    EXPECT_TRUE(MainScreen::ExistsPictureData(kStoreOnly)) << "the download itself is kept";
}

// The menu as the game assembles it for opening pictures: a load manager to load the tapped
// picture before the menu leaves, and the notice that says a picture cannot be opened. The
// tapped picture's stored data was cut short on its way.
class MainScreenBrokenDataTest : public MainScreenTest {
protected:
    // Adds the load manager and the notice to the scene and gives them a frame to start before the
    // menu is initialized, then plants the cut file. The line image is supplied, so the data file
    // alone decides what happens.
    void SetUp() override {
        MainScreenTest::SetUp();
        // A fatal failure in the base SetUp returns from that function only, so without this check
        // the code below would run on a half-built scene.
        if (HasFatalFailure())
            return;
        engine->buildDeferred(engine->sceneRoot(), [](engine::Node& root) {
            root.createChild("LoadManager").addComponent<huebook::LoadManager>();
            huebook::buildNoticePopups(root);
        });
        frames(1);
        initializeMenu();
        giveLineImage(kStoreOnly);
        const auto good =
            engine::files::readBytes(engine->resources().folder() / "ContentStore" / "Pictures" /
                                     "Animals" / (std::string(kStoreOnly) + ".txt"));
        ASSERT_TRUE(good);
        cut_ = *good;
        // The first half keeps the header, so a look at the first bytes would still take the file
        // for a good one.
        cut_.resize(cut_.size() / 2);
        // Written where a finished download is stored, so the menu finds the picture on the device
        // and tries to load it before it asks for a new copy.
        ASSERT_TRUE(engine::files::writeAtomically(stored(), cut_));
    }
    // Unregisters the popup while the scene still stands, so its id does not outlive it into the
    // next test.
    void TearDown() override {
        huebook::PopupManager::unregisterState(huebook::popup_ids::kPictureUnavailable);
        MainScreenTest::TearDown();
    }
    fs::path stored() const { return data() / "pictures" / (std::string(kStoreOnly) + ".txt"); }
    // The notice if it is on top of the state stack, otherwise null. The id is compared as well as
    // the type, so another popup of the same class is not mistaken for it.
    huebook::UnavailablePopup* notice() const {
        auto* popup = dynamic_cast<huebook::UnavailablePopup*>(states->CurrentState());
        return popup && popup->popupId == huebook::popup_ids::kPictureUnavailable ? popup : nullptr;
    }
    // The exact bytes of the planted file, kept to prove that the file set aside is that one,
    // unchanged.
    std::vector<std::uint8_t> cut_;
};

TEST_F(MainScreenBrokenDataTest, StoredDataThatDoesNotLoadIsSetAsideFetchedOnceMoreAndOpens) {
    engine::log::Capture log;
    main->OnTapPicture(entry("Animals", kStoreOnly));
    EXPECT_TRUE(screens.opened.empty()) << "loaded before the menu leaves";
    ASSERT_TRUE(stepUntil([this] { return !screens.opened.empty(); }));
    settle();
    EXPECT_EQ(screens.opened, std::vector<std::string>{kStoreOnly});
    EXPECT_EQ(contentRequests(*service), 1);
    EXPECT_EQ(huebook::ContentStore::pictureDataProblem(stored()), "") << "the fresh copy";
    // The += on a path appends to the file name without a separator, which gives
    // "clown_loach_01.txt.broken" in the same folder.
    EXPECT_EQ(engine::files::readBytes(fs::path(stored()) += ".broken"), cut_) << "kept aside";
    EXPECT_TRUE(log.contains("does not load; kept as clown_loach_01.txt.broken"));
    EXPECT_EQ(notice(), nullptr);
}

TEST_F(MainScreenBrokenDataTest, WhenTheSecondFetchFailsTooThePlayerIsToldAndStaysInTheMenu) {
    service->setFailing(LocalAccountService::Operation::GetContentDownloadUrl);
    main->OnTapPicture(entry("Animals", kStoreOnly));
    ASSERT_TRUE(stepUntil([this] { return !main->isWaitShown(); }));
    settle();
    EXPECT_TRUE(screens.opened.empty()) << "never a blank play screen";
    // The one request is the second fetch, since the first attempt used the stored file. More than
    // one would mean that the failure starts another round.
    EXPECT_EQ(contentRequests(*service), 1) << "fetched again once, not for ever";
    huebook::UnavailablePopup* popup = notice();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(engine::automation::elementText(uitest::requireElementAt(
                  *engine, "MenuPopupPictureUnavailable/Card/Body/Message")),
              "This picture cannot be opened. Please try again later.");
    EXPECT_EQ(engine::files::readBytes(fs::path(stored()) += ".broken"), cut_);
}

TEST_F(MainScreenBrokenDataTest, OfflineTheBrokenFileIsSetAsideAndThePlayerIsTold) {
    engine::setForcedOffline(true);
    main->OnTapPicture(entry("Animals", kStoreOnly));
    ASSERT_TRUE(stepUntil([this] { return !main->isWaitShown(); }));
    EXPECT_TRUE(screens.opened.empty());
    // This is the notice about the picture, not the no-internet popup that a tap on a picture
    // without stored data brings up offline.
    EXPECT_NE(notice(), nullptr);
    EXPECT_EQ(contentRequests(*service), 0);
    EXPECT_FALSE(MainScreen::ExistsPictureData(kStoreOnly)) << "a later tap fetches it anew";
    EXPECT_EQ(engine::files::readBytes(fs::path(stored()) += ".broken"), cut_);
}

TEST_F(MainScreenTest, UnsafePictureNameTouchesNoFileAndOpensNothing) {
    initializeMenu();
    engine::log::Capture log;
    // Used as a file name, "../escape" would lead out of the pictures folder. The name is refused:
    // the wait does not stay up, no address is requested and no thumbnail is loaded.
    main->OnTapPicture(entry("Animals", "../escape"));
    frames(10);
    EXPECT_TRUE(log.contains("[ContentStore] The picture name \"../escape\" cannot name a file"));
    EXPECT_FALSE(main->isWaitShown());
    EXPECT_TRUE(screens.opened.empty());
    EXPECT_EQ(contentRequests(*service), 0);
    EXPECT_EQ(main->LoadThumbnail(entry("Animals", "../escape")), nullptr);
}

// The addresses, the files and the thumbnail cache are the content store's:
// tests/game/content_store_test.cpp.

}  // namespace
