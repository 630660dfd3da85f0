/*
 * Tests three small components and a naming helper under one theme fixture: badges, section
 * headers, filter chips and the optional identifier. Fixed properties such as symbols, colours and
 * label keys are compared with a table, while shapes and positions are read from grabbed images by
 * sampling pixels. Accessible interfaces are queried from the widgets themselves, so role, name,
 * state and the press action are checked as assistive tools would meet them. The chip keeps no
 * selection of its own accord: a click runs the callback, and the owner calls setSelected.
 */
#include "foundation/preferences/preference_store.h"
#include "support/test_environment.h"
#include "ui/accessibility/optional_accessibility_identifier.h"
#include "ui/components/tz_badge.h"
#include "ui/components/tz_filter_chip.h"
#include "ui/components/tz_section_header.h"
#include "ui/theme/symbol_icons.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/theme_controller.h"

#include <QAccessible>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>
#include <set>

namespace tessavane {
namespace {

class ComponentsTest : public ::testing::Test {
protected:
    void SetUp() override { controller.setAppearance(AppAppearance::dark); }

    // Each member is built from the one above it, so the order has to stay: folder, store,
    // controller. Destruction runs the other way and removes the folder last.
    tessavane::testing::TemporaryDirectory folder;
    PreferenceStore defaults{folder / "defaults.json"};
    ThemeController controller{defaults, nullptr};
};

TEST_F(ComponentsTest, BadgeKindsHaveTheirOwnSymbolColourAndLabel)
{
    using Kind = TzBadge::Kind;
    // Colours may be shared, as audit and warning do, so the symbol and the label are what tell
    // such kinds apart.
    const struct {
        Kind kind;
        std::string_view symbol;
        QColor color;
        std::string key;
    } cases[] = {
        {Kind::favorite, "star.fill", TessavaneColor::highlight(), "collection.favorite"},
        {Kind::graded, "seal.fill", TessavaneColor::accent(), "collection.graded"},
        {Kind::trade, "arrow.left.arrow.right", TessavaneColor::accentSecondary(), "collection.for_trade"},
        {Kind::sale, "tag.fill", TessavaneColor::specialty(), "collection.for_sale"},
        {Kind::audit, "exclamationmark.triangle.fill", TessavaneColor::warning(), "audit.issues"},
        {Kind::owned, "checkmark", TessavaneColor::highlight(), "search.owned_badge"},
        {Kind::success, "checkmark.circle.fill", TessavaneColor::success(), "scanner.confirmed"},
        {Kind::warning, "exclamationmark.circle.fill", TessavaneColor::warning(), "audit.needs_review"},
    };
    std::set<QString> labels;
    for (const auto& testCase : cases) {
        EXPECT_EQ(TzBadge::symbolName(testCase.kind), testCase.symbol);
        // A symbol name matching the table is not enough; it must also resolve to an icon that can
        // be drawn.
        EXPECT_FALSE(symbolIcon(testCase.symbol).isNull()) << testCase.symbol;
        EXPECT_EQ(TzBadge::color(testCase.kind), testCase.color) << testCase.symbol;
        EXPECT_EQ(TzBadge::label(testCase.kind).key, testCase.key);
        TzBadge badge(testCase.kind);
        EXPECT_NE(badge.accessibleName(), QString::fromStdString(testCase.key)); // the string table has a text
        labels.insert(badge.accessibleName());
    }
    // The set drops duplicates, so its size equals the number of cases only if no two kinds have
    // the same label.
    EXPECT_EQ(labels.size(), std::size(cases));
}

TEST_F(ComponentsTest, BadgeIsASymbolInsetOnADarkCircle)
{
    // Replaces the dark appearance from SetUp. On a light background the corners outside the
    // circle are bright and the circle itself stays dark, so the lightness limits of 200 and 110
    // can tell them apart.
    controller.setAppearance(AppAppearance::light);
    TzBadge badge(TzBadge::Kind::graded);
    EXPECT_EQ(badge.objectName(), QStringLiteral("tz.badge"));
    const QSize size = badge.sizeHint();
    EXPECT_EQ(size.width(), size.height());
    // The 10 is an inset of 5 on each side, which is why the search for the symbol below starts at
    // 5 and stops 5 before the far edge.
    EXPECT_EQ(size.width(), TzBadge::symbolSize() + 10);
    badge.resize(size);
    const QImage image = badge.grab().toImage();
    EXPECT_GT(image.pixelColor(0, 0).lightness(), 200);                // outside the circle
    EXPECT_LT(image.pixelColor(size.width() / 2, 2).lightness(), 110); // the rim, inside the inset
    bool symbolDrawn = false;
    for (int y = 5; y < size.height() - 5; ++y) {
        for (int x = 5; x < size.width() - 5; ++x) {
            // One pixel of the exact accent colour is enough. Pixels on the symbol's edges are
            // blended with the dark circle and would not match.
            symbolDrawn = symbolDrawn || image.pixelColor(x, y).rgb() == TessavaneColor::accent().rgb();
        }
    }
    EXPECT_TRUE(symbolDrawn);
}

TEST_F(ComponentsTest, SectionHeaderIsAHeadingWithItsAccessoryVerbatim)
{
    // The factory returns a plain pointer to a header without a parent here, so the unique_ptr
    // takes over deleting it.
    std::unique_ptr<TzSectionHeader> localized(
        TzSectionHeader::localized({"pagination.items_per_page"}, LocalizableResource{"pagination.first"}));
    EXPECT_EQ(localized->titleText(), QStringLiteral("Items per page"));
    EXPECT_EQ(localized->accessoryText(), QStringLiteral("First"));

    // Passes the same text that was a key above. Here it must come out unchanged instead of being
    // looked up and shown as "First".
    std::unique_ptr<TzSectionHeader> verbatim(
        TzSectionHeader::withVerbatimAccessory({"pagination.items_per_page"}, QStringLiteral("pagination.first")));
    EXPECT_EQ(verbatim->accessoryText(), QStringLiteral("pagination.first"));
    EXPECT_EQ(verbatim->objectName(), QStringLiteral("tz.sectionHeader"));

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(verbatim.get());
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Heading);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Items per page"));

    // With an accessory the title keeps the leading edge and the accessory the trailing one.
    TzSectionHeader header(QStringLiteral("Recent"), QStringLiteral("12"));
    header.resize(400, header.sizeHint().height());
    const QImage image = header.grab().toImage();
    // The reference pixel is at the top in the middle, in the gap between title and accessory.
    // Fully transparent pixels don't count as ink, whatever colour they hold.
    const auto columnHasInk = [&](int from, int to) {
        for (int x = from; x < to; ++x) {
            for (int y = 0; y < image.height(); ++y) {
                if (image.pixelColor(x, y) != image.pixelColor(200, 0) && image.pixelColor(x, y).alpha() > 0) {
                    return true;
                }
            }
        }
        return false;
    };
    EXPECT_TRUE(columnHasInk(0, 20));
    // The middle columns must stay empty: the title ends before 150 and the short accessory starts
    // after 350, so the spare width lies between them.
    EXPECT_FALSE(columnHasInk(150, 350));
    EXPECT_TRUE(columnHasInk(380, 400));
}

TEST_F(ComponentsTest, FilterChipReportsClicksAndLeavesSelectionToItsOwner)
{
    int clicks = 0;
    TzFilterChip chip(QStringLiteral("Fire"), 0, false, [&] { ++clicks; });
    EXPECT_EQ(chip.objectName(), QStringLiteral("tz.filterChip"));
    chip.resize(chip.sizeHint());
    chip.show();
    QTest::mouseClick(&chip, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    // The click has been reported, but the chip must not select itself; that waits for
    // setSelected.
    EXPECT_FALSE(chip.isSelected());
    // A count of 0 is a value and is read out, unlike a missing count, which gives an empty text
    // in the table below.
    EXPECT_EQ(chip.accessibleDescription(), QStringLiteral("0 Cards"));

    const QImage unselected = chip.grab().toImage();
    chip.setSelected(true);
    const QImage selected = chip.grab().toImage();
    // Four pixels in from the right edge lies the fill, and the last column is the border.
    // Unselected, the border differs from the fill; selected, both take the accent colour.
    const QPoint inside(chip.width() - 4, chip.height() / 2);
    EXPECT_EQ(unselected.pixelColor(inside).rgb(), TessavaneColor::surfaceElevated().rgb());
    EXPECT_EQ(selected.pixelColor(inside).rgb(), TessavaneColor::accent().rgb());
    EXPECT_EQ(selected.pixelColor(chip.width() - 1, chip.height() / 2).rgb(), TessavaneColor::accent().rgb());
    EXPECT_NE(unselected.pixelColor(chip.width() - 1, chip.height() / 2).rgb(),
              TessavaneColor::surfaceElevated().rgb());

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&chip);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Button);
    EXPECT_TRUE(accessible->state().selected);
    chip.setSelected(false);
    // The interface was obtained while the chip was selected, so it has to read the state afresh
    // instead of keeping a copy.
    EXPECT_FALSE(accessible->state().selected);
    // Pressing through the accessible interface must run the same callback as the mouse, bringing
    // the count to 2.
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks, 2);

    // A given text wins over the count, so 12 with "12 of 40" reads "12 of 40". The count is put
    // into words when no text is given.
    const struct {
        std::optional<std::int64_t> count;
        std::optional<QString> given;
        QString value;
    } values[] = {
        {std::nullopt, std::nullopt, QString()},
        {12, std::nullopt, QStringLiteral("12 Cards")},
        {12, QStringLiteral("12 of 40"), QStringLiteral("12 of 40")},
        {std::nullopt, QString(), QString()},
    };
    for (const auto& testCase : values) {
        EXPECT_EQ(TzFilterChip::accessibilityValue(testCase.count, testCase.given), testCase.value);
    }
    // The title is the same, so the difference in width comes from the count: even a 0 takes up
    // room, and no count takes none.
    EXPECT_LT(TzFilterChip(QStringLiteral("Fire"), std::nullopt, false, {}).sizeHint().width(),
              chip.sizeHint().width());
}

TEST_F(ComponentsTest, OptionalIdentifierLeavesTheWidgetAsItWasWithoutOne)
{
    // An empty identifier is treated like a missing one, so neither wipes out a name the widget
    // already has.
    const struct {
        std::optional<QString> identifier;
        QString objectName;
    } cases[] = {
        {QStringLiteral("sets.filter.fire"), QStringLiteral("sets.filter.fire")},
        {QString(), QStringLiteral("before")},
        {std::nullopt, QStringLiteral("before")},
    };
    for (const auto& testCase : cases) {
        QWidget widget;
        widget.setObjectName(QStringLiteral("before"));
        applyOptionalAccessibilityIdentifier(widget, testCase.identifier);
        EXPECT_EQ(widget.objectName(), testCase.objectName);
    }
}

} // namespace
} // namespace tessavane
