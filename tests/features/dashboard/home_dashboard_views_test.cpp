/*
 * Lays out the recent card grid and the metric card grid as real widgets and checks the resulting
 * geometry. Each grid starts with a default column count, then takes a new one from its width once
 * showAtWidth has sized and shown it. Positions and sizes are therefore read after that call,
 * while the defaults are checked before it.
 */
#include "features/dashboard/home_metric_card_grid.h"
#include "features/dashboard/home_recent_card_grid.h"

#include <QApplication>

#include <gtest/gtest.h>
#include <string>

namespace tessavane {
namespace {

std::vector<CollectionItemRecord> records(int count)
{
    std::vector<CollectionItemRecord> result;
    for (int index = 0; index < count; ++index) {
        CollectionItemRecord record;
        record.item.id = CollectionItemID("item-" + std::to_string(index));
        record.cardName = "Card " + std::to_string(index);
        result.push_back(record);
    }
    return result;
}

// The fixed size makes positions predictable: with a gap of 12, columns start 84 apart and rows
// 113 apart. The parent deletes the tile, as usual in Qt.
QWidget* fixedTile(const CollectionItemRecord& record, QWidget* parent)
{
    auto* tile = new QWidget(parent);
    tile->setObjectName(QString::fromStdString(record.cardName));
    tile->setFixedSize(72, 101);
    return tile;
}

// The height has to be asked for at the same width, since the number of rows depends on it.
// Showing the widget and processing events lets the layout finish before the caller reads any
// geometry.
void showAtWidth(QWidget& widget, int width)
{
    widget.resize(width, widget.heightForWidth(width));
    widget.show();
    QApplication::processEvents();
}

TEST(HomeRecentCardGridTest, TwelveTilesAtFiveHundredPointsFormTwoRowsOfSixFromTheLeadingEdge)
{
    HomeRecentCardGrid grid(records(12), &fixedTile);
    EXPECT_EQ(grid.objectName(), QStringLiteral("home.recent.grid"));
    // No width has been measured yet, so this is the default for twelve cards.
    EXPECT_EQ(grid.columnCount(), 8);

    showAtWidth(grid, 500);

    EXPECT_EQ(grid.columnCount(), 6);
    const auto& tiles = grid.tiles();
    ASSERT_EQ(tiles.size(), 12U);
    // Index 5 is the last tile of the first row, at x = 420; index 6 wraps to x = 0 on the second.
    EXPECT_EQ(tiles[5]->geometry(), QRect(5 * 84, 0, 72, 101));
    EXPECT_EQ(tiles[6]->geometry(), QRect(0, 113, 72, 101));
    EXPECT_EQ(grid.heightForWidth(500), 2 * 101 + 12);
}

TEST(HomeRecentCardGridTest, AnEmptyGridKeepsItsIdentifier)
{
    // With no records the column count is still 1, not 0.
    HomeRecentCardGrid grid({}, &fixedTile);
    EXPECT_EQ(grid.objectName(), QStringLiteral("home.recent.grid"));
    EXPECT_EQ(grid.columnCount(), 1);
}

TEST(HomeMetricCardGridTest, ShortLastRowKeepsTheCellWidth)
{
    std::vector<TzStatCard::Content> cards(6, TzStatCard::Content{.value = "1", .labelKey = "collection.sets"});
    HomeMetricCardGrid grid(cards);
    EXPECT_EQ(grid.columnCount(), 3);

    // 700 points: two per row.
    showAtWidth(grid, 700);
    // Six cards at two per row make three rows: card 2 opens the second and card 4 the third. Each
    // cell is (700 - 12) / 2 = 344 wide.
    EXPECT_EQ(grid.columnCount(), 2);
    const auto& shown = grid.cards();
    EXPECT_EQ(shown[0]->width(), (700 - 12) / 2);
    EXPECT_EQ(shown[4]->width(), shown[0]->width());
    EXPECT_GT(shown[4]->y(), shown[2]->y());

    // A width of 0 keeps the last measurement.
    grid.resize(0, grid.height());
    QApplication::processEvents();
    EXPECT_EQ(grid.columnCount(), 2);
}

} // namespace
} // namespace tessavane
