/*
 * Covers the step from a tapped dashboard metric to a collection query, and from that query to the
 * chips that describe it. Builders read a metric's id, and sometimes its name, and return a query
 * with filters, labels and an origin, or nothing when the id is not usable. Chips are then derived
 * from the query's fields, with titles taken from its labels where present. The last test checks
 * equality and hashing of the drill-down requests themselves.
 */
#include "foundation/localization/l10n.h"
#include "models/analytics/analytics_drill_down.h"
#include "models/analytics/analytics_filter_chip.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessavane {
namespace {

namespace Query = AnalyticsDrillDownQuery;
using Kind = AnalyticsFilterChip::Kind;

// Fields are filled by position, so reordering the metric's members would change what these values
// mean. The tests here vary the id and name alone; the numbers are filler.
AnalyticsNamedMetric drillMetric(std::string id, std::string name = "Name")
{
    return {std::move(id), std::move(name), 1, 1, std::nullopt, std::nullopt};
}

TEST(AnalyticsDrillDownQueryTest, ReleaseYearsAreWholeNumbersAfter1900)
{
    struct Case {
        const char* id;
        std::optional<std::int64_t> year;
    };
    // A leading plus sign is accepted, but the whole text must be a number: "19a9" is refused
    // rather than read as 19. The limit is exclusive, so 1900 itself gives no query.
    for (const auto& c : std::vector<Case>{
             {"1999", 1999}, {"+2001", 2001}, {"1900", {}}, {"0", {}}, {"19a9", {}}, {"", {}}, {"-", {}}}) {
        SCOPED_TRACE(c.id);
        const auto query = Query::releaseYear(drillMetric(c.id));
        // A missing query and a query without a year both become an empty optional here, which
        // lets one expectation serve good and bad ids alike.
        EXPECT_EQ(query ? query->releaseYear : std::nullopt, c.year);
        if (query) {
            EXPECT_EQ(query->analyticsOrigin, AnalyticsQueryOrigin::releaseYear);
        }
    }
    // Twenty nines exceed the 64-bit range, and overflow gives no value rather than a wrapped or
    // clamped one.
    EXPECT_EQ(Query::parseSignedInteger("99999999999999999999"), std::nullopt);
}

TEST(AnalyticsDrillDownQueryTest, SetDrillDownsNameTheSetOnTheirSetChip)
{
    const SetID set("sv1");
    const struct {
        CollectionQuery query;
        std::vector<std::string> chips;
        AnalyticsQueryOrigin origin;
    } cases[] = {
        {Query::setOwned(set, "Scarlet & Violet"), {"set"}, AnalyticsQueryOrigin::set},
        {Query::setDuplicates(set, "Scarlet & Violet"), {"duplicates", "set"}, AnalyticsQueryOrigin::duplicateCopies},
        {Query::setTrade(set, "Scarlet & Violet"), {"for-trade", "set"}, AnalyticsQueryOrigin::tradeInventory},
    };
    for (const auto& testCase : cases) {
        std::vector<std::string> chips;
        for (const auto& chip : AnalyticsFilterChips::of(testCase.query)) {
            chips.push_back(chip.id());
        }
        EXPECT_EQ(chips, testCase.chips);
        EXPECT_EQ(testCase.query.analyticsOrigin, testCase.origin);
        EXPECT_EQ(testCase.query.setID, set);
        // The ampersand must come through unescaped, since the title is the stored label as it
        // stands.
        EXPECT_EQ(AnalyticsFilterChips::title(testCase.query, {.kind = Kind::setName}), "Scarlet & Violet");
    }
    EXPECT_TRUE(Query::tradeInventory().aggregateStacks);
    EXPECT_TRUE(Query::duplicateOpportunity().notForTradeOnly);
}

TEST(AnalyticsDrillDownQueryTest, ValueBandsAreReadFromTheirExactMetricKey)
{
    // These are the keys that metricID produces for the bands, so the two must change together.
    EXPECT_EQ(Query::valueBand(drillMetric("band-6"))->valueBand, AnalyticsValueBand::overOneHundred);
    EXPECT_EQ(Query::valueBand(drillMetric("band-0"))->valueBand, AnalyticsValueBand::underOne);
    // The prefix is case-sensitive, the number is required, and it must name an existing band: 7
    // and -1 parse as integers but fall outside 0 to 6.
    for (const char* id : {"Band-6", "band-7", "band-", "band--1"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(Query::valueBand(drillMetric(id)), std::nullopt);
    }
}

TEST(AnalyticsDrillDownQueryTest, BuildersSetTheirFieldsLabelsAndOrigin)
{
    // The unspecified language is held as a flag instead of an id, and its name is not stored as a
    // label.
    const auto unspecified = Query::language(drillMetric("unspecified", "Unspecified"));
    ASSERT_TRUE(unspecified);
    EXPECT_TRUE(unspecified->unspecifiedLanguageOnly);
    EXPECT_TRUE(unspecified->chipLabels.empty());
    EXPECT_EQ(Query::language(drillMetric("")), std::nullopt);
    EXPECT_EQ(Query::language(drillMetric("lang-fr", "French"))->chipLabels.at("language"), "French");

    // An empty rarity id is a real value and is kept, unlike an empty language id, which gives no
    // query.
    EXPECT_EQ(Query::rarity(drillMetric(""))->rarityID, RarityID(""));
    EXPECT_EQ(Query::rarity(drillMetric("unknown")), std::nullopt);
    EXPECT_EQ(Query::family(drillMetric("trainer"))->cardCategory, CollectionCardCategoryFilter::trainer);
    // The category "all" would narrow nothing, so it is refused even though the filter has such a
    // value.
    EXPECT_EQ(Query::family(drillMetric("all")), std::nullopt);

    // The id is split at its first bar, so "psa|10|x" gives company "psa" and grade "10|x". The
    // metric's full name becomes the company label, while the grade labels itself.
    const auto pair = Query::gradingPair(drillMetric("psa|10|x", "PSA 10"));
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->gradingCompanyID, GradingCompanyID("psa"));
    EXPECT_EQ(pair->grade, "10|x");
    EXPECT_EQ(pair->chipLabels.at("grade"), "10|x");
    EXPECT_EQ(pair->chipLabels.at("company"), "PSA 10");
    EXPECT_TRUE(pair->gradedOnly);
    // No query results when the grade is empty, when there is no bar, or when the company part is
    // "other", which stands for no single company.
    for (const char* id : {"psa|", "psa", "other|9"}) {
        EXPECT_EQ(Query::gradingPair(drillMetric(id)), std::nullopt) << id;
    }

    EXPECT_EQ(Query::foil(drillMetric("reverse_holofoil"))->foilType, FoilType::reverseHolofoil);
    // The id is tried first; when it names no foil type the metric's name is tried, so "Holofoil"
    // rescues an unknown id.
    EXPECT_EQ(Query::foil(drillMetric("mystery", "Holofoil"))->foilType, FoilType::holofoil);
    EXPECT_EQ(Query::foil(drillMetric("mystery", "Mystery")), std::nullopt);

    // The id is kept whole, including its prefix. Stacks are aggregated as well as filtered to
    // duplicates.
    const auto duplicates = Query::duplicatesOfPokemon(drillMetric("pokemon.025", "Pikachu"));
    ASSERT_TRUE(duplicates);
    EXPECT_EQ(duplicates->pokemonID, PokemonID("pokemon.025"));
    EXPECT_EQ(duplicates->chipLabels.at("pokemon"), "Pikachu");
    EXPECT_TRUE(duplicates->duplicatesOnly);
    EXPECT_TRUE(duplicates->aggregateStacks);
    EXPECT_EQ(duplicates->analyticsOrigin, AnalyticsQueryOrigin::duplicateCopies);
    EXPECT_EQ(Query::duplicatesOfPokemon(drillMetric("other")), std::nullopt);
}

TEST(AnalyticsDrillDownQueryTest, ChipTitlesUseTheQuerysLabelsVerbatimElseTheirOwnText)
{
    CollectionQuery query;
    query.releaseYear = 2016;
    query.grade = "9.5";
    // Only the set has a label, so the year and grade titles must come from the query's own
    // values.
    query.chipLabels = {{"set", "Base & <Jungle>"}};
    EXPECT_EQ(AnalyticsFilterChips::title(query, {.kind = Kind::releaseYear}), "2016");
    EXPECT_EQ(AnalyticsFilterChips::title(query, {.kind = Kind::grade}), "9.5");
    EXPECT_EQ(AnalyticsFilterChips::title(query, {.kind = Kind::setName}), "Base & <Jungle>");
    // With neither a label nor a value, a chip falls back to the localised name of its category.
    EXPECT_EQ(AnalyticsFilterChips::title(CollectionQuery{}, {.kind = Kind::releaseYear}),
              L10n::text("intelligence.release_year"));
    EXPECT_EQ(AnalyticsFilterChips::title(CollectionQuery{}, {.kind = Kind::languageName}),
              L10n::text("intelligence.by_language"));
}

TEST(AnalyticsDrillDownTest, RequestsCompareByCaseAndPayload)
{
    const AnalyticsDrillDown set{SetID("set-a")};
    EXPECT_EQ(set, (AnalyticsDrillDown{SetID("set-a")}));
    // Both requests carry the same set id, so they differ by case alone; comparing payloads would
    // wrongly merge them.
    EXPECT_NE(set, (AnalyticsDrillDown{AnalyticsDrillDown::MissingCards{SetID("set-a")}}));
    EXPECT_EQ(std::hash<AnalyticsDrillDown>{}(set),
              std::hash<AnalyticsDrillDown>{}(AnalyticsDrillDown{SetID("set-a")}));
    EXPECT_NE((AnalyticsDrillDown{AnalyticsDetailTopic::completionBucket("p90")}),
              (AnalyticsDrillDown{AnalyticsDetailTopic::completionBucket("p75")}));
    // The trade topic has no use for its payload, so equality must skip it, whereas completion
    // buckets compare theirs.
    EXPECT_EQ((AnalyticsDetailTopic{AnalyticsDetailTopic::Kind::trade, "ignored"}),
              (AnalyticsDetailTopic{AnalyticsDetailTopic::Kind::trade, ""}));
}

} // namespace
} // namespace tessavane
