#pragma once
// The daily pictures, the main menu's second sub-screen: today's picture
// large on a card at the top (its thumbnail, the month and the two-digit day,
// a "Play" pill, or "Finished today!" and "See it" once the player finished
// it), and under it every daily picture dated today or earlier,
// newest first, as many to a row as the library's gallery has columns, with a
// header at each month. Any of them opens
// through the main screen like a library picture. Before the first daily
// picture is due, a friendly "coming soon" panel takes the list's place.
//
// Everything is read again on each Show from the engine's local clock, so a
// new day's picture appears the next time the sub-screen shows; pictures
// dated after today never show. The date texts always show today, with or
// without a picture for it. Per-scene singleton. Main thread only.

#include <memory>
#include <optional>

#include "engine/core/object.h"
#include "framework/singletons.h"
#include "model/catalogue.h"

namespace engine {
class Clock;
class Node;
namespace gfx {
class TextureSource;
}
namespace ui {
class TextGraphic;
class TextureGraphic;
}  // namespace ui
}  // namespace engine

namespace huebook {

class DailyMissionScroller;
class Screen;

// A calendar day.
struct LocalDate {
    int day = 1;
    int month = 1;
    int year = 1970;
};

// Today on the engine's local clock (which tests can pin).
LocalDate localToday(const engine::Clock& clock);

class DailyScreen : public GameCore::SingletonComponent<DailyScreen> {
public:
    // Set by the build.
    engine::Ref<DailyMissionScroller> GalleryScroller;
    engine::Ref<engine::ui::TextGraphic> textMonth;
    engine::Ref<engine::ui::TextGraphic> textDay;
    engine::Ref<engine::ui::TextureGraphic> pictureDaily;
    engine::Ref<engine::Node> comingSoon;
    // Shown with today's picture, and the note that stands in without one.
    engine::Ref<engine::Node> playButton;
    engine::Ref<engine::Node> noPictureToday;
    // The card's caption and the play pill's label: a finished picture says so.
    engine::Ref<engine::ui::TextGraphic> textCaption;
    engine::Ref<engine::ui::TextGraphic> textPlay;
    static constexpr const char* kCaptionToday = "Today's picture";
    static constexpr const char* kCaptionFinished = "Finished today!";
    static constexpr const char* kPlayToday = "Play";
    static constexpr const char* kPlayFinished = "See it";

    // Called for every sub-screen by the main screen; nothing to prepare.
    void Initialize() {}
    // Reads today's records and fills the card, the list and the date texts.
    void Show();
    // Opens today's picture; nothing when there is none.
    void ShowPremium();
    // Opens the settings popup over the menu.
    void OnButtonSettings();

    // Today's record, or null when no picture is dated today.
    const JsonDailyData* todayData() const { return _todayData ? &*_todayData : nullptr; }

private:
    void showTodayPicture();
    void setPicture(std::shared_ptr<engine::gfx::TextureSource> texture);

    std::optional<JsonDailyData> _todayData;
};

// Builds the daily sub-screen under parent: the object "DailyScreen" with a
// Screen (id "daily", swipe transitions) and its DailyScreen, laid out
// inside the safe area.
Screen& buildDailyScreen(engine::Node& parent);

}  // namespace huebook
