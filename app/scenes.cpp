#include "app/scenes.h"

#include <algorithm>

#include "app/account_server.h"
#include "app/game_config.h"
#include "app/picture_scene.h"
#include "app/showcase_scene.h"
#include "app/start_picture.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/ui/pointer_router.h"
#include "framework/save_manager.h"
#include "framework/sound_manager.h"
#include "game/achievement_manager.h"
#include "game/currency_manager.h"
#include "game/game_event_manager.h"
#include "game/game_manager.h"
#include "game/global.h"
#include "game/tesmar_playfab.h"
#include "gameops/house_ad_network.h"
#include "gameops/tesmar_app.h"
#include "gameops/tesmar_game_ops_wrapper.h"
#include "gameops/tesmar_sdk_controller.h"
#include "gameops/tracking_manager.h"
#include "menus/main/daily_screen.h"
#include "menus/main/import_popup.h"
#include "menus/main/library_screen.h"
#include "menus/main/main_screen.h"
#include "menus/main/main_screen_layout.h"
#include "menus/main/my_works_screen.h"
#include "menus/popups/popups_prefabs.h"
#include "menus/rewards/claim_reward_popup.h"
#include "menus/rewards/rewards_prefabs.h"
#include "menus/store/store_screens.h"
#include "model/load_manager.h"
#include "play/game_screen.h"
#include "play/game_screen_layout.h"
#include "play/picture_area.h"
#include "play/select_level_popup.h"
#include "play/tutorial_manager.h"
#include "purchases/iap_receiver.h"
#include "purchases/iap_service.h"
#include "purchases/test_store.h"
#include "purchases/test_store_dialog.h"
#include "screens/popup_manager.h"
#include "screens/screen.h"
#include "screens/screen_manager.h"
#include "screens/state_machine.h"

namespace huebook {

void QuitOnBack::onFrame() {
    FullscreenAdPort* ad = PortSlot<FullscreenAdPort>::get();
    if (engine().input().wasPressed(engine::Key::Back) && !(ad && ad->ownsBackKey())) {
        engine::log::info("[QuitOnBack] Back pressed; leaving");
        engine().requestQuit();
    }
}

void QuitAfterFrames::onFrame() {
    if (requested > 0 && ++frames_ >= requested)
        engine().requestQuit();
}

namespace {

// The object that lives for the whole process: the operations bootstrap first
// (the facade, the tracker and the account client rely on it), then the
// account client, which signs in and refreshes the catalogue once, and the
// game's event tracking before the facade that holds it.
void buildOperations(engine::Node& root) {
    root.keepAcrossReloads();
    root.addComponent<TesmarApp>();
    applyAccountServer(root.addComponent<TesmarPlayfab>());
    root.addComponent<TrackingManager>();
    root.addComponent<TesmarGameOpsWrapper>();
    root.addComponent<Tesmar::TesmarSDKController>();
}

// Starts the account client's launch once the operations object exists:
// once per client, which lives for the whole run (a scene reload keeps it).
class StartOperations : public engine::Component {
protected:
    void onFirstFrame() override {
        TesmarPlayfab* client = TesmarPlayfab::Instance();
        if (client && startedClient_.get() != client) {
            startedClient_ = client;
            client->StartPlayfab();
        }
    }

private:
    inline static engine::Ref<TesmarPlayfab> startedClient_;
};

// The services the session starts once the catalogue is in: the store
// service (which binds the receiver and starts the platform store once) and
// the achievements' run.
class SessionServices : public engine::Component, public SessionServicesPort {
public:
    void initStore() override {
        if (IAPService::Exists())
            IAPService::Instance()->Init();
    }
    void initAchievements() override {
        if (AchievementManager::Exists())
            AchievementManager::Instance()->Init();
    }

protected:
    void onCreate() override { PortSlot<SessionServicesPort>::set(this); }
    void onDestroy() override { PortSlot<SessionServicesPort>::clear(this); }
};

// The play screen's class-wide events reach the achievements through their
// port, which holds only the current scene's manager: one forwarding handler
// per event for the whole process, so a scene reload never adds a second.
// A shared picture counts for the achievements and reaches tracking.
void forwardPlayReportsToAchievements() {
    static bool forwarded = false;
    if (forwarded)
        return;
    forwarded = true;
    auto reports = [] { return PortSlot<AchievementReportsPort>::get(); };
    GameScreen::OnLevelCompleted.add([reports](std::shared_ptr<LevelData> level) {
        if (AchievementReportsPort* port = reports())
            port->onLevelCompleted(level);
    });
    GameScreen::OnBoosterUsed.add([reports](BoosterType) {
        if (AchievementReportsPort* port = reports())
            port->onBoosterUsed();
    });
    GameScreen::OnPictureShared.add([reports] {
        if (AchievementReportsPort* port = reports())
            port->onPictureShared();
        if (GameManager::Exists()) {
            const std::string name = GameManager::Instance()->CurrentImage;
            track([&](TrackingPort& t) { t.LogEventPictureShared(name); });
        }
    });
    PictureArea::OnRegionColored.add([reports] {
        if (AchievementReportsPort* port = reports())
            port->onRegionColored();
    });
}

// The scene's store service: grants show the claim popup, choices and
// purchases go to tracking and the business analytics.
void buildStoreService(engine::Node& root, engine::Node& managers) {
    auto& store = managers.createChild("IAPService").addComponent<IAPService>();
    if (std::shared_ptr<Config> settings = GameConfig::Instance())
        store.watchAdsCoin = settings->WatchAdsCoin;
    showPurchasesInClaimPopup(store);
    store.onChose = [](const std::string& sku) {
        if (TesmarGameOpsWrapper* ops = TesmarGameOpsWrapper::Instance())
            if (TrackingManager* tracking = ops->TrackingManagerInstance.get())
                tracking->LogEventIAPChose(sku);
    };
    store.onPurchased = [](const IAPPackage& package, const StoreProduct* product,
                           const StorePurchase& purchase) {
        if (TesmarGameOpsWrapper* ops = TesmarGameOpsWrapper::Instance()) {
            if (TrackingManager* tracking = ops->TrackingManagerInstance.get()) {
                tracking->LogEventIAPSuccessfullyPurchased(package.SKU);
                tracking->LogEventHighestIAPPurchased(package.USDPrice);
            }
        }
        TesmarApp* app = TesmarApp::Instance();
        if (AnalyticsManager* analytics = app ? app->AnalyticsManager() : nullptr) {
            analytics->LogBussinessEvent(
                package.Name, purchase.productId, product ? product->localizedPrice : 0.0,
                product ? product->isoCurrencyCode : std::string(), purchase.receipt,
                purchase.transactionId, "IAPService", "");
        }
    };
    // The receiver outlives the scene; its test store shows this scene's dialog.
    IAPReceiver& receiver = IAPReceiver::Create();
    if (auto* testStore = dynamic_cast<TestStore*>(receiver.store())) {
        engine::Ref<IAPService> service(&store);
        buildTestStoreDialog(
            root.createChild("TestStoreDialog"), *testStore, [service](const std::string& sku) {
                const IAPPackage* package = service ? service->findPackage(sku) : nullptr;
                return package ? package->Name : sku;
            });
    }
}

void buildMainScene(engine::Node& root) {
    engine::Node& managers = root.createChild("Managers");
    managers.createChild("SaveManager").addComponent<GameCore::SaveManager>().saveInterval =
        config::kSaveInterval;
    managers.createChild("LoadManager").addComponent<LoadManager>().maxLoadedLevels =
        config::kMaxLoadedLevels;
    managers.createChild("SoundManager").addComponent<GameCore::SoundManager>().soundInfos =
        config::sounds();
    managers.createChild("GameEventManager").addComponent<GameEventManager>();
    managers.createChild("CurrencyManager").addComponent<CurrencyManager>().currencyInfos =
        config::currencies();
    managers.createChild("TutorialManager").addComponent<TutorialManager>();
    GameManager& game = managers.createChild("GameManager").addComponent<GameManager>();
    game.awardHints = config::kAwardHints;
    game.numLevelsBetweenAds = config::kNumLevelsBetweenAds;
    game.premiumUnlockCoins = config::kPremiumUnlockCoins;
    managers.createChild("AchievementManager").addComponent<AchievementManager>();
    managers.createChild("SessionServices").addComponent<SessionServices>();
    buildStoreService(root, managers);
    managers.createChild("Global").addComponent<Global>();
    managers.createChild("StartOperations").addComponent<StartOperations>();
    managers.createChild("StateMachine").addComponent<StateMachine>();
    managers.createChild("PopupManager").addComponent<PopupManager>();
    ScreenManager& screens = managers.createChild("ScreenManager").addComponent<ScreenManager>();

    // The menu under everything, the play screen over it, then the popups the
    // game manager instantiates on its first frame (their canvases draw on top).
    MainScreen& menu = buildMainScreen(root, {.library = buildLibraryScreen,
                                              .daily = buildDailyScreen,
                                              .myWorks = buildMyWorksScreen,
                                              .shop = buildShopScreen});
    engine::Ref<MainScreen> menuRef(&menu);
    if (Screen* menuPanel = menu.screen.get()) {
        screens.registerHome(menu, *menuPanel, [menuRef] {
            if (menuRef)
                menuRef->Initialize();
        });
    }
    buildGameScreen(root, {.sortOrder = 10, .pictureMaxScale = config::kPictureMaxScale});
    buildPermissionsPopup(root.createChild("PermissionsPopup"));
    buildImportPopup(root.createChild("ImportPopup"));
    buildStorePopup(root.createChild("MenuPopupStore"));
    buildNotEnoughCurrencyPopup(root.createChild("MenuPopupNotEnoughCurrency"));
    buildNoticePopups(root);
    buildSaveFailedPopup(root.createChild("MenuPopupSaveFailed"));
    buildCloudPopups(root);
    buildFeedbackPopup(root.createChild("MenuPopupFeedback"));
    connectMenuPopups(screens);
    screens.showMenuWaitHook = [menuRef](bool show) {
        if (menuRef)
            menuRef->ShowWait(show);
    };
    // While a picture waits on its downloads, back gives up the opening.
    screens.homeBackHook = [menuRef] { return menuRef && menuRef->CancelOpening(); };
    managers.createChild("StartPicture").addComponent<StartPicture>();
    // A picture holds the memory now; the menus come back with the scene reload.
    screens.releaseMenusForPlayHook = [&root = root] {
        for (const char* name : {"MainScreen", "MenuPopupSelectedLevel", "MenuPopupSettings",
                                 "MenuPopupConfirmExit", "ImportPopup"}) {
            if (engine::Node* node = root.findChild(name))
                node->destroy();
        }
    };
}

}  // namespace

void useTestStore(const std::filesystem::path& dataFolder, TestStoreMode mode) {
    IAPReceiver::SetStoreFactory([dataFolder, mode] {
        TestStore::Options options{.mode = mode};
        if (!dataFolder.empty())
            options.ledgerFile = dataFolder / TestStore::kLedgerFileName;
        // The sandbox store is set up with the catalogue's prices, as a store console would be.
        for (const IAPPackage& package : buildCatalogue(0))
            options.usdPrices[package.SKU] = package.USDPrice;
        return std::make_unique<TestStore>(std::move(options));
    });
}

void registerScenes(engine::Engine& engine) {
    forwardPlayReportsToAchievements();
    // The ads come from our house network; the bootstrap reads its settings.
    engine::Engine* running = &engine;
    TesmarApp::SetAdManagerFactory([running](const AdManagerDesc& desc) {
        TesmarApp* app = TesmarApp::Instance();
        const HouseAdSettings settings =
            app ? houseAdSettings(app->AppConfigs()) : HouseAdSettings{};
        return makeHouseAdManager(*running, settings, desc);
    });
    engine.resources().registerPrefab("Menu/TesmarApp", buildOperations);
    registerMenuPopupPrefabs(engine.resources());
    registerRewardPrefabs(engine.resources());
    engine.resources().registerPrefab("Menu/MenuPopupSelectedLevel", buildSelectLevelPopup);
    engine.registerScene(std::string(kFirstScene), buildMainScene);
    engine.registerScene(std::string(kShowcaseScene), [](engine::Node& root) {
        buildShowcaseScene(root);
        // Nothing lies beneath it, so back leaves the game as on the first screen.
        root.createChild("Keys").addComponent<QuitOnBack>();
    });
    // --- picture scene ---
    engine.registerScene(std::string(kPictureScene), buildPictureScene);
    // --- end picture scene ---
}

std::string_view findScene(std::string_view name) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    for (std::string_view scene : {kFirstScene, kShowcaseScene, kPictureScene}) {
        if (std::equal(scene.begin(), scene.end(), name.begin(), name.end(),
                       [&](char a, char b) { return lower(a) == lower(b); }))
            return scene;
    }
    return {};
}

void buildAppNode(engine::Engine& engine) {
    engine::Node& app = engine.createNode("App");
    app.keepAcrossReloads();
    app.addComponent<engine::ui::PointerRouter>();
    app.addComponent<QuitAfterFrames>();
}

}  // namespace huebook
