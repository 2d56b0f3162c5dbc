#pragma once
// A badge counter: a small round warning-coloured badge that shows while its
// count is above 0, with the count written on it when it has a text.
//
// The count never drops below 0; OnAlertCountChanged reports the value as it
// was asked for (before clamping), so a listener can tell a "remove" that
// found nothing to remove. The badge refreshes each time the component is
// enabled. Main thread only.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "framework/callback.h"

namespace engine {
class Node;
namespace ui {
class TextGraphic;
}
}  // namespace engine

namespace huebook {

class AlertDisplay : public engine::Component {
public:
    // The badge graphic's node, shown while the count is above 0.
    engine::Ref<engine::Node> AlertImage;
    // The count on the badge; null for a plain dot.
    engine::Ref<engine::ui::TextGraphic> alertText;
    // Raised with the count asked for by UpdateAlert.
    GameCore::Event<int> OnAlertCountChanged;

    // Raises the count by 1.
    void AddAlert() { UpdateAlert(alertCount + 1); }
    // Lowers the count by 1 (not below 0).
    void RemoveAlert() { UpdateAlert(alertCount - 1); }
    // Sets the count (at least 0), refreshes the badge and raises the event.
    void UpdateAlert(int newCount);
    int AlertCount() const { return alertCount; }

protected:
    void onEnable() override { refresh(); }

private:
    void refresh();
    int alertCount = 0;
};

// Builds a badge under parent: a warning-coloured disc with a white rim,
// side units across, centred on the parent's upper-right corner; hidden at
// count 0. withCount writes the count on it.
AlertDisplay& buildAlertBadge(engine::Node& parent, float side, bool withCount);

}  // namespace huebook
