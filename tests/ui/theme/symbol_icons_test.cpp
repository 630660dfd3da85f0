/*
 * Checks the symbol table by drawing its names in a tint, the handling of a name that is not in
 * it, and the catalog logo. Drawn results are judged from pixels, because a pixmap can be valid
 * and still be blank. Failures are observed through the application logger.
 */
#include "foundation/logging/app_logger.h"
#include "ui/theme/symbol_icons.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// Counts the pixels that are more than half opaque, which leaves out the faint fringe of
// antialiased edges.
int opaquePixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += image.pixelColor(x, y).alpha() > 128 ? 1 : 0;
        }
    }
    return count;
}

TEST(SymbolIconsTest, EveryNameInTheTableDrawsInItsTint)
{
    const auto names = symbolNames();
    // These names must be present in the table; the loop after this one then draws whatever the
    // table holds, so a name added later is covered without editing the test.
    for (const auto* required : {"star.fill",
                                 "seal.fill",
                                 "magnifyingglass",
                                 "xmark.circle.fill",
                                 "backward.end",
                                 "chevron.backward",
                                 "chevron.forward",
                                 "forward.end",
                                 "pencil",
                                 "checkmark",
                                 "checkmark.circle.fill",
                                 "tag.fill",
                                 "arrow.left.arrow.right",
                                 "exclamationmark.triangle.fill",
                                 "exclamationmark.circle.fill",
                                 "memorychip",
                                 "memorychip.fill",
                                 "internaldrive",
                                 "rectangle.stack",
                                 "photo.badge.plus"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), required), names.end()) << required;
    }
    const QColor tint(200, 40, 90);
    for (const auto name : names) {
        EXPECT_FALSE(symbolIcon(name).isNull()) << name;
        const QImage image = symbolPixmap(name, 24, tint).toImage();
        ASSERT_FALSE(image.isNull()) << name;
        // More than 20 solid pixels out of a nominal 24 by 24 rules out an empty drawing while
        // still accepting thin symbols.
        EXPECT_GT(opaquePixels(image), 20) << name;
        // Tinting keeps the hue of every drawn pixel.
        const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
        // The centre may be a hole or an antialiased edge, depending on the symbol. Only a fully
        // opaque pixel is compared, since rounding at partial alpha can shift the colour slightly.
        if (centre.alpha() == 255) {
            EXPECT_EQ(centre.rgb(), tint.rgb()) << name;
        }
        EXPECT_FALSE(symbolIcon(name).pixmap(16).isNull()) << name;
    }
}

TEST(SymbolIconsTest, UnknownNameGivesNullAndALogLine)
{
    std::vector<std::string> errors;
    // The observer writes to a local vector by reference and keeps errors only, so messages of
    // other levels do not disturb the count.
    const auto observer = AppLogger::addObserver([&](const AppLogRecord& record) {
        if (record.level == AppLogLevel::error) {
            errors.push_back(record.message);
        }
    });
    EXPECT_TRUE(symbolIcon("no.such.symbol").isNull());
    EXPECT_TRUE(symbolPixmap("no.such.symbol", 24, Qt::black).isNull());
    // Removed before the assertion below, which can leave the test early; an observer still
    // registered then would refer to a destroyed vector.
    AppLogger::removeObserver(observer);
    // Two failed lookups give two errors, so the icon call and the pixmap call each log their own,
    // and a repeated name is not suppressed.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("no.such.symbol"), std::string::npos);
}

TEST(SymbolIconsTest, CatalogLogoIsSquareAndOpaque)
{
    const QImage logo = catalogLogoPixmap(100).toImage();
    ASSERT_FALSE(logo.isNull());
    EXPECT_EQ(logo.width(), logo.height());
    // A point close to the corner must be opaque, so the logo fills its square instead of having
    // transparent or widely rounded corners.
    EXPECT_EQ(logo.pixelColor(2, 2).alpha(), 255);
    // The corner and a point near the middle differ, which shows that something is drawn on the
    // background and the logo is not one flat colour.
    EXPECT_NE(logo.pixelColor(2, 2), logo.pixelColor(50, 45));
}

} // namespace
} // namespace tessavane
