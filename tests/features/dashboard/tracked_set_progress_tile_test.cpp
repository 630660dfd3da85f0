/*
 * Covers the tracked set rows of the dashboard from the spoken text through the single tile to the
 * whole section. The row() helper builds the progress records, and a tile factory passed to the
 * section turns them into widgets. The section then shows a wrapping grid, a carousel or an empty
 * card, depending on the presentation asked for and on whether there are rows.
 */
#include "features/dashboard/home_tracked_sets_section.h"
#include "features/dashboard/tracked_set_progress_tile.h"
#include "foundation/localization/l10n_test_support.h"
#include "models/collection_progress/tracked_set_progress.h"
#include "ui/components/tz_progress_bar.h"

#include <QAbstractButton>
#include <QApplication>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// The percentage is a fraction written as text, "0.5" for 50 percent, and is not checked against
// the counts, so a test can make the two disagree. Text that is not a number fails at value().
TrackedSetProgress row(std::string name, std::int64_t owned, std::int64_t total, std::string percentage)
{
    TrackedSetProgress result;
    // Has to come before the next line, which moves the name away.
    result.setID = SetID("set." + name);
    result.name = std::move(name);
    result.owned = owned;
    result.total = total;
    result.percentage = Decimal::fromString(percentage).value();
    return result;
}

class TrackedSetProgressTileTest : public testing::L10nTest {};

TEST_F(TrackedSetProgressTileTest, SpokenDescription)
{
    // The spoken percentage comes from the record's fraction: 0.3333 is read as 33.3%.
    EXPECT_EQ(HomeTrackedSetAccessibility::value(row("Example Set", 34, 102, "0.3333")),
              "Example Set, 34 of 102 cards collected, 33.3% complete.");
    // The format receives name, owned, total and percentage in that order, the last with its
    // percent sign.
    useTable({{"home.tracked_tile_accessibility", "%@: %lld/%lld (%@)"}});
    EXPECT_EQ(HomeTrackedSetAccessibility::value(row("Base", 1, 2, "0.5")), "Base: 1/2 (50.0%)");
}

TEST_F(TrackedSetProgressTileTest, BarFollowsTheCountsNotThePercentage)
{
    // The percentages contradict the counts on purpose. 34 of 102 fills a third despite "0.9", 120
    // of 102 stops at 1, and 0 of 0 stays empty and incomplete despite "1".
    const struct {
        std::int64_t owned;
        std::int64_t total;
        std::string percentage;
        double progress;
        bool complete;
        std::string counts;
    } cases[] = {
        {0, 0, "1", 0, false, "0 / 0"},
        {34, 102, "0.9", 1.0 / 3.0, false, "34 / 102"},
        {102, 102, "0", 1, true, "102 / 102"},
        {120, 102, "1", 1, true, "120 / 102"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.counts);
        const auto shown = row("Set", testCase.owned, testCase.total, testCase.percentage);
        TrackedSetProgressTile tile(shown);
        EXPECT_NEAR(tile.progressBar()->progress(), testCase.progress, 1e-12);
        EXPECT_EQ(tile.progressBar()->isComplete(), testCase.complete);
        EXPECT_EQ(TrackedSetProgressTile::countsText(shown), testCase.counts);
        EXPECT_EQ(tile.height(), TrackedSetProgressTile::tileHeight);
    }
}

TEST_F(TrackedSetProgressTileTest, SectionShowsGridCarouselOrEmptyCard)
{
    std::vector<TrackedSetProgress> rows;
    for (int index = 0; index < 5; ++index) {
        rows.push_back(row("Set " + std::to_string(index), 1, 10, "0.1"));
    }
    // The new tile is handed to its parent, which deletes it; the factory keeps no reference.
    const HomeTrackedSetTileFactory tile = [](const TrackedSetProgress& shown, QWidget* parent) -> QWidget* {
        return new TrackedSetProgressTile(shown, parent);
    };
    // Declared before the section because its callback captures this counter by reference.
    int viewAll = 0;

    // The section gets five rows but a count of 8; that count, not the number of rows, is what the
    // button's description reports.
    HomeTrackedSetsSection grid(rows, 8, HomeTrackedSetsPresentation::wrappingGrid, tile, [&] { ++viewAll; });
    auto* goals = qobject_cast<HomeTrackedGoalGrid*>(grid.body());
    ASSERT_NE(goals, nullptr);
    EXPECT_EQ(goals->columnCount(), 4);
    grid.resize(600, grid.heightForWidth(600));
    grid.show();
    QApplication::processEvents();
    // Three tiles need 3 * 180 + 2 * 12 = 564 of the 600 points and a fourth would need 756. Rows
    // 0 to 2 fill the first line, so tile 3 starts the second.
    EXPECT_EQ(goals->columnCount(), 3);
    // The short second row keeps the tile width of the first.
    EXPECT_EQ(goals->tiles()[3]->width(), goals->tiles()[0]->width());
    EXPECT_EQ(goals->tiles()[3]->x(), goals->tiles()[0]->x());
    EXPECT_EQ(grid.viewAllButton()->accessibleDescription(), QStringLiteral("8"));
    grid.viewAllButton()->click();
    EXPECT_EQ(viewAll, 1);

    HomeTrackedSetsSection carousel(rows, 5, HomeTrackedSetsPresentation::horizontalCarousel, tile, {});
    EXPECT_NE(carousel.findChild<QWidget*>(QStringLiteral("home.trackedSets.carousel")), nullptr);

    // Without rows the requested carousel is not built, even though the count is 3.
    HomeTrackedSetsSection empty({}, 3, HomeTrackedSetsPresentation::horizontalCarousel, tile, {});
    EXPECT_EQ(qobject_cast<HomeTrackedGoalGrid*>(empty.body()), nullptr);
    EXPECT_EQ(qobject_cast<HomeTrackedSetCarousel*>(empty.body()), nullptr);
    EXPECT_EQ(empty.findChild<QWidget*>(QStringLiteral("home.trackedSets.carousel")), nullptr);
}

} // namespace
} // namespace tessavane
