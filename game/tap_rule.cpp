/*
 * Decides what a tap does without colouring anything itself. tapSearchAt turns the zoom into a
 * sampling window; plainTapOutcome tests the tapped pixel, then the window, then the wrong-colour
 * case. A wrong colour is therefore reported only when no sample hit an uncoloured region of the
 * selected colour.
 */
#include "game/tap_rule.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/picture_data.h"

namespace huebook {

TapSearch tapSearchAt(float zoom, float maxZoom) {
    // The negated test also rejects NaN. The default window has c = 0, so the search loops do not
    // run.
    if (!(zoom > 0.0f) || !std::isfinite(maxZoom / zoom))
        return {};
    // nearbyint follows the default rounding mode: to nearest, ties to even.
    const auto c = static_cast<std::int32_t>(std::nearbyint(maxZoom / zoom * 4.0f));
    // With maxZoom 8, zoom 2 gives c = 16 and step 4, and zoom 8 gives c = 4 and step 1.
    return {c, std::max(static_cast<std::int32_t>(static_cast<float>(c) * 0.25f), 1)};
}

TapOutcome plainTapOutcome(PictureData& picture, std::int32_t x, std::int32_t y,
                           std::int32_t selectedColorIndex, TapSearch search) {
    Region* tapped = picture.GetRegion(x, y);
    if (tapped && tapped->ColorIndex == selectedColorIndex && !tapped->IsColored)
        return {TapOutcome::Kind::Feedback, tapped};
    // The nearest sample wins, so the region the player aimed at beats one the
    // window merely reaches.
    const std::int32_t step = std::max(search.step, 1);
    Region* nearest = nullptr;
    std::int64_t nearestDistance = std::numeric_limits<std::int64_t>::max();
    for (std::int32_t i = x - search.c; i < x + search.c; i += step) {
        for (std::int32_t j = y - search.c; j < y + search.c; j += step) {
            const std::int64_t dx = i - x, dy = j - y;
            const std::int64_t distance = dx * dx + dy * dy;
            // Skips the region lookup when the sample cannot win. On a tie the first one found
            // stays, the one with lower i, then lower j.
            if (distance >= nearestDistance)
                continue;
            Region* near = picture.GetRegion(i, j);
            if (near && near->ColorIndex == selectedColorIndex && !near->IsColored) {
                nearest = near;
                nearestDistance = distance;
            }
        }
    }
    if (nearest)
        return {TapOutcome::Kind::ColorNear, nearest};
    if (tapped && !tapped->IsColored)
        return {TapOutcome::Kind::WrongColor, tapped};
    return {};
}

}  // namespace huebook
