/*
 * Tests a grid that lays out a given number of cells by width and creates a widget only for the
 * cells in view. The first test drives it directly with resize() and checks the layout arithmetic.
 * The second places it in a real scroll area, scrolls to the end and counts the calls to the cell
 * factory.
 */
#include "features/catalog_browser/catalog_virtual_grid.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(CatalogVirtualGridTest, ColumnsFillTheWidthAtTheirMinimumAndStopAtTheirMaximum)
{
    CatalogVirtualGrid::Options options;
    options.minimumColumnWidth = 200;
    options.horizontalPadding = 20;
    options.cellHeight = [](int) { return 234; };
    CatalogVirtualGrid grid(options);
    grid.setCells(5, [](int) { return new QWidget; });
    grid.resize(460, grid.heightForWidth(460));
    EXPECT_EQ(grid.columnCount(), 2);
    // Cell 3 sits in row 1, column 1. The column width is (460 - 2 * 20 - 12) / 2 = 204, with 12
    // as the gap in both directions.
    EXPECT_EQ(grid.cellFrame(3), QRect(20 + 204 + 12, 234 + 12, 204, 234));
    // Five cells in two columns need three rows, the last half filled.
    EXPECT_EQ(grid.heightForWidth(460), 3 * 234 + 2 * 12);
    // Narrower than one column still shows one.
    EXPECT_EQ(grid.heightForWidth(100), 5 * 234 + 4 * 12);

    options.minimumColumnWidth = 148;
    options.maximumColumnWidth = 210;
    options.horizontalPadding = 0;
    CatalogVirtualGrid cards(options);
    cards.setCells(2, [](int) { return new QWidget; });
    cards.resize(320, 400);
    EXPECT_EQ(cards.columnCount(), 2);
    EXPECT_EQ(cards.columnWidth(), (320 - 12) / 2);
    // Two columns would need 2 * 148 + 12 = 308, so one remains, capped at 210 rather than
    // stretched to 215.
    cards.resize(215, 400);
    EXPECT_EQ(cards.columnCount(), 1);
    EXPECT_EQ(cards.columnWidth(), 210);
}

TEST(CatalogVirtualGridTest, OnlyCellsInTheVisiblePartOfTheScrollAreaExist)
{
    QScrollArea area;
    area.setWidgetResizable(true);
    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    CatalogVirtualGrid::Options options;
    options.rowSpacing = 0;
    options.cellHeight = [](int) { return 50; };
    auto* grid = new CatalogVirtualGrid(options);
    int made = 0;
    grid->setCells(100, [&made](int) {
        ++made;
        return new QWidget;
    });
    stack->addWidget(grid);
    area.setWidget(content);
    area.resize(400, 300);
    area.show();
    QApplication::processEvents();

    auto indices = grid->madeIndices();
    ASSERT_FALSE(indices.empty());
    EXPECT_EQ(indices.front(), 0);
    // A 300 high area shows about six rows of 50; the bound leaves a little slack.
    EXPECT_LE(indices.back(), 7);
    EXPECT_EQ(grid->height(), 100 * 50);

    area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
    QApplication::processEvents();
    indices = grid->madeIndices();
    ASSERT_FALSE(indices.empty());
    EXPECT_EQ(indices.back(), 99);
    EXPECT_GE(indices.front(), 90);
    EXPECT_EQ(grid->cellAt(0), nullptr);
    // Counts creations over both positions, so building the rows scrolled past would show here.
    EXPECT_LT(made, 30);
}

} // namespace
} // namespace tessavane
