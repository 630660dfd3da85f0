/*
 * Checks the logo from two sides: what it paints, read back as the alpha of single pixels, and
 * what it tells assistive tools through its accessible interface. The painting test works on an
 * image of the logo alone, while the naming test asks Qt for the interface of logos that are on
 * show.
 */
#include "support/painted_alone.h"
#include "ui/components/tz_catalog_logo.h"

#include <QAccessible>
#include <QImage>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(TzCatalogLogoTest, SquareWithTheCornersOfAnApplicationIcon)
{
    EXPECT_DOUBLE_EQ(TzCatalogLogo::cornerRadius(100), 22.37);

    TzCatalogLogo logo(100);
    logo.setObjectName(QStringLiteral("home.logo"));
    EXPECT_EQ(logo.size(), QSize(100, 100));
    const QImage image = testing::paintedAlone(logo);
    // (5, 5) lies outside a corner of radius 22.37 (24.6 from its centre) but inside one of radius 10; (9, 9) inside.
    EXPECT_EQ(image.pixelColor(5, 5).alpha(), 0);
    EXPECT_EQ(image.pixelColor(9, 9).alpha(), 255);
    EXPECT_EQ(image.pixelColor(0, 50).alpha(), 255);
    EXPECT_EQ(image.pixelColor(99, 99).alpha(), 0);
}

TEST(TzCatalogLogoTest, NamedByTheApplicationUnlessDecorative)
{
    TzCatalogLogo named(48);
    named.show();
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(&named);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->text(QAccessible::Name), QStringLiteral("Tessavane"));
    EXPECT_FALSE(element->state().invisible);

    TzCatalogLogo decorative(48, true);
    // Shown first because Qt reports a hidden widget as invisible anyway; only on a visible logo
    // does the invisible state checked below depend on the decorative flag.
    decorative.show();
    QAccessibleInterface* hidden = QAccessible::queryAccessibleInterface(&decorative);
    ASSERT_NE(hidden, nullptr);
    EXPECT_TRUE(hidden->state().invisible);
    EXPECT_TRUE(hidden->text(QAccessible::Name).isEmpty());
    EXPECT_EQ(hidden->role(), QAccessible::NoRole);
}

} // namespace
} // namespace tessavane
