/*
 * Checks the geometry of a two-image comparison at three levels: the choice of arrangement and
 * image size, the frames computed from measurements, and the widgets a real layout moves. The
 * frame tests feed in made-up part sizes through callbacks, so their numbers depend on no font or
 * style. Parts are known by position alone, which makes the order of the eight parts a contract
 * between the callbacks, the frames and the widgets added. A last test covers the separate page
 * frame.
 */
#include "ui/layout/desktop_page_layout.h"
#include "ui/layout/review_comparison_columns.h"

#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>
#include <map>

namespace tessavane {
namespace {

TEST(ReviewComparisonImageMetricsTest, ChoosesArrangementAndImageSize)
{
    struct Case {
        double width;
        std::optional<double> height;
        double actionWidth;
        bool sideBySide;
        double imageWidth;
        double imageHeight;
    };
    const double tallest = ReviewComparisonImageMetrics::maximumImageHeight;
    const double ratio = ReviewComparisonImageMetrics::cardAspectRatio;
    // Two images need at least 120 each beside the 12 spacing: 252 gives (252 - 12) / 2 = 120 and
    // stays side by side, while 251 stacks. An action column adds its own width and a second
    // spacing, so 400 gives (400 - 100 - 24) / 2 = 138, and 363 gives 119.5 and stacks. A negative
    // width yields an empty image.
    const Case cases[] = {
        {520, std::nullopt, 0, true, 200, tallest},     {251, std::nullopt, 0, false, 200, tallest},
        {252, std::nullopt, 0, true, 120, 120 / ratio}, {400, std::nullopt, 100, true, 138, 138 / ratio},
        {363, std::nullopt, 100, false, 200, tallest},  {520, 700, 0, true, 240 * ratio, 240},
        {520, 500, 0, true, 110 * ratio, 110},          {-5, std::nullopt, 0, false, 0, 0},
    };
    for (const Case& test : cases) {
        const auto layout = ReviewComparisonImageMetrics::layout(test.width, test.height, test.actionWidth);
        EXPECT_EQ(layout.isSideBySide, test.sideBySide) << test.width;
        EXPECT_NEAR(layout.imageWidth, test.imageWidth, 1e-9) << test.width;
        EXPECT_NEAR(layout.imageHeight, test.imageHeight, 1e-9) << test.width;
        EXPECT_EQ(layout.columnSpacing, 12);
    }
    EXPECT_NEAR(tallest, 279.36507936507934, 1e-9);
}

ReviewComparisonColumns::Measurements measurements(QSizeF control, std::map<int, double> heights)
{
    ReviewComparisonColumns::Measurements measure;
    // Both callbacks capture by value, so the returned object stays usable after this helper's
    // arguments are gone.
    measure.idealSize = [control](int) { return control; };
    measure.heightForWidth = [heights](int position, double) {
        const auto found = heights.find(position);
        // A position left out of the map measures as height 0, which is how a test leaves a part
        // empty.
        return found == heights.end() ? 0.0 : found->second;
    };
    return measure;
}

void expectRect(const QRectF& actual, const QRectF& expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 0.01);
    EXPECT_NEAR(actual.y(), expected.y(), 0.01);
    EXPECT_NEAR(actual.width(), expected.width(), 0.01);
    EXPECT_NEAR(actual.height(), expected.height(), 0.01);
}

TEST(ReviewComparisonColumnsTest, SideBySideCentresTheControlsBetweenTheImages)
{
    double measuredAt = 0;
    auto measure = measurements({100, 30}, {{0, 20}, {3, 20}, {2, 40}, {7, 24}});
    // The original callback is copied out first; a wrapper that called measure.heightForWidth
    // would call itself.
    const auto heights = measure.heightForWidth;
    measure.heightForWidth = [&](int position, double width) {
        measuredAt = width;
        return heights(position, width);
    };
    const auto frames = ReviewComparisonColumns::frames(700, std::nullopt, 8, measure);

    EXPECT_TRUE(frames.isSideBySide);
    // Measured at the width each column is given.
    EXPECT_EQ(measuredAt, 288);
    // Each column gets (700 - 100 - 2 * 12) / 2 = 288, so the second starts at 288 + 12 + 100 + 12
    // = 412. The 200 wide image is centred in it, 44 in from the edge, and sits 8 below the 20
    // high title.
    expectRect(frames.catalogTitle, {0, 0, 288, 20});
    expectRect(frames.scanTitle, {412, 0, 288, 20});
    expectRect(frames.catalogImage, {44, 28, 200, 279.365});
    expectRect(frames.scanImage, {456, 28, 200, 279.365});
    // The confirm control shares the image's vertical centre: 28 + 279.365 / 2 - 15 = 152.683.
    expectRect(frames.confirmControl, {300, 152.683, 100, 30});
    expectRect(frames.rejectControl, {300, 266.683, 100, 30});
    expectRect(frames.catalogFooter, {0, 315.365, 288, 40});
    expectRect(frames.scanAction, {412, 315.365, 288, 24});
    EXPECT_NEAR(frames.size.width(), 700, 0.01);
    EXPECT_NEAR(frames.size.height(), 355.365, 0.01);
}

TEST(ReviewComparisonColumnsTest, StackedWithoutControlsAndWithoutTitles)
{
    // A part of height 0 also drops its 8 gap: the first image starts at 0, and the second follows
    // the footer directly at 279.365 + 8 + 10 = 297.365.
    const auto frames = ReviewComparisonColumns::frames(240, std::nullopt, 8, measurements({1, 40}, {{2, 10}}));
    EXPECT_FALSE(frames.isSideBySide);
    expectRect(frames.catalogImage, {20, 0, 200, 279.365});
    expectRect(frames.catalogFooter, {0, 287.365, 240, 10});
    expectRect(frames.rejectControl, {0, 0, 0, 0});
    expectRect(frames.scanTitle, {0, 297.365, 240, 0});
    expectRect(frames.scanImage, {20, 297.365, 200, 279.365});
    EXPECT_NEAR(frames.size.height(), 576.73, 0.01);
}

TEST(ReviewComparisonColumnsTest, AnyOtherNumberOfPartsTakesNoSpace)
{
    for (const int count : {7, 9}) {
        const auto frames = ReviewComparisonColumns::frames(700, std::nullopt, count, measurements({100, 30}, {}));
        EXPECT_EQ(frames.size, QSizeF(0, 0));
    }
}

TEST(ReviewComparisonColumnsTest, PlacesEightWidgetsAtTheirFrames)
{
    QWidget host;
    auto* layout = new ReviewComparisonColumns(0, &host);
    std::vector<QWidget*> parts;
    for (int index = 0; index < 8; ++index) {
        auto* part = new QWidget(&host);
        // Positions 4 and 5 are the controls; a plain QWidget has no size hint, so they need a
        // fixed size to take up room.
        if (index == 4 || index == 5) {
            part->setFixedSize(100, 30);
        }
        layout->addWidget(part);
        parts.push_back(part);
    }
    // The frames are shifted by the rectangle's origin and rounded to whole pixels, so the confirm
    // control lands at 10 + 124.683, which becomes 135.
    layout->setGeometry(QRect(10, 10, 700, 400));
    EXPECT_EQ(parts[4]->geometry(), QRect(310, 135, 100, 30));
    EXPECT_EQ(parts[1]->geometry(), QRect(54, 10, 200, 279));
    EXPECT_EQ(parts[6]->geometry(), QRect(466, 10, 200, 279));
}

TEST(DesktopPageLayoutTest, KeepsASmallPageAtTheTopLeadingCorner)
{
    QWidget window;
    auto* page = new QLabel(QStringLiteral("page"), &window);
    page->setObjectName("page");
    page->setFixedSize(100, 50);
    QWidget* frame = desktopPageLayout(page);
    frame->setGeometry(0, 0, 800, 600);
    frame->show();
    EXPECT_EQ(page->geometry().topLeft(), QPoint(0, 0));
    EXPECT_TRUE(frame->autoFillBackground());
    EXPECT_EQ(frame->objectName(), QStringLiteral("page.frame"));
}

} // namespace
} // namespace tessavane
