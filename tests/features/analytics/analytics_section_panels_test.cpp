/*
 * Checks the row-building functions behind several analytics panels: value concentration, rarity
 * order, identifiers, nearly complete sets and plotted growth. They take snapshot or metric data
 * and return rows or strings, so the tests call them directly without building a panel. Much of
 * what is pinned is order: what is sorted, how ties fall, and whether cutting to a fixed length
 * comes before or after the sort.
 */
#include "features/analytics/analytics_activity_section.h"
#include "features/analytics/analytics_breakdown_panels.h"
#include "features/analytics/analytics_sets_section.h"
#include "features/analytics/analytics_value_section.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

AnalyticsValuableCard valuedCard(std::optional<Decimal> total)
{
    AnalyticsValuableCard card;
    card.totalValue = total;
    return card;
}

TEST(AnalyticsSectionPanelsTest, ConcentrationSumsTheFirstTenCardsAndNeverGoesNegative)
{
    AnalyticsDashboardSnapshot snapshot;
    for (int index = 0; index < 12; ++index) {
        // The eleventh and twelfth cards count but add no value; one card has no price at all.
        snapshot.mostValuable.push_back(
            valuedCard(index == 3 ? std::nullopt : std::optional(Decimal(index < 10 ? 2 : 50))));
    }
    snapshot.pricing.cardsWithPricing = 5;
    // Both the collection value and the top share are needed. With neither, and then with the
    // share alone, no rows are produced.
    EXPECT_TRUE(AnalyticsValueSection::concentrationRows(snapshot).empty());
    snapshot.insights.topShare = Decimal::fromDouble(0.75);
    EXPECT_TRUE(AnalyticsValueSection::concentrationRows(snapshot).empty());

    struct Case {
        Decimal collectionValue;
        Decimal rest;
    };
    // The remainder is the collection value minus 18: 30 leaves 12, while 10 would leave −8 and is
    // held at 0.
    for (const Case& expected : {Case{Decimal(30), Decimal(12)}, Case{Decimal(10), Decimal(0)}}) {
        snapshot.collectionValue = expected.collectionValue;
        const auto rows = AnalyticsValueSection::concentrationRows(snapshot);
        ASSERT_EQ(rows.size(), 2U);
        EXPECT_EQ(rows[0].id, "top10");
        EXPECT_EQ(rows[0].count, 12);
        EXPECT_EQ(rows[0].value, Decimal(18));
        EXPECT_EQ(rows[0].share, Decimal::fromDouble(0.75));
        EXPECT_EQ(rows[1].id, "rest");
        // Five priced cards minus the twelve listed would be −7, so this count stops at 0 as well.
        EXPECT_EQ(rows[1].count, 0);
        EXPECT_EQ(rows[1].value, expected.rest);
        EXPECT_EQ(rows[1].share, Decimal(1) - Decimal::fromDouble(0.75));
    }
}

TEST(AnalyticsSectionPanelsTest, ValueModeOrdersRaritiesByValueKeepingTiesAndCountingNoneAsZero)
{
    // "rare" and "promo" tie at 5, and "common" without a value ties with "zero". The list is
    // arranged so that a sort which does not keep the order of equal rows can fail here.
    const std::vector<AnalyticsNamedMetric> rarities{
        {.id = "common", .value = std::nullopt}, {.id = "zero", .value = Decimal(0)},
        {.id = "rare", .value = Decimal(5)},     {.id = "holo", .value = Decimal(9)},
        {.id = "promo", .value = Decimal(5)},
    };
    const auto ids = [](const std::vector<AnalyticsNamedMetric>& rows) {
        std::vector<std::string> made;
        for (const auto& row : rows) {
            made.push_back(row.id);
        }
        return made;
    };
    // Count mode leaves the incoming order alone; it does not sort again.
    EXPECT_EQ(ids(AnalyticsBreakdownPanels::rarityRows(rarities, AnalyticsMetricMode::count)),
              (std::vector<std::string>{"common", "zero", "rare", "holo", "promo"}));
    EXPECT_EQ(ids(AnalyticsBreakdownPanels::rarityRows(rarities, AnalyticsMetricMode::value)),
              (std::vector<std::string>{"holo", "rare", "promo", "common", "zero"}));
}

TEST(AnalyticsSectionPanelsTest, GradingAndStorageRowsCarryTheirIdentifiers)
{
    // Holding a function pointer in each row lets one loop cover three identifier functions with
    // the same signature.
    struct Case {
        std::string (*identifier)(const AnalyticsNamedMetric&);
        AnalyticsNamedMetric row;
        std::string expected;
    };
    using namespace AnalyticsBreakdownPanels;
    const std::vector<Case> cases{
        {&gradingCompanyIdentifier, {.id = "grade-psa"}, "analytics.grading.psa"},
        {&gradingCompanyIdentifier, {.id = "grade-cgc"}, "analytics.grading.cgc"},
        {&gradingCompanyIdentifier, {.id = "grade-bgs"}, "analytics.grading.grade-bgs"},
        {&gradingPairIdentifier, {.id = "grade-psa|10"}, "analytics.grading.psa10"},
        {&gradingPairIdentifier, {.id = "grade-cgc|10"}, "analytics.grading.cgc"},
        {&gradingPairIdentifier, {.id = "grade-bgs|9.5"}, "analytics.grading.grade-bgs.9.5"},
        {&storageIdentifier, {.id = "unassigned", .name = "No location"}, "analytics.storage.unassigned"},
        {&storageIdentifier, {.id = "loc-1", .name = "  Boîte Été "}, "analytics.storage.bo-te-ete"},
    };
    for (const Case& expected : cases) {
        EXPECT_EQ(expected.identifier(expected.row), expected.expected) << expected.row.id;
    }
}

AnalyticsSetProgress setRow(const std::string& name, std::int64_t owned, std::int64_t total)
{
    AnalyticsSetProgress row;
    row.setID = SetID(name);
    row.setName = name;
    row.ownedUnique = owned;
    row.total = total;
    return row;
}

TEST(AnalyticsSectionPanelsTest, FewestMissingDropsCompleteSetsAndAppliesTheUserSortOverTheMissingOrder)
{
    // Missing counts are h 8, b 1, full 0, g 7, a 3, f 7, c 8 and d 1. One-letter names let the
    // resulting order be read as a single word.
    const std::vector<AnalyticsSetProgress> rows{setRow("h", 1, 9), setRow("b", 5, 6), setRow("full", 4, 4),
                                                 setRow("g", 2, 9), setRow("a", 1, 4), setRow("f", 1, 8),
                                                 setRow("c", 0, 8), setRow("d", 2, 3)};
    const auto names = [](const std::vector<AnalyticsSetProgress>& ordered) {
        std::string made;
        for (const auto& row : ordered) {
            made += row.setName;
        }
        return made;
    };
    // Six rows are kept. Rows with equal gaps come out in input order here, so h takes the last
    // place ahead of c, which also lacks 8.
    EXPECT_EQ(names(AnalyticsSetsSection::fewestMissingRows(rows, AnalyticsSetSort::missing)), "bdagfh");
    // c is back and h is gone, so the chosen sort runs over all incomplete sets before the list is
    // cut to six. Cutting first would have given "abdfgh".
    EXPECT_EQ(names(AnalyticsSetsSection::fewestMissingRows(rows, AnalyticsSetSort::name)), "abcdfg");
    EXPECT_TRUE(AnalyticsSetsSection::fewestMissingRows({setRow("full", 4, 4)}, AnalyticsSetSort::missing).empty());
}

TEST(AnalyticsSectionPanelsTest, TheTotalGrowthModeFallsBackToTheAddedCount)
{
    const AnalyticsTimePoint withTotal{.added = 2, .runningTotal = 40};
    const AnalyticsTimePoint withoutTotal{.added = 3};
    EXPECT_EQ(AnalyticsActivitySection::plottedValue(withTotal, AnalyticsGrowthMode::total), 40);
    // A point without a running total is plotted with its added count instead of being left out or
    // drawn as zero.
    EXPECT_EQ(AnalyticsActivitySection::plottedValue(withoutTotal, AnalyticsGrowthMode::total), 3);
    EXPECT_EQ(AnalyticsActivitySection::plottedValue(withTotal, AnalyticsGrowthMode::added), 2);
}

} // namespace
} // namespace tessavane
