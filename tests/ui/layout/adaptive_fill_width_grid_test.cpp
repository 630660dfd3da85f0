/*
 * Tests the grid's arithmetic through the static arrange(), which needs no widgets, then the live
 * layout with real labels, and finally the scroll page that gives its content the page width.
 * Heights come from a measuring callback, so the expected frames do not depend on fonts. The live
 * tests allow a point of difference where fractional frames become whole pixels.
 */
#include "ui/layout/adaptive_fill_width_grid.h"
#include "ui/layout/desktop_page_scroll.h"

#include <QCoreApplication>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// Each cell reports a fixed height by position, whatever width it is offered; a position past the
// end of the list is not allowed.
LayoutMeasurements fixedHeights(std::vector<double> heights)
{
    return {[](int) { return QSizeF(10, 10); },
            [heights](int position, double) { return heights[static_cast<std::size_t>(position)]; }};
}

TEST(AdaptiveFillWidthGridTest, StretchesColumnsToFillTheRow)
{
    using Grid = AdaptiveFillWidthGrid;
    // Columns of at least 200 with 12 between them: 1012 / 212 gives 4, each (1000 - 3 × 12) / 4 =
    // 241 wide. The first row is as high as its tallest cell, 60, and a cell of 40 is centred at y
    // = 10. The second row starts at 60 + 10 = 70, so the height is 100.
    const Grid::Options options{{{GridColumn::Kind::adaptive, 200, 300, 12}}, 10, 0};
    const auto arrangement = Grid::arrange(options, 1000, 5, fixedHeights({40, 60, 40, 40, 30}));
    EXPECT_EQ(arrangement.columnCount, 4);
    EXPECT_EQ(arrangement.frames[0], QRectF(0, 10, 241, 40));
    EXPECT_EQ(arrangement.frames[1], QRectF(253, 0, 241, 60));
    EXPECT_EQ(arrangement.frames[3], QRectF(759, 10, 241, 40));
    EXPECT_EQ(arrangement.frames[4], QRectF(0, 70, 241, 30));
    EXPECT_EQ(arrangement.height, 100);
}

TEST(AdaptiveFillWidthGridTest, TemplateDefaultsAndPadding)
{
    using Grid = AdaptiveFillWidthGrid;
    // A fixed width acts as a minimum and is stretched too: at 448, four columns of 100 with 12
    // between them need 436, and the 12 left over make each 103 wide. Padding is taken from both
    // sides, so 50 leaves 400 of 500.
    const struct {
        Grid::Options options;
        double width;
        int columns;
        double firstX;
        double columnWidth;
    } cases[] = {
        // An empty template: minimum 200, spacing 12.
        {{{}, 0, 0}, 1000, 4, 0, 241},
        // No spacing on the first column: 12.
        {{{GridColumn::fixedWidth(100)}, 0, 0}, 448, 4, 0, 103},
        {{{GridColumn::fixedWidth(100, 0)}, 0, 50}, 500, 4, 50, 100},
        // Padding wider than the grid leaves one column of no width.
        {{{}, 0, 300}, 500, 1, 300, 0},
        // Before the first measurement: one column.
        {{{}, 0, 0}, 0, 1, 0, 0},
    };
    for (const auto& testCase : cases) {
        const auto arrangement = Grid::arrange(testCase.options, testCase.width, 1, fixedHeights({5}));
        EXPECT_EQ(arrangement.columnCount, testCase.columns) << testCase.width;
        EXPECT_EQ(arrangement.frames[0].x(), testCase.firstX) << testCase.width;
        EXPECT_EQ(arrangement.frames[0].width(), testCase.columnWidth) << testCase.width;
    }
}

TEST(AdaptiveFillWidthGridTest, KeepsItsLastPositiveWidth)
{
    QWidget host;
    auto* grid = new AdaptiveFillWidthGrid({{}, 8, 0}, &host);
    std::vector<QLabel*> cells;
    for (int index = 0; index < 3; ++index) {
        cells.push_back(new QLabel(QString::number(index)));
        grid->addWidget(cells.back());
    }
    EXPECT_EQ(grid->containerWidth(), 0);
    grid->setGeometry(QRect(0, 0, 700, 400));
    EXPECT_EQ(grid->containerWidth(), 700);
    // Three columns of (700 - 2 × 12) / 3 points.
    EXPECT_NEAR(cells[2]->geometry().x(), 474.7, 1);
    // A width of zero must neither replace the remembered 700 nor move the cells.
    grid->setGeometry(QRect(0, 0, 0, 400));
    EXPECT_EQ(grid->containerWidth(), 700);
    EXPECT_NEAR(cells[2]->geometry().x(), 474.7, 1);
    EXPECT_NEAR(cells[1]->geometry().width(), 225.3, 1);
}

TEST(DesktopPageScrollTest, GivesContentThePageWidthAndPaintsTheBackground)
{
    QColor background(Qt::darkCyan);
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    // The long line makes the content's hint wider than the page, so the equal widths below show
    // that the page decides and not the hint.
    layout->addWidget(new QLabel(QString(300, QLatin1Char('W'))));
    content->setFixedHeight(1200);

    // The colour is passed as a callback that reads the variable, so a later change shows in the
    // next grab without telling the page.
    DesktopPageScroll page(
        content, [&background] { return background; }, true);
    page.setObjectName(QStringLiteral("page.scroll"));
    page.resize(400, 300);
    page.show();
    QCoreApplication::processEvents();
    EXPECT_GT(content->sizeHint().width(), 400);
    EXPECT_EQ(content->width(), page.viewport()->width());
    EXPECT_FALSE(page.horizontalScrollBar()->isVisible());
    EXPECT_EQ(page.verticalScrollBar()->maximum(), 1200 - page.viewport()->height());

    // With the content hidden, the sampled pixel shows what the page itself paints.
    content->hide();
    EXPECT_EQ(page.grab().toImage().pixelColor(10, 10), QColor(Qt::darkCyan));
    background = Qt::darkMagenta;
    EXPECT_EQ(page.grab().toImage().pixelColor(10, 10), QColor(Qt::darkMagenta));
}

} // namespace
} // namespace tessavane
