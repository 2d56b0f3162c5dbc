#pragma once
// The game's operations object, kept for the whole run (it survives the scene
// reload that leaves a picture). It carries what the main menu must remember
// across that reload: the sub-screen last shown and the library category last
// chosen, and answers for them as the NavigationMemoryPort while it lives.
// It reports the first session a few seconds after the start. The ad pacing
// and the rewarded ads it will front come with the ad manager.
// Main thread only.

#include <string>

#include "engine/core/object.h"
#include "framework/singletons.h"
#include "game/game_ports.h"
#include "gameops/tracking_manager.h"

namespace huebook {

class TesmarGameOpsWrapper : public GameCore::PersistentSingleton<TesmarGameOpsWrapper>,
                             public NavigationMemoryPort {
public:
    // Object name of the main screen's sub-screen last shown ("LibraryScreen", ...).
    std::string nameSubScreen;
    // The library category last chosen.
    int indexCategory = 0;
    // The game-event tracker on the same object, when there is one.
    engine::Ref<TrackingManager> TrackingManagerInstance;

    // Remembers the sub-screen the main screen shows now.
    void ShowSubScreen(const std::string& name) override { nameSubScreen = name; }
    // Remembers the category the library shows now.
    void ShowCategory(int index) override { indexCategory = index; }
    std::string NameSubScreen() const override { return nameSubScreen; }
    int IndexCategory() const override { return indexCategory; }

    // How long after the start the first session is reported: once the
    // start-up work (the banner's request among it) is under way.
    static constexpr double kFirstSessionDelaySeconds = 3.0;

protected:
    void onCreate() override;
    void onDestroy() override;

private:
    engine::Routine reportFirstSession();
};

}  // namespace huebook
