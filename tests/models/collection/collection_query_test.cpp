/*
 * Exercises the collection query: its defaults, filter counting, clearing, equality and hashing,
 * and the choice of message for a browse without results. A shared table sets one field per row
 * and says how counting and clearing should treat it; several tests walk that table, so a row
 * added there is checked in all of them. The sort and category texts are checked at the end.
 */
#include "models/collection/collection_query.h"

#include <functional>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

// One row of the table. The setter has to move its field away from the default, or the checks on
// clearing would pass without proving anything.
struct FieldCase {
    const char* name;
    std::function<void(CollectionQuery&)> set;
    // Whether setting the field raises activeFilterCount by one.
    bool counted;
    // Whether clearFilters brings the query back to its default. It is false for cardID alone,
    // which survives clearing.
    bool cleared = true;
};

const std::vector<FieldCase>& fieldCases()
{
    // Of the 33 rows, 27 are counted. The six others are variantID, cardID, aggregateStacks,
    // usablePriceItemIDs, analyticsOrigin and chipLabels. An empty grade text still counts,
    // because the filter is judged by presence and not by content. The table is a function-local
    // static, so it is built once and the returned reference stays valid between tests.
    static const std::vector<FieldCase> cases{
        {"favoritesOnly", [](auto& q) { q.favoritesOnly = true; }, true},
        {"gradedOnly", [](auto& q) { q.gradedOnly = true; }, true},
        {"rawOnly", [](auto& q) { q.rawOnly = true; }, true},
        {"forTradeOnly", [](auto& q) { q.forTradeOnly = true; }, true},
        {"forSaleOnly", [](auto& q) { q.forSaleOnly = true; }, true},
        {"conditionID", [](auto& q) { q.conditionID = ConditionID("cond-near-mint"); }, true},
        {"setID", [](auto& q) { q.setID = SetID("set.a"); }, true},
        {"seriesID", [](auto& q) { q.seriesID = SeriesID("series.a"); }, true},
        {"pokemonID", [](auto& q) { q.pokemonID = PokemonID("pokemon-25"); }, true},
        {"variantID", [](auto& q) { q.variantID = CardVariantID("v"); }, false},
        {"foilType", [](auto& q) { q.foilType = FoilType::standard; }, true},
        {"languageID", [](auto& q) { q.languageID = LanguageID("lang-en"); }, true},
        {"locationID", [](auto& q) { q.locationID = LocationID("loc-main"); }, true},
        {"cardID", [](auto& q) { q.cardID = CardID("card.a"); }, false, false},
        {"pokemonType", [](auto& q) { q.pokemonType = PokemonTypeClassification::fire; }, true},
        {"cardCategory", [](auto& q) { q.cardCategory = CollectionCardCategoryFilter::energy; }, true},
        {"duplicatesOnly", [](auto& q) { q.duplicatesOnly = true; }, true},
        {"notForTradeOnly", [](auto& q) { q.notForTradeOnly = true; }, true},
        {"unassignedLocationOnly", [](auto& q) { q.unassignedLocationOnly = true; }, true},
        {"pricedOnly", [](auto& q) { q.pricedOnly = true; }, true},
        {"unpricedOnly", [](auto& q) { q.unpricedOnly = true; }, true},
        {"stalePriceOnly", [](auto& q) { q.stalePriceOnly = true; }, true},
        {"unspecifiedLanguageOnly", [](auto& q) { q.unspecifiedLanguageOnly = true; }, true},
        {"representativeStackOnly", [](auto& q) { q.representativeStackOnly = true; }, true},
        {"aggregateStacks", [](auto& q) { q.aggregateStacks = true; }, false},
        {"rarityID", [](auto& q) { q.rarityID = RarityID("rarity.rare"); }, true},
        {"gradingCompanyID", [](auto& q) { q.gradingCompanyID = GradingCompanyID("grade-psa"); }, true},
        {"grade", [](auto& q) { q.grade = ""; }, true},
        {"releaseYear", [](auto& q) { q.releaseYear = 1999; }, true},
        {"valueBand", [](auto& q) { q.valueBand = AnalyticsValueBand::underOne; }, true},
        {"usablePriceItemIDs", [](auto& q) { q.usablePriceItemIDs = std::vector<CollectionItemID>{}; }, false},
        {"analyticsOrigin", [](auto& q) { q.analyticsOrigin = AnalyticsQueryOrigin::foil; }, false},
        {"chipLabels", [](auto& q) { q.chipLabels["foil"] = "Holofoil"; }, false},
    };
    return cases;
}

TEST(CollectionQueryTest, DefaultsAreRecentFirstFirstPageWithoutFilters)
{
    const CollectionQuery query;
    EXPECT_EQ(query.activeFilterCount(), 0);
    EXPECT_EQ(query.sort, CollectionSort::recentlyAdded);
    EXPECT_FALSE(query.ascending);
    EXPECT_EQ(query.offset, 0);
    EXPECT_EQ(query.limit, 25);
}

TEST(CollectionQueryTest, EachFilterCountsOnceAndClearFiltersResetsIt)
{
    for (const auto& field : fieldCases()) {
        // A new query per row keeps the fields apart, so a wrong count points at the one field
        // named in the message.
        CollectionQuery query;
        field.set(query);
        EXPECT_EQ(query.activeFilterCount(), field.counted ? 1 : 0) << field.name;
        query.clearFilters();
        // Whole-query equality is used so that a field left behind by clearFilters shows up
        // without being listed here.
        EXPECT_EQ(query == CollectionQuery(), field.cleared) << field.name;
    }
}

TEST(CollectionQueryTest, AllFiltersTogetherCountTwentySeven)
{
    CollectionQuery query;
    // The rows include pairs that exclude each other, such as pricedOnly with unpricedOnly.
    // Counting does not resolve them; both add one.
    for (const auto& field : fieldCases()) {
        field.set(query);
    }
    // This number is the count of rows marked as counted, so adding a counted filter to the table
    // means raising it too.
    EXPECT_EQ(query.activeFilterCount(), 27);
}

TEST(CollectionQueryTest, ClearFiltersKeepsSearchSortScopeCursorAndPaging)
{
    CollectionQuery query;
    for (const auto& field : fieldCases()) {
        field.set(query);
    }
    // The fields set from here on are not in the table. They get values other than their defaults,
    // so that a reset by clearFilters would be noticed.
    query.text = "pikachu";
    query.sort = CollectionSort::name;
    query.ascending = true;
    query.offset = 50;
    query.limit = 10;
    query.afterID = CollectionItemID("item-9");
    query.afterCreatedAt = Timestamp(std::chrono::seconds(7));
    // Starting from a default query means that a filter not copied below must have been cleared
    // for the final comparison to hold.
    auto expected = CollectionQuery();
    expected.text = query.text;
    expected.sort = query.sort;
    expected.ascending = true;
    expected.offset = 50;
    expected.limit = 10;
    expected.afterID = query.afterID;
    expected.afterCreatedAt = query.afterCreatedAt;
    // The card is the one table field that is expected to survive, since it sets the scope of the
    // query and not a filter within it.
    expected.cardID = query.cardID;

    query.clearFilters();
    EXPECT_EQ(query, expected);
}

TEST(CollectionQueryTest, BrowseEmptyKindClassifiesFruitlessBrowses)
{
    struct Case {
        const char* name;
        std::function<void(CollectionQuery&)> set;
        bool hasResults;
        bool isLoading;
        // When given, this text replaces the query's own text, even if it is empty; when absent,
        // the query's text is used.
        std::optional<std::string> searchText;
        // Empty when there is nothing to explain, that is, while loading or when results exist.
        std::optional<CollectionBrowseEmptyKind> expected;
    };
    const auto none = [](CollectionQuery&) {};
    // A search of blanks counts as no search, and fields outside the filter count do not turn an
    // empty collection into a failed match. A category gets its own message just when it is the
    // sole filter: trainer alone gives noTrainer, while trainer with gradedOnly has two filters
    // and gives noMatches. With the query text "mew" and a given text of "", the given text wins
    // and the result is collectionEmpty.
    const Case cases[] = {
        {"empty collection", none, false, false, std::nullopt, CollectionBrowseEmptyKind::collectionEmpty},
        {"blank search", none, false, false, "   ", CollectionBrowseEmptyKind::collectionEmpty},
        {"search", none, false, false, "mew", CollectionBrowseEmptyKind::noMatches},
        {"falls back to query text", [](auto& q) { q.text = "mew"; }, false, false, std::nullopt,
         CollectionBrowseEmptyKind::noMatches},
        {"given text replaces query text", [](auto& q) { q.text = "mew"; }, false, false, "",
         CollectionBrowseEmptyKind::collectionEmpty},
        {"uncounted fields only",
         [](auto& q) {
             q.variantID = CardVariantID("v");
             q.cardID = CardID("c");
             q.aggregateStacks = true;
         },
         false, false, std::nullopt, CollectionBrowseEmptyKind::collectionEmpty},
        {"pokemon only", [](auto& q) { q.cardCategory = CollectionCardCategoryFilter::pokemon; }, false, false,
         std::nullopt, CollectionBrowseEmptyKind::noPokemon},
        {"trainer only", [](auto& q) { q.cardCategory = CollectionCardCategoryFilter::trainer; }, false, false,
         std::nullopt, CollectionBrowseEmptyKind::noTrainer},
        {"energy only", [](auto& q) { q.cardCategory = CollectionCardCategoryFilter::energy; }, false, false,
         std::nullopt, CollectionBrowseEmptyKind::noEnergy},
        {"trainer and graded",
         [](auto& q) {
             q.cardCategory = CollectionCardCategoryFilter::trainer;
             q.gradedOnly = true;
         },
         false, false, std::nullopt, CollectionBrowseEmptyKind::noMatches},
        {"graded only", [](auto& q) { q.gradedOnly = true; }, false, false, std::nullopt,
         CollectionBrowseEmptyKind::noMatches},
        {"loading", [](auto& q) { q.gradedOnly = true; }, false, true, "x", std::nullopt},
        {"with results", none, true, false, std::nullopt, std::nullopt},
    };
    for (const auto& testCase : cases) {
        CollectionQuery query;
        testCase.set(query);
        EXPECT_EQ(query.browseEmptyKind(testCase.hasResults, testCase.isLoading, testCase.searchText),
                  testCase.expected)
            << testCase.name;
    }
}

TEST(CollectionQueryTest, QueriesDifferingInUnreadFieldsAreNotEqual)
{
    const CollectionQuery base;
    // Each copy changes one field that the filter count ignores: a label, the paging offset or the
    // cursor. Equality and hash must still see the change, or two different pages could pass for
    // the same query.
    auto chips = base;
    chips.chipLabels["set"] = "Base";
    auto offset = base;
    offset.offset = 25;
    auto cursor = base;
    cursor.afterID = CollectionItemID("item-1");
    for (const auto& other : {chips, offset, cursor}) {
        EXPECT_NE(other, base);
        EXPECT_NE(other.hashValue(), base.hashValue());
    }
    // Equal queries must hash alike, which unordered containers rely on.
    EXPECT_EQ(CollectionQuery().hashValue(), base.hashValue());
}

TEST(CollectionQueryTest, PriceFiltersAreTheFourJudgedOnUsablePrices)
{
    for (const auto& field : fieldCases()) {
        CollectionQuery query;
        field.set(query);
        const std::string name = field.name;
        // Named by hand and not held in the table, so a new price filter has to be added to this
        // condition as well.
        const bool isPriceFilter =
            name == "pricedOnly" || name == "unpricedOnly" || name == "stalePriceOnly" || name == "valueBand";
        EXPECT_EQ(query.hasPriceFilter(), isPriceFilter) << name;
    }
}

TEST(CollectionSortTest, RawValuesAreCaseNamesAndTitleKeysFollowTheTable)
{
    // A new sort fails here first, a reminder to check its raw text and title key too.
    ASSERT_EQ(allCollectionSorts.size(), 12U);
    for (const auto sort : allCollectionSorts) {
        EXPECT_EQ(collectionSortFromString(toString(sort)), sort);
    }
    EXPECT_EQ(toString(CollectionSort::collectorNumber), "collectorNumber");
    // Title keys are not built from the raw text: collectorNumber ends in "number", and
    // duplicateValue uses another prefix altogether.
    EXPECT_EQ(titleKey(CollectionSort::collectorNumber), "collection.sort_number");
    EXPECT_EQ(titleKey(CollectionSort::recentlyAdded), "collection.sort_recently_added");
    EXPECT_EQ(titleKey(CollectionSort::duplicateValue), "intelligence.sort_duplicate_value");
    EXPECT_EQ(collectionSortFromString("Name"), std::nullopt);
    EXPECT_EQ(collectionCardCategoryFilterFromString("trainer"), CollectionCardCategoryFilter::trainer);
    EXPECT_EQ(collectionCardCategoryFilterFromString("Trainer"), std::nullopt);
}

} // namespace
} // namespace tessavane
