/*
 * Puts the analytics widgets on screen with small hand-made data and checks what they show, where
 * they place it, and which row an interaction reports. Most tests follow one path: build a widget
 * with callbacks that write to locals, lay it out through renders, read its lines or frames, then
 * click and compare the locals. Geometry depends on a finished layout, so reading frames or
 * clicking comes after that step. Charts are also tested without a callback, where their lines
 * must be plain and unnamed.
 */
#include "features/analytics/analytics_calendar_heatmap.h"
#include "features/analytics/analytics_chart_empty_state.h"
#include "features/analytics/analytics_completion_heatmap.h"
#include "features/analytics/analytics_dashboard_pair.h"
#include "features/analytics/analytics_distribution_strip.h"
#include "features/analytics/analytics_donut_chart.h"
#include "features/analytics/analytics_fitted_label.h"
#include "features/analytics/analytics_info_button.h"
#include "features/analytics/analytics_kpi_grid.h"
#include "features/analytics/analytics_line_chart.h"
#include "features/analytics/analytics_metric_line.h"
#include "features/analytics/analytics_option_selector.h"
#include "features/analytics/analytics_panel.h"
#include "features/analytics/analytics_progress_ring.h"
#include "features/analytics/analytics_ranked_list.h"
#include "features/analytics/analytics_stat_row.h"
#include "features/analytics/analytics_treemap_view.h"
#include "foundation/money/money_formatter.h"
#include "ui/components/tz_filter_chip.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace tessavane {
namespace {

// Row n has a count of 3n and a value of n, so row 2 has 6 and 2. The first row has no share,
// which covers a line without a percentage. The markup in the names would vanish if a label
// treated them as rich text.
std::vector<AnalyticsNamedMetric> chartRows(int count)
{
    std::vector<AnalyticsNamedMetric> rows;
    for (int index = 1; index <= count; ++index) {
        rows.push_back({.id = "row-" + std::to_string(index),
                        .name = "Row <b>" + std::to_string(index) + "</b>",
                        .count = index * 3,
                        .uniqueCount = index,
                        .value = Decimal(index),
                        .share = index == 1 ? std::nullopt : std::optional(Decimal::fromString("0.256").value())});
    }
    return rows;
}

// Shows a widget offscreen at a width and waits for its layout; true when it painted something.
bool renders(QWidget& widget, int width = 480)
{
    // A widget without a height that depends on its width reports -1 here, so the size hint serves
    // as the lower bound.
    widget.resize(width, std::max(widget.heightForWidth(width), widget.sizeHint().height()));
    widget.show();
    if (!QTest::qWaitForWindowExposed(&widget)) {
        return false;
    }
    const QImage image = widget.grab().toImage();
    return !image.isNull() && image.width() == widget.width();
}

// A point with a negative x, as in the default, stands for the middle of the widget. Charts that
// paint their tiles themselves are clicked at an explicit point instead.
void clickCentre(QWidget* widget, QPointF point = {-1, -1})
{
    const QPoint at = point.x() < 0 ? widget->rect().center() : point.toPoint();
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
}

TEST(AnalyticsChartsTest, EmptyStatesStandInForEveryChartWithoutData)
{
    AnalyticsLineChart line({}, "intelligence.by_series", "intelligence.empty_collection_analytics", {});
    // One point is not enough for this chart: it counts as empty here, while a later test plots
    // two.
    AnalyticsValueLineChart value({{Timestamp{}, Decimal(3)}}, "USD", "intelligence.by_series",
                                  "intelligence.empty_collection_analytics");
    AnalyticsDonutChart donut({.emptyTitleKey = "intelligence.by_rarity", .emptyDetailKey = "intelligence.set_matrix"});
    AnalyticsRankedList ranked({}, "intelligence.top_pokemon", "intelligence.set_matrix");
    AnalyticsDistributionStrip strip({}, "intelligence.value_bands", "intelligence.set_matrix");
    // Having a day to show does not suffice either. This one lies at the default timestamp and
    // leaves the calendar empty, whereas a later test with a day at the given present does not.
    AnalyticsCalendarHeatmap calendar({{Timestamp{}, 4, std::nullopt}});
    AnalyticsCompletionHeatmap completion({}, {}, {GridColumn{}});
    AnalyticsTreemapView treemap({}, {}, {});
    std::vector<QWidget*> charts{&line, &value, &donut, &ranked, &strip, &calendar, &completion, &treemap};
    for (QWidget* chart : charts) {
        auto* empty = chart->findChild<AnalyticsChartEmptyState*>();
        ASSERT_NE(empty, nullptr) << chart->metaObject()->className();
        EXPECT_TRUE(empty->isCompact());
        EXPECT_TRUE(renders(*chart));
        // The least height of a compact state, 80, which the next test pins exactly.
        EXPECT_GE(empty->height(), 72 + 8);
    }
    EXPECT_EQ(donut.findChild<AnalyticsChartEmptyState*>()->title(), "By Rarity");
    EXPECT_TRUE(line.showsEmptyState());
    EXPECT_TRUE(value.showsEmptyState());
    EXPECT_TRUE(calendar.showsEmptyState());
}

TEST(AnalyticsChartsTest, AnEmptyStateGrowsWithItsDetail)
{
    AnalyticsChartEmptyState regular("intelligence.by_series", "intelligence.restore_confirm_message", false);
    EXPECT_EQ(regular.heightForWidth(600), 128);
    AnalyticsChartEmptyState compact("intelligence.by_series", "intelligence.restore_confirm_message", true);
    EXPECT_EQ(compact.heightForWidth(600), 80);
    // At a width of 40 the detail text has to wrap onto more lines, so the height rises above the
    // minimum of 80.
    EXPECT_GT(compact.heightForWidth(40), 80);
}

TEST(AnalyticsChartsTest, LineChartsPlotTheirPoints)
{
    std::vector<AnalyticsTimePoint> points;
    // Day n adds n and brings the running total to 10n: 0, 1, 2 against 0, 10, 20. Counts and
    // totals differ, so the chart's choice between them can be told from a single coordinate.
    for (int day = 0; day < 3; ++day) {
        points.push_back({Timestamp{} + std::chrono::hours(24 * day), day, day * 10});
    }
    AnalyticsLineChart added(points, "intelligence.by_series", "intelligence.by_series", {});
    ASSERT_TRUE(renders(added));
    EXPECT_EQ(added.plottedPoints().size(), 3);
    // The period with nothing added has no dot.
    EXPECT_EQ(added.dots().size(), 2);
    // The last argument picks the number to plot. With the running total chosen, the last point
    // sits at 20 and not at the count of 2.
    AnalyticsLineChart totals(points, "intelligence.by_series", "intelligence.by_series",
                              [](const AnalyticsTimePoint& point) { return point.runningTotal.value_or(0); });
    EXPECT_EQ(totals.plottedPoints().back().y(), 20);
    // Dots are dropped once the second argument passes 40, even for a point that has a value.
    EXPECT_TRUE(AnalyticsLineChart::hasDot(1, 40));
    EXPECT_FALSE(AnalyticsLineChart::hasDot(1, 41));

    AnalyticsValueLineChart value({{Timestamp{}, Decimal(3)}, {Timestamp{} + std::chrono::hours(24), Decimal(5)}},
                                  "USD", "intelligence.by_series", "intelligence.by_series");
    ASSERT_TRUE(renders(value));
    EXPECT_EQ(value.plottedPoints().size(), 2);
    EXPECT_EQ(value.plottedPoints().back().y(), 5);
}

TEST(AnalyticsChartsTest, TheDonutFoldsItsRowsAndItsLegendDrillsDown)
{
    std::vector<AnalyticsNamedMetric> chosen;
    AnalyticsDonutChart donut(
        {.rows = chartRows(8),
         .emptyTitleKey = "intelligence.by_rarity",
         .emptyDetailKey = "intelligence.set_matrix",
         .centerTitleKey = "intelligence.by_rarity",
         .centerValue = QStringLiteral("24"),
         .usesValue = true,
         .currency = "USD",
         .onSelect = [&](const AnalyticsNamedMetric& row) { chosen.push_back(row); },
         .identifier = [](const AnalyticsNamedMetric& row) { return "analytics.rarity." + row.id; },
         .collapsesTail = true});
    ASSERT_TRUE(renders(donut, 520));
    EXPECT_TRUE(donut.hasCenter());
    // Eight rows fold into six lines: five of their own and one named Other for the remaining
    // three.
    ASSERT_EQ(donut.legendLines().size(), 6U);
    EXPECT_EQ(donut.sectorValues().size(), 6U);
    EXPECT_EQ(donut.legendLines().back()->content().name, "Other");
    EXPECT_EQ(donut.legendLines()[0]->objectName(), "analytics.rarity.row-1");
    EXPECT_EQ(donut.legendLines()[0]->content().name, "Row <b>1</b>");
    // The first row has no share and so no percentage, while 0.256 on the second becomes 25.6%.
    EXPECT_FALSE(donut.legendLines()[0]->content().percent);
    EXPECT_EQ(donut.legendLines()[1]->content().percent, "25.6%");
    EXPECT_EQ(donut.ring()->accessibleName(), "By Rarity");

    clickCentre(donut.legendLines()[1]);
    ASSERT_EQ(chosen.size(), 1U);
    EXPECT_EQ(chosen[0].id, "row-2");

    // Without collapsesTail all eight rows are listed. Without onSelect the lines are not buttons,
    // and the identifier function is then left unused, so they have no object name.
    AnalyticsDonutChart inert({.rows = chartRows(8),
                               .emptyTitleKey = "intelligence.by_rarity",
                               .emptyDetailKey = "intelligence.set_matrix",
                               .identifier = [](const AnalyticsNamedMetric& row) { return row.id; }});
    EXPECT_EQ(inert.legendLines().size(), 8U);
    EXPECT_FALSE(inert.hasCenter());
    EXPECT_FALSE(inert.legendLines()[0]->isButton());
    EXPECT_TRUE(inert.legendLines()[0]->objectName().isEmpty());
}

TEST(AnalyticsChartsTest, TheDonutMeasuresAndAnnotatesByItsMode)
{
    // Has a count and no value. Measured by value it takes up nothing, yet its annotation falls
    // back to the count, so the line still says 4.
    const AnalyticsNamedMetric unvalued{.id = "a", .name = "A", .count = 4};
    EXPECT_EQ(AnalyticsDonutChart::measure(unvalued, true), 0);
    EXPECT_EQ(AnalyticsDonutChart::measure(unvalued, false), 4);
    // A negative count is held at zero, since a sector cannot have a negative size.
    EXPECT_EQ(AnalyticsDonutChart::measure({.count = -3}, false), 0);
    EXPECT_EQ(AnalyticsDonutChart::annotation(unvalued, true, "USD"), "4");
    EXPECT_EQ(AnalyticsDonutChart::annotation({.count = 1, .value = Decimal(2)}, true, "USD"),
              QString::fromStdString(*MoneyFormatter::display(Decimal(2), "USD")));
    EXPECT_EQ(AnalyticsDonutChart::annotation({.count = 1, .value = Decimal(2)}, false, "USD"), "1");
    EXPECT_EQ(AnalyticsDonutChart::spokenValue({{.name = "A", .count = 4}, {.name = "B", .count = 0}}), "A 4, B 0");
}

TEST(AnalyticsChartsTest, ADonutOfNothingButZerosStillListsEveryRow)
{
    // Having rows whose sum is zero differs from having no rows: the legend stays and the sectors
    // are plain zeros, not the result of dividing by the total. Row b has no value at all, which
    // must come to the same in value mode.
    for (const bool usesValue : {false, true}) {
        AnalyticsDonutChart donut(
            {.rows = {{.id = "a", .name = "A", .count = 0, .value = Decimal(0)}, {.id = "b", .name = "B", .count = 0}},
             .emptyTitleKey = "intelligence.by_rarity",
             .emptyDetailKey = "intelligence.set_matrix",
             .usesValue = usesValue,
             .currency = "USD"});
        ASSERT_TRUE(renders(donut)) << usesValue;
        EXPECT_FALSE(donut.showsEmptyState());
        EXPECT_EQ(donut.sectorValues(), (std::vector<double>{0, 0}));
        EXPECT_EQ(donut.legendLines().size(), 2U);
    }
}

TEST(AnalyticsChartsTest, TheRankedListShowsEightNumberedRows)
{
    int clicks = 0;
    AnalyticsRankedList ranked(
        chartRows(12), "intelligence.top_pokemon", "intelligence.set_matrix",
        [&](const AnalyticsNamedMetric& row) { clicks += row.id == "row-3" ? 1 : 100; },
        [](const AnalyticsNamedMetric& row) { return "analytics.pokemon." + row.id; });
    ASSERT_TRUE(renders(ranked));
    ASSERT_EQ(ranked.lines().size(), 8U);
    // Ranks count from 1 by position, so the eighth and last line shown reads 8.
    EXPECT_EQ(ranked.lines()[0]->content().rank, "1");
    EXPECT_EQ(ranked.lines()[7]->content().rank, "8");
    EXPECT_EQ(ranked.lines()[2]->objectName(), "analytics.pokemon.row-3");
    clickCentre(ranked.lines()[2]);
    EXPECT_EQ(clicks, 1);

    // The identifier function is given but there is nothing to select, and the names stay empty as
    // they do for the donut.
    AnalyticsRankedList inert(chartRows(2), "intelligence.top_pokemon", "intelligence.set_matrix", {},
                              [](const AnalyticsNamedMetric& row) { return row.id; });
    EXPECT_FALSE(inert.lines()[0]->isButton());
    EXPECT_TRUE(inert.lines()[0]->objectName().isEmpty());
}

TEST(AnalyticsChartsTest, TheStripLegendDrillsDownFromAnyPointOfALine)
{
    std::vector<std::string> chosen;
    AnalyticsDistributionStrip strip(
        chartRows(3), "intelligence.value_bands", "intelligence.set_matrix",
        [&](const AnalyticsNamedMetric& row) { chosen.push_back(row.id); },
        [](const AnalyticsNamedMetric& row) { return "analytics.pricing.band." + row.id; });
    ASSERT_TRUE(renders(strip, 300));
    ASSERT_EQ(strip.legendLines().size(), 3U);
    EXPECT_EQ(strip.legendLines()[2]->objectName(), "analytics.pricing.band.row-3");
    const auto segments = strip.segmentFrames(300);
    ASSERT_EQ(segments.size(), 3U);
    // The segments and the gaps of 2 between them together fill the whole width of 300, so the
    // gaps are taken out of the segments and do not push the last one past the edge.
    EXPECT_NEAR(segments.back().right(), 300, 1e-9);
    EXPECT_NEAR(segments[1].left(), segments[0].right() + 2, 1e-9);

    // The empty middle of the line is part of the button.
    clickCentre(strip.legendLines()[0]);
    EXPECT_EQ(chosen, std::vector<std::string>{"row-1"});
}

TEST(AnalyticsChartsTest, TheCalendarPaintsItsDaysAndTheCompletionTilesDrillDown)
{
    // A fixed present and a fixed calendar in UTC keep the grid of days independent of the
    // machine's clock and time zone.
    const Timestamp now = *ISO8601::date("2024-05-31T12:00:00.000Z");
    AnalyticsCalendarHeatmap calendar({{now, 2, std::nullopt}}, now, CalendarSettings{"UTC", "en_US"});
    ASSERT_TRUE(renders(calendar, 400));
    EXPECT_FALSE(calendar.showsEmptyState());
    EXPECT_EQ(calendar.shownCells().size(), 120U);
    // Six steps of 10 with five gaps of 3 between them come to 75.
    EXPECT_EQ(calendar.height(), 6 * 10 + 5 * 3);

    std::vector<std::string> chosen;
    AnalyticsCompletionHeatmap completion(
        {{.setID = SetID("set-a"), .setName = "Set A", .ownedUnique = 5, .total = 10, .percentage = Decimal(1)},
         {.setID = SetID("set-b"), .setName = "A very long set name that needs two lines", .percentage = Decimal(0)}},
        [&](const AnalyticsSetProgress& row) { chosen.push_back(row.setID.rawValue()); },
        {GridColumn{GridColumn::Kind::flexible, 100}, GridColumn{GridColumn::Kind::flexible, 100}});
    ASSERT_TRUE(renders(completion, 400));
    const auto tiles = completion.tileFrames(400);
    ASSERT_EQ(tiles.size(), 2U);
    // Two equal columns share 400 less a gap of 8, which makes 196 each, so the second starts at
    // 196 + 8 = 204.
    EXPECT_DOUBLE_EQ(tiles[1].left(), 204);
    // The tiles are frames inside one widget, so the click goes to the heatmap itself at a point
    // within the second tile. That tile has no owned or total count and must still report its set.
    clickCentre(&completion, tiles[1].center());
    EXPECT_EQ(chosen, std::vector<std::string>{"set-b"});
}

TEST(AnalyticsChartsTest, TreemapHeadersReportTheSeriesAndTilesTheSet)
{
    std::vector<std::string> series;
    std::vector<std::string> sets;
    AnalyticsTreemapView treemap(
        {{"s1", "Scarlet & Violet", {{"a", "Set A", 900, 1}, {"b", "Set B", 100, 0.3}}},
         {"s2", "Sword & Shield", {{"c", "Set C", 10, 0}}}},
        [&](const std::string& id) { series.push_back(id); }, [&](const std::string& id) { sets.push_back(id); });
    ASSERT_TRUE(renders(treemap, 360));
    const auto bands = treemap.bands();
    ASSERT_EQ(bands.size(), 2U);
    // One click lands on a header and one on a tile. Each list ends with a single entry, so a
    // header does not also report a set, nor a tile its series.
    clickCentre(&treemap, bands[1].header.center());
    clickCentre(&treemap, bands[0].tiles[1].frame.center());
    EXPECT_EQ(series, std::vector<std::string>{"s2"});
    EXPECT_EQ(sets, std::vector<std::string>{"b"});
}

TEST(AnalyticsChartsTest, ARingWithAnActionIsAButtonThatCallsItOnce)
{
    int calls = 0;
    AnalyticsProgressRing ring(
        {.progress = 0.5, .title = "Base Set", .value = "51 / 102", .caption = "Core"}, [&] { ++calls; },
        "analytics.ring.base");
    ASSERT_TRUE(renders(ring, 160));
    EXPECT_TRUE(ring.isButton());
    EXPECT_EQ(ring.objectName(), "analytics.ring.base");
    // Title, value and caption are joined into one spoken name.
    EXPECT_EQ(ring.accessibleName(), "Base Set, 51 / 102, Core");
    clickCentre(&ring);
    EXPECT_EQ(calls, 1);

    // Progress above 1 has to paint without trouble. With an empty action the ring is no button,
    // and the identifier passed with it is not applied.
    AnalyticsProgressRing still({.progress = 1.25, .title = "Jungle"}, {}, "analytics.ring.jungle");
    EXPECT_FALSE(still.isButton());
    EXPECT_TRUE(still.objectName().isEmpty());
    ASSERT_TRUE(renders(still, 160));
}

TEST(AnalyticsChartsTest, APanelMovesItsAccessoryUnderTheTitleWhenNarrow)
{
    auto* accessory = new QLabel(QStringLiteral("A rather wide accessory of the panel"));
    AnalyticsPanel panel("intelligence.collection_value", accessory, new QLabel(QStringLiteral("content")));
    ASSERT_TRUE(renders(panel, 900));
    EXPECT_TRUE(panel.headerIsRow());
    // QRect::right() is the last pixel inside the rectangle, hence the + 1. The accessory then
    // ends 12 short of the panel's right edge, at 888.
    EXPECT_EQ(accessory->geometry().right() + 1, 900 - 12);
    // The height is asked for at the new width, because the stacked header needs more of it than
    // the single row.
    panel.resize(200, panel.heightForWidth(200));
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.width() == 200; }));
    EXPECT_FALSE(panel.headerIsRow());
    EXPECT_EQ(accessory->geometry().left(), 12);
    EXPECT_GT(accessory->geometry().top(), panel.titleLabel()->geometry().bottom());

    // 100 and 50 with a gap of 8 need 158. An exact fit still counts as a row, and a tenth less
    // does not.
    EXPECT_TRUE(AnalyticsPanel::headerFitsInRow(100, 50, 158));
    EXPECT_FALSE(AnalyticsPanel::headerFitsInRow(100, 50, 157.9));
}

TEST(AnalyticsChartsTest, APairGivesBothPanelsTheTallerHeight)
{
    auto* tall =
        new AnalyticsPanel("intelligence.by_series", nullptr,
                           new AnalyticsChartEmptyState("intelligence.by_series", "intelligence.by_series", false));
    auto* shortPanel = new AnalyticsPanel("intelligence.by_series", nullptr, new QLabel(QStringLiteral("x")));
    AnalyticsDashboardPair pair(tall, shortPanel);
    pair.resize(680, pair.heightForWidth(680));
    pair.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pair));
    // Two panels of 334 with a gap of 12 make 680, so the second begins at 346. Waiting for that
    // position ensures that the layout has run before heights are compared.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shortPanel->x() == 346; }));
    EXPECT_EQ(shortPanel->height(), tall->height());
    EXPECT_EQ(tall->width(), 334);
}

TEST(AnalyticsChartsTest, TheKPIGridLaysOutTwelveCardsByItsWidth)
{
    AnalyticsDashboardSnapshot snapshot;
    snapshot.currency = "USD";
    AnalyticsKPIGrid grid(snapshot);
    // The count before any layout. It changes to six once the grid has been given a width of 1000.
    EXPECT_EQ(grid.columns(), 4);
    ASSERT_EQ(grid.cardWidgets().size(), 12U);
    ASSERT_TRUE(renders(grid, 1000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid.columns() == 6; }));
    // With six columns, cards 0 to 5 share the first row and card 6 starts the second.
    EXPECT_EQ(grid.cardWidgets()[5]->y(), grid.cardWidgets()[0]->y());
    EXPECT_GT(grid.cardWidgets()[6]->y(), grid.cardWidgets()[0]->y());
    // The identifier is on the value's label, and the card around it stays unnamed.
    EXPECT_EQ(grid.cardWidgets()[0]->valueText()->objectName(), "analytics.kpi.totalPhysical");
    EXPECT_TRUE(grid.cardWidgets()[0]->objectName().isEmpty());
    EXPECT_TRUE(grid.cardWidgets()[3]->isHighlighted());

    AnalyticsStatRow row(QStringLiteral("Priced"), QStringLiteral("<i>12</i>"));
    // Plain text makes the tags appear as typed instead of turning the number italic.
    EXPECT_EQ(row.valueText()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(renders(row, 240));
}

TEST(AnalyticsChartsTest, TheSelectorShowsSegmentsWhenTheyFitAndAMenuOtherwise)
{
    // The selector holds no choice of its own: the binding reads and writes this local by
    // reference, so the local must outlive the host that owns the selector.
    AnalyticsGrowthMode mode = AnalyticsGrowthMode::added;
    auto* selector = makeAnalyticsOptionSelector<AnalyticsGrowthMode>(
        allAnalyticsGrowthModes,
        [](const AnalyticsGrowthMode& option) { return QString::fromUtf8(toString(option).data()); },
        AnalyticsBinding<AnalyticsGrowthMode>{[&] { return mode; }, [&](AnalyticsGrowthMode value) { mode = value; }},
        QStringLiteral("Growth"), std::string("analytics.growth"));
    QWidget host;
    auto* column = new QVBoxLayout(&host);
    // The layout hands the selector to the host, which deletes it when the test ends.
    column->addWidget(selector);
    host.resize(400, 100);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    ASSERT_TRUE(QTest::qWaitFor([&] { return selector->showsSegments(); }));
    EXPECT_EQ(selector->objectName(), "analytics.growth");
    EXPECT_EQ(selector->selectedIndex(), 0U);
    selector->segment(1)->click();
    EXPECT_EQ(mode, AnalyticsGrowthMode::total);
    EXPECT_EQ(selector->selectedIndex(), 1U);

    // Too narrow for the segments, so the selector changes to its menu. The title comes from the
    // bound mode, which the segment click above left at total.
    host.resize(60, 100);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !selector->showsSegments(); }));
    EXPECT_EQ(selector->menuTitle(), "total");
    // The menu writes through the same binding as the segments, and its check mark follows the new
    // mode.
    selector->menu()->actions()[0]->trigger();
    EXPECT_EQ(mode, AnalyticsGrowthMode::added);
    EXPECT_TRUE(selector->menu()->actions()[0]->isChecked());

    // With no options the selector takes no space and its segments fit even a width of 0.
    AnalyticsOptionSelector empty({}, {}, QStringLiteral("Nothing"), std::nullopt);
    EXPECT_EQ(empty.sizeHint(), QSize(0, 0));
    EXPECT_TRUE(empty.segmentsFit(0));
}

TEST(AnalyticsChartsTest, ASelectionOutsideTheOptionsMarksNothing)
{
    // The bound value matches neither option. No index and no check mark is reported, and the
    // title comes from the fallback passed as the last argument, not from the first option.
    QString current = QStringLiteral("elsewhere");
    AnalyticsOptionSelector selector({{"a", "Alpha"}, {"b", "Beta"}},
                                     {[&] { return current; }, [&](const QString& id) { current = id; }},
                                     QStringLiteral("Pick"), std::nullopt, [&] { return QStringLiteral("Elsewhere"); });
    EXPECT_FALSE(selector.selectedIndex());
    EXPECT_EQ(selector.menuTitle(), "Elsewhere");
    EXPECT_FALSE(selector.menu()->actions()[0]->isChecked());
    EXPECT_FALSE(selector.menu()->actions()[1]->isChecked());
}

TEST(AnalyticsChartsTest, TheMetricModeChipsWriteTheBinding)
{
    AnalyticsMetricMode mode = AnalyticsMetricMode::count;
    AnalyticsMetricModeSelector chips({[&] { return mode; }, [&](AnalyticsMetricMode value) { mode = value; }});
    EXPECT_TRUE(chips.chip(AnalyticsMetricMode::count)->isSelected());
    // A click writes the mode, and both chips then take their state from it, so the earlier one is
    // released without being clicked.
    chips.chip(AnalyticsMetricMode::value)->click();
    EXPECT_EQ(mode, AnalyticsMetricMode::value);
    EXPECT_TRUE(chips.chip(AnalyticsMetricMode::value)->isSelected());
    EXPECT_FALSE(chips.chip(AnalyticsMetricMode::count)->isSelected());
}

TEST(AnalyticsChartsTest, TheInfoButtonOpensItsPopoverAndKeepsItOpen)
{
    QWidget host;
    auto* button =
        new AnalyticsInfoButton("intelligence.collection_value", "intelligence.restore_confirm_message", &host);
    host.resize(200, 100);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    EXPECT_EQ(button->accessibleName(), "Collection Value");
    EXPECT_FALSE(button->isPresented());
    // The popover may appear after the click returns, so its state is waited for before the
    // popover itself is read.
    button->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->isPresented(); }));
    EXPECT_LE(button->popover()->width(), AnalyticsInfoButton::popoverMaximumWidth);
    EXPECT_TRUE(button->popover()->windowFlags().testFlag(Qt::Popup));
    // A second click does not toggle: the popover stays up until it is closed itself, and the
    // button notices that close by going back to not presented.
    button->click();
    EXPECT_TRUE(button->isPresented());
    button->popover()->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !button->isPresented(); }));
}

} // namespace
} // namespace tessavane
