/*
 * Gives every report listed here an empty body, so code under test can call its tracking port
 * without any effect. The class keeps no state: a derived test brings its own counters and
 * overrides the reports it wants to see.
 */
#pragma once
// A tracking port that reports nothing: a test derives from it and overrides only the
// reports it counts.

#include <string>

#include "game/game_ports.h"

namespace uitest {

// Each method is marked override, so a changed signature in the port stops the build instead of
// leaving a method here that is never called.
class SilentTracking : public huebook::TrackingPort {
public:
    void LogEventPictureFirstStarted(const std::string&) override {}
    void LogEventFirstPictureStarted(const std::string&) override {}
    // The level data is not touched, so a null pointer does no harm here.
    void LogEventDailyPictureFirstStarted(const std::string&,
                                          const huebook::JsonLevelData*) override {}
    void LogEventPictureRestarted(const std::string&) override {}
    void LogEventPictureRecompleted(const std::string&) override {}
    void LogEventPictureFirstCompleted(const std::string&) override {}
    void LogEventFirstPictureCompleted(const std::string&) override {}
    void LogEventDailyPictureFirstCompleted(const std::string&,
                                            const huebook::JsonLevelData*) override {}
    void LogEventFinishedGameCount() override {}
    // The duration is dropped like the rest; a test that checks times must override this.
    void SetDurationPicture(const std::string&, int) override {}
    void LogEventFirstChoseNumber(const std::string&) override {}
    void LogEventFirstColored(const std::string&) override {}
    void LogEventFirstBombUsed(const std::string&) override {}
    void LogEventBombBoosterUsed(const std::string&) override {}
    void LogEventFirstPaintUsed(const std::string&) override {}
    void LogEventPaintBoosterUsed(const std::string&) override {}
    void LogEventFreeFindColorTapped(const std::string&) override {}
    void LogEventFirstFindColorUsed(const std::string&) override {}
    void LogEventFindColorUsed(const std::string&) override {}
    void LogEventPictureShared(const std::string&) override {}
};

}  // namespace uitest
