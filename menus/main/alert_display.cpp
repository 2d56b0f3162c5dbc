/*
 * Turns a running count into a small badge: UpdateAlert stores the count, refresh copies it to the
 * badge's nodes, and the event goes out last. buildAlertBadge creates the node tree those steps
 * write to and links the disc and the optional text through AlertImage and alertText. The
 * component sits on the outer node and only the image below it is switched, so hiding the badge
 * leaves the component itself enabled.
 */
#include "menus/main/alert_display.h"

#include <algorithm>
#include <string>

#include "engine/core/node.h"
#include "engine/ui/sprite_graphic.h"
#include "engine/ui/text_graphic.h"
#include "engine/ui/ui_rect.h"
#include "screens/ui_art.h"
#include "screens/ui_theme.h"

namespace huebook {

void AlertDisplay::UpdateAlert(int newCount) {
    // Count and badge change before the event, so a listener reading AlertCount() gets the new
    // value. RemoveAlert at 0 stores 0 but reports -1.
    alertCount = std::max(newCount, 0);
    refresh();
    OnAlertCountChanged.invoke("AlertDisplay", newCount);
}

void AlertDisplay::refresh() {
    if (AlertImage)
        AlertImage->setActive(alertCount > 0);
    // 99 is written in full; from 100 on the text is "99+".
    if (alertText)
        alertText->setText(alertCount > 99 ? "99+" : std::to_string(alertCount));
}

AlertDisplay& buildAlertBadge(engine::Node& parent, float side, bool withCount) {
    engine::Node& holder = parent.createChild("Badge");
    auto& place = holder.addComponent<engine::ui::UiRect>();
    place.setAnchors({1, 1}, {1, 1});
    place.setPivot({0.5f, 0.5f});
    place.setSizeDelta({side, side});
    auto& display = holder.addComponent<AlertDisplay>();

    // The white rim keeps the badge readable over any icon or picture.
    engine::Node& image = holder.createChild("Image");
    image.addComponent<engine::ui::UiRect>().stretchOverParent();
    auto& rim = image.addComponent<engine::ui::SpriteGraphic>(art::disc());
    rim.setColor(theme::kSurface);
    rim.setRaycastTarget(false);
    engine::Node& dot = image.createChild("Dot");
    auto& inner = dot.addComponent<engine::ui::UiRect>();
    inner.stretchOverParent();
    // At least 3 units, however small the badge: side 50 gives a rim of 6, while side 20 would
    // give 2.4 and gets 3.
    const float rimWidth = std::max(3.0f, side * 0.12f);
    inner.setOffsets({rimWidth, rimWidth}, {-rimWidth, -rimWidth});
    auto& fill = dot.addComponent<engine::ui::SpriteGraphic>(art::disc());
    fill.setColor(theme::kWarning);
    fill.setRaycastTarget(false);
    display.AlertImage = &image;

    if (withCount) {
        engine::Node& count = dot.createChild("Count");
        count.addComponent<engine::ui::UiRect>().stretchOverParent();
        auto& text = count.addComponent<engine::ui::TextGraphic>(
            "0", engine::ui::TextStyle{.typeface = std::string(engine::ui::kBoldTypefacePath),
                                       .size = side * 0.5f,
                                       .align = engine::ui::TextAlign::MiddleCentre});
        text.setColor(theme::kOnAccent);
        text.setRaycastTarget(false);
        display.alertText = &text;
    }
    image.setActive(false);
    return display;
}

}  // namespace huebook
