/*
 * Checks how an alert badge keeps its count, shows or hides its image and reports changes, by
 * adding, setting and removing alerts on one badge and recording what its listeners receive.
 */
#include "menus/main/alert_display.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/node.h"
#include "engine/ui/text_graphic.h"
#include "tests/support/ui_gl_fixture.h"

namespace {

class AlertDisplayTest : public uitest::UiGlTest {};

TEST_F(AlertDisplayTest, CountNeverDropsBelowZeroAndTheBadgeShowsOnlyAboveIt) {
    huebook::AlertDisplay& badge = huebook::buildAlertBadge(canvas->node(), 30, true);
    engine->step();
    std::vector<int> reported;
    badge.OnAlertCountChanged.add([&](int count) { reported.push_back(count); });
    EXPECT_FALSE(badge.AlertImage->isActiveSelf());

    badge.AddAlert();
    badge.AddAlert();
    EXPECT_EQ(badge.AlertCount(), 2);
    EXPECT_TRUE(badge.AlertImage->isActiveSelf());
    EXPECT_EQ(badge.alertText->text(), "2");

    // Removing at zero separates the two values: listeners get the requested -1, while
    // AlertCount() stays at 0 and the image stays hidden.
    badge.UpdateAlert(0);
    badge.RemoveAlert();
    EXPECT_EQ(badge.AlertCount(), 0);
    EXPECT_FALSE(badge.AlertImage->isActiveSelf());
    EXPECT_EQ(reported, (std::vector<int>{1, 2, 0, -1})) << "the count as it was asked for";
}

}  // namespace
