#pragma once
// The game's event channel: what happens to pictures, for the screens that
// must refresh. Data of "LevelPlayed" and the other picture events is the
// picture's std::shared_ptr<huebook::LevelData>.

#include <memory>
#include <typeindex>

#include "framework/event_manager.h"
#include "model/level_data.h"

namespace huebook {

namespace gameevents {
inline constexpr const char* kLevelLoading = "LevelLoading";
inline constexpr const char* kLevelLoadFinished = "LevelLoadFinished";
inline constexpr const char* kLevelPlayed = "LevelPlayed";
inline constexpr const char* kLevelCompleted = "LevelCompleted";
inline constexpr const char* kLevelProgressDeleted = "LevelProgressDeleted";
inline constexpr const char* kLevelUnlocked = "LevelUnlocked";
}  // namespace gameevents

class GameEventManager : public GameCore::EventManager<GameEventManager> {
protected:
    GameCore::EventDataTypes GetEventDataTypes() const override {
        const std::type_index level = typeid(std::shared_ptr<LevelData>);
        return {
            {gameevents::kLevelLoading, {}},
            {gameevents::kLevelLoadFinished, {typeid(bool)}},
            {gameevents::kLevelPlayed, {level}},
            {gameevents::kLevelCompleted, {level}},
            {gameevents::kLevelProgressDeleted, {level}},
            {gameevents::kLevelUnlocked, {level}},
        };
    }
};

}  // namespace huebook
