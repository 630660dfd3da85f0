/*
 * Checks that a label given a brand colour shows it at once and changes it when the theme
 * controller switches appearance, with no further call on the label.
 */
#include "foundation/preferences/preference_store.h"
#include "support/test_environment.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/theme_controller.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(BrandTextColorTest, TheTextTakesTheColourOfTheSchemeAndFollowsASwitch)
{
    testing::TemporaryDirectory folder;
    PreferenceStore defaults{folder / "defaults.json"};
    ThemeController controller{defaults, nullptr};
    controller.setAppearance(AppAppearance::light);
    QLabel label(QStringLiteral("Library"));
    // The colour is handed over as a function of the scheme, not as a fixed value, so it can be
    // evaluated again at a switch. The controller is not passed, and it already exists when this
    // is called.
    followBrandTextColor(&label, &TessavaneColor::textSecondary);
    // The colour is read through the label's own foreground role, so the check holds for whichever
    // palette role the label draws its text with.
    EXPECT_EQ(label.palette().color(label.foregroundRole()), TessavaneColor::textSecondary(ColorScheme::light));

    controller.setAppearance(AppAppearance::dark);
    EXPECT_EQ(label.palette().color(label.foregroundRole()), TessavaneColor::textSecondary(ColorScheme::dark));
}

} // namespace
} // namespace tessavane
