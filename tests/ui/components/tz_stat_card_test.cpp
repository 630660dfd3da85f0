/*
 * Drives the stat card through its public surface: the text it offers to assistive technology, the
 * height it asks for, the font of its value and the pixels it paints. The cards are built from one
 * aggregate in the order value, label, detail, highlight flag, label flag. Geometry tests size the
 * card by hand and read the result straight back, without showing it or running an event loop.
 */
#include "ui/components/tz_stat_card.h"

#include <QImage>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(TzStatCardTest, AccessibilityValueJoinsValueAndDetail)
{
    // A null string held in the optional and an absent optional must give the same text, and when
    // either side is empty the ", " goes with it.
    const struct {
        QString value;
        std::optional<QString> detail;
        QString expected;
    } cases[] = {
        {QStringLiteral("1,204"), QStringLiteral("+12 this week"), QStringLiteral("1,204, +12 this week")},
        {QStringLiteral("1,204"), QString(), QStringLiteral("1,204")},
        {QStringLiteral("1,204"), std::nullopt, QStringLiteral("1,204")},
        {QString(), QStringLiteral("none yet"), QStringLiteral("none yet")},
        {QString(), std::nullopt, QString()},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(TzStatCard::accessibilityText(testCase.value, testCase.detail), testCase.expected)
            << testCase.expected.toStdString();
    }
}

TEST(TzStatCardTest, OneAccessibleElementWhetherTheLabelShowsOrNot)
{
    for (const bool showsLabel : {true, false}) {
        TzStatCard card({QStringLiteral("58"), "home.metric.cards", QStringLiteral("of 102"), false, showsLabel});
        EXPECT_EQ(card.accessibleName(), QStringLiteral("home.metric.cards"));
        EXPECT_EQ(card.accessibleDescription(), QStringLiteral("58, of 102"));
        // The card has no child objects, so no inner label can turn up as a second accessible
        // element.
        EXPECT_TRUE(card.children().isEmpty());
    }
}

TEST(TzStatCardTest, LinesTakeSpaceOnlyWhenShown)
{
    const TzStatCard plain({QStringLiteral("58"), "cards", std::nullopt, false, true});
    const TzStatCard emptyDetail({QStringLiteral("58"), "cards", QString(), false, true});
    const TzStatCard detail({QStringLiteral("58"), "cards", QStringLiteral("of 102"), false, true});
    const TzStatCard valueOnly({QStringLiteral("58"), "cards", std::nullopt, false, false});
    EXPECT_EQ(emptyDetail.sizeHint().height(), plain.sizeHint().height());
    EXPECT_GT(detail.sizeHint().height(), plain.sizeHint().height());
    EXPECT_LT(valueOnly.sizeHint().height(), plain.sizeHint().height());
}

TEST(TzStatCardTest, LongValueShrinksToSixtyPercentAtMost)
{
    // The hinted width gives the baseline font. At three quarters of it the font must lie strictly
    // between 60% and 100%, and at 40 the floor holds: a natural 20 pt would end at 12 pt.
    TzStatCard card({QStringLiteral("1,234,567,890.00 €"), "value", std::nullopt, false, true});
    card.resize(card.sizeHint());
    const double natural = card.valueFont().pointSizeF();
    card.resize(card.sizeHint().width() * 3 / 4, card.sizeHint().height());
    EXPECT_LT(card.valueFont().pointSizeF(), natural);
    EXPECT_GT(card.valueFont().pointSizeF(), natural * 0.6);
    card.resize(40, card.sizeHint().height());
    EXPECT_NEAR(card.valueFont().pointSizeF(), natural * 0.6, 0.01);
}

TEST(TzStatCardTest, HighlightChangesOnlyTheValue)
{
    TzStatCard normal({QStringLiteral("58"), "cards", QStringLiteral("of 102"), false, true});
    TzStatCard highlighted({QStringLiteral("58"), "cards", QStringLiteral("of 102"), true, true});
    normal.resize(200, normal.sizeHint().height());
    highlighted.resize(200, highlighted.sizeHint().height());
    const QImage plainImage = normal.grab().toImage();
    const QImage highlightImage = highlighted.grab().toImage();
    ASSERT_EQ(plainImage.size(), highlightImage.size());
    // The value line starts 12 below the top edge. Row valueBottom itself falls in neither range
    // checked below, which leaves one row of tolerance between value and label.
    const int valueBottom = 12 + QFontMetrics(normal.valueFont()).height();
    const auto differs = [&](int top, int bottom) {
        for (int y = top; y < bottom; ++y) {
            for (int x = 0; x < plainImage.width(); ++x) {
                if (plainImage.pixel(x, y) != highlightImage.pixel(x, y)) {
                    return true;
                }
            }
        }
        return false;
    };
    EXPECT_TRUE(differs(12, valueBottom));
    EXPECT_FALSE(differs(valueBottom + 1, plainImage.height()));
    EXPECT_EQ(normal.objectName(), QStringLiteral("tz.statCard"));
}

} // namespace
} // namespace tessavane
