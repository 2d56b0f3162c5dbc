#pragma once
// The game's event channel: what happens to pictures, for the screens that
// must refresh. Data of "LevelPlayed" and the other picture events is the
// picture's std::shared_ptr<huebook::LevelData>.

#include <memory>
#include <typeindex>

#include "framework/event_manager.h"
#include "model/level_data.h"

namespace huebook {

namespace GameEvents {
inline constexpr const char* LevelLoading = "LevelLoading";
inline constexpr const char* LevelLoadFinished = "LevelLoadFinished";
inline constexpr const char* LevelPlayed = "LevelPlayed";
inline constexpr const char* LevelCompleted = "LevelCompleted";
inline constexpr const char* LevelProgressDeleted = "LevelProgressDeleted";
inline constexpr const char* LevelUnlocked = "LevelUnlocked";
}  // namespace GameEvents

class GameEventManager : public GameCore::EventManager<GameEventManager> {
protected:
    GameCore::EventDataTypes GetEventDataTypes() const override {
        const std::type_index level = typeid(std::shared_ptr<LevelData>);
        return {
            {GameEvents::LevelLoading, {}},
            {GameEvents::LevelLoadFinished, {typeid(bool)}},
            {GameEvents::LevelPlayed, {level}},
            {GameEvents::LevelCompleted, {level}},
            {GameEvents::LevelProgressDeleted, {level}},
            {GameEvents::LevelUnlocked, {level}},
        };
    }
};

}  // namespace huebook
