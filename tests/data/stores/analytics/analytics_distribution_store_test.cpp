/*
 * Runs the distribution queries against small catalogs built in a fixture database and compares
 * the rows they give, mostly with their order. A test fills the catalog, adds items and then asks
 * a store whose clock stands still. In the NamedCount rows read from the database, the first
 * number is the sum of copies and the second the number of different cards, so the data often
 * gives one card several items to tell the two apart. The last test passes in items gathered
 * beforehand and checks which gatherings the store refuses.
 */
#include "data/stores/analytics/analytics_distribution_store.h"
#include "data/stores/analytics/analytics_sql_filter.h"
#include "data/support/analytics_fixture.h"
#include "foundation/localization/l10n.h"
#include "models/catalog/pokemon_type_classification.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace tessavane {
namespace {

// Fixes the current time at midnight UTC on 31 May 2024 and the calendar to UTC, so neither the
// machine's date nor its time zone can move an activity from one day to another.
AnalyticsDistributionStore distributionStore(testing::AnalyticsFixture& fixture)
{
    return AnalyticsDistributionStore(
        fixture.database(),
        AnalyticsClock([] { return *ISO8601::date("2024-05-31T00:00:00.000Z"); }, CalendarSettings{"UTC", "en_US"}));
}

TEST(AnalyticsDistributionTest, VariantKeysMergeIntoFinishesInOrderOfFirstAppearance)
{
    // The third number of a row may be missing, as for first_edition, and two of the keys stand
    // for the same finish.
    const auto merged = AnalyticsDistributionStore::canonicalizeFoilCounts({
        {"holo", "Holo", 5, 2, std::nullopt},
        {"normal", "Normal", 4, 2, std::nullopt},
        {"standard", "Standard", 3, 1, std::nullopt},
        {"first_edition", "First Edition", 2, std::nullopt, std::nullopt},
        {"unspecified", "Unspecified", 1, 1, std::nullopt},
    });
    ASSERT_EQ(merged.size(), 4U);
    EXPECT_EQ(merged[0], (NamedCount{"holofoil", L10n::text("card.foil_holofoil"), 5, 2, std::nullopt}));
    // "normal" and "standard" become one row: 4 + 3 = 7 and 2 + 1 = 3. It sits second because
    // "normal" came second in the input.
    EXPECT_EQ(merged[1], (NamedCount{"standard", L10n::text("card.foil_standard"), 7, 3, std::nullopt}));
    // A missing second number comes out as 0, and a key that is no alias keeps its own id and
    // name.
    EXPECT_EQ(merged[2], (NamedCount{"first_edition", "First Edition", 2, 0, std::nullopt}));
    EXPECT_EQ(merged[3], (NamedCount{"unspecified", "Unspecified", 1, 1, std::nullopt}));
}

TEST(AnalyticsDistributionTest, GroupedCountsNameMissingRaritiesAndFinishes)
{
    testing::AnalyticsFixture fixture;
    fixture.addOneSetCatalog(2);
    fixture.addRarity("rare", "Rare");
    // Only card-2 gets a rarity, which leaves card-1 to fall into the "unknown" group.
    fixture.database().execute("UPDATE cards SET rarity_id = 'rare' WHERE id = 'card-2';");
    fixture.addVariant("card-2.reverse", "card-2", "reverse", "Reverse Holofoil");
    fixture.addItem({.id = "item-1", .cardID = "card-1", .quantity = 3});
    fixture.addItem({.id = "item-2", .cardID = "card-2", .variantID = std::string("card-2.reverse")});
    auto store = distributionStore(fixture);
    using Dimension = AnalyticsDistributionStore::AnalyticsGroupDimension;

    const auto rarities = store.analyticsGroupedCounts({}, Dimension::rarity);
    ASSERT_EQ(rarities.size(), 2U);
    // Three copies of a single card: the quantity goes into the first number, the card into the
    // second.
    EXPECT_EQ(rarities[0], (NamedCount{"unknown", "Unknown", 3, 1, std::nullopt}));
    EXPECT_EQ(rarities[1], (NamedCount{"rare", "Rare", 1, 1, std::nullopt}));
    const auto finishes = store.analyticsGroupedCounts({}, Dimension::foil);
    ASSERT_EQ(finishes.size(), 2U);
    EXPECT_EQ(finishes[0].id, "unspecified");
    // The variant was stored under the key "reverse", so the row carries the merged finish id and
    // not the stored key.
    EXPECT_EQ(finishes[1].id, "reverse_holofoil");
    // Neither item is a holofoil, and a filter that matches no item gives no rows rather than rows
    // of zero.
    EXPECT_TRUE(store.analyticsGroupedCounts({.foilType = FoilType::holofoil}, Dimension::set).empty());
}

TEST(AnalyticsDistributionTest, GroupedCountsSumCopiesAndCountCardsOnceMostCopiesFirstThenByName)
{
    testing::AnalyticsFixture fixture;
    fixture.addSeries("series-a", "Zeta Series");
    fixture.addSeries("series-b", "Alpha Series");
    fixture.addSet("set-a", "series-a", "Zeta Set");
    fixture.addSet("set-b", "series-b", "Alpha Set");
    fixture.addSet("set-c", "series-b", "Beta Set");
    fixture.addCard("card-1", "set-a", "One");
    fixture.addCard("card-2", "set-b", "Two");
    fixture.addCard("card-3", "set-b", "Three");
    fixture.addCard("card-4", "set-c", "Four");
    // Three copies of one card in two items, three copies of two cards, and a set ahead with more copies.
    fixture.addItem({.id = "item-1", .cardID = "card-1", .quantity = 2});
    // A second item of card-1 raises the copies of set-a to three but must not raise its number of
    // cards.
    fixture.addItem({.id = "item-2", .cardID = "card-1", .quantity = 1});
    fixture.addItem({.id = "item-3", .cardID = "card-2", .quantity = 1});
    fixture.addItem({.id = "item-4", .cardID = "card-3", .quantity = 2});
    fixture.addItem({.id = "item-5", .cardID = "card-4", .quantity = 5});
    auto store = distributionStore(fixture);
    using Dimension = AnalyticsDistributionStore::AnalyticsGroupDimension;

    // Beta Set leads with five copies. The other two tie on three, and Alpha Set comes before Zeta
    // Set although the key set-a sorts before set-b, so the name settles the tie and not the key
    // or the number of cards.
    EXPECT_EQ(store.analyticsGroupedCounts({}, Dimension::set),
              (std::vector<NamedCount>{{"set-c", "Beta Set", 5, 1, std::nullopt},
                                       {"set-b", "Alpha Set", 3, 2, std::nullopt},
                                       {"set-a", "Zeta Set", 3, 1, std::nullopt}}));
    // Alpha Series adds up its two sets: 3 + 5 = 8 copies of 2 + 1 = 3 cards.
    EXPECT_EQ(store.analyticsGroupedCounts({}, Dimension::series),
              (std::vector<NamedCount>{{"series-b", "Alpha Series", 8, 3, std::nullopt},
                                       {"series-a", "Zeta Series", 3, 1, std::nullopt}}));
    // None of the four cards has a rarity, so one group holds the whole collection: 2 + 1 + 1 + 2
    // + 5 = 11 copies.
    EXPECT_EQ(store.analyticsGroupedCounts({}, Dimension::rarity),
              (std::vector<NamedCount>{{"unknown", "Unknown", 11, 4, std::nullopt}}));
    // Set A has copies, but none of the rarity asked for. Both conditions must hold for a copy to
    // count, so the result is empty.
    EXPECT_TRUE(
        store.analyticsGroupedCounts({.setID = SetID("set-a"), .rarityID = RarityID("none")}, Dimension::set).empty());
}

TEST(AnalyticsDistributionTest, ActivityOfARemovedItemCountsUnlessTheFilterLooksAtTheItem)
{
    testing::AnalyticsFixture fixture;
    fixture.addOneSetCatalog(1);
    // Written by hand because no item called "gone" exists: the rows stand for a history that
    // outlived its item.
    fixture.database().execute(
        "INSERT INTO collection_activity (id, collection_item_id, card_id, event_type, quantity_delta, created_at) "
        "VALUES ('a1', 'gone', 'card-1', 'cardAdded', 2, '2024-05-10T09:00:00.000Z'), "
        "('a2', 'gone', 'card-1', 'cardRemoved', -2, '2024-05-10T18:00:00.000Z'), "
        "('a3', 'gone', 'card-1', 'imported', 1, '2024-05-12T09:00:00.000Z'), "
        "('a4', 'gone', 'card-1', 'cardAdded', 7, '2024-04-01T09:00:00.000Z');");
    auto store = distributionStore(fixture);

    // The start date shuts out a4 from April. Of the rest, a1 and a2 fall on the same day and
    // share one point, which leaves two points for three activities.
    const auto points = store.analyticsActivityPoints({}, ISO8601::date("2024-05-01T00:00:00.000Z"));
    ASSERT_EQ(points.size(), 2U);
    EXPECT_EQ(points[0].added, 2);
    // The stored change is -2, but the point gives removals as a positive number.
    EXPECT_EQ(points[0].removed, 2);
    EXPECT_EQ(points[0].day, ISO8601::localDay("2024-05-10"));
    // An import counts as an addition.
    EXPECT_EQ(points[1].added, 1);
    // Without a start date the day in April joins the two in May. The series is found through the
    // card, which still exists, so the missing item does not matter.
    EXPECT_EQ(store.analyticsActivityPoints({.seriesID = SeriesID("series-a")}, std::nullopt).size(), 3U);
    // Raw or graded is a property of the item, and with the item gone no activity can match.
    EXPECT_TRUE(store.analyticsActivityPoints({.condition = AnalyticsConditionFilter::raw}, std::nullopt).empty());
}

TEST(AnalyticsDistributionTest, TopDuplicatesAreStacksOfMoreThanOneCopyWithTheirSmallestItem)
{
    testing::AnalyticsFixture fixture;
    fixture.addOneSetCatalog(2);
    fixture.addItem({.id = "item-b", .cardID = "card-1"});
    // Sorts before item-b although it is added later, so the row's item cannot come from the order
    // of adding. It is also the only item marked for trade.
    fixture.addItem({.id = "item-a", .cardID = "card-1", .forTrade = true});
    fixture.addItem({.id = "item-c", .cardID = "card-2"});
    const auto duplicates = distributionStore(fixture).analyticsTopDuplicates({}, 8);
    // Card-2 has a single copy and makes no row.
    ASSERT_EQ(duplicates.size(), 1U);
    EXPECT_EQ(duplicates[0].itemID, CollectionItemID("item-a"));
    EXPECT_EQ(duplicates[0].copies, 2);
    // Extra copies are those beyond the first: 2 - 1 = 1.
    EXPECT_EQ(duplicates[0].extraCopies, 1);
    EXPECT_TRUE(duplicates[0].isForTrade);
    // The id joins card and variant with a bar, and a card without a variant leaves the part after
    // the bar empty.
    EXPECT_EQ(duplicates[0].id(), "card-1|");
}

// A card's variants are stacks of their own; stacks of equal copies go by card name; a filter narrows the copies
// before they are stacked.
TEST(AnalyticsDistributionTest, TopDuplicatesGoByMostCopiesThenNameWithinTheLimitAndTheFilter)
{
    testing::AnalyticsFixture fixture;
    fixture.addOneSetCatalog(3);
    fixture.addVariant("card-1.holo", "card-1", "holo", "Holofoil");
    fixture.addItem({.id = "item-1", .cardID = "card-3", .quantity = 2});
    fixture.addItem({.id = "item-2", .cardID = "card-1"});
    // Graded, yet stacked with the raw item-2 of the same card: grading does not split a stack.
    fixture.addItem({.id = "item-3", .cardID = "card-1", .graded = true});
    fixture.addItem({.id = "item-4", .cardID = "card-1", .variantID = std::string("card-1.holo"), .quantity = 2});
    fixture.addItem({.id = "item-5", .cardID = "card-2", .quantity = 3});
    fixture.addItem({.id = "item-6", .cardID = "card-1", .variantID = std::string("card-1.holo")});
    auto store = distributionStore(fixture);
    // Reduces each row to its id, its smallest item and its copies, so an expected list fits on a
    // few lines and a comparison also checks the order.
    const auto stacks = [](const std::vector<AnalyticsDuplicateRow>& rows) {
        std::vector<std::tuple<std::string, std::string, std::int64_t>> read;
        for (const auto& row : rows) {
            read.emplace_back(row.id(), row.itemID.rawValue(), row.copies);
        }
        return read;
    };
    using Stacks = std::vector<std::tuple<std::string, std::string, std::int64_t>>;
    // The holo stack holds item-4 and item-6, 2 + 1 = 3 copies, and the plain stack of card-1
    // holds item-2 and item-3. Two stacks tie on three and two on two, so the names decide twice.
    EXPECT_EQ(stacks(store.analyticsTopDuplicates({}, 8)), (Stacks{{"card-1|card-1.holo", "item-4", 3},
                                                                   {"card-2|", "item-5", 3},
                                                                   {"card-1|", "item-2", 2},
                                                                   {"card-3|", "item-1", 2}}));
    EXPECT_EQ(stacks(store.analyticsTopDuplicates({}, 2)),
              (Stacks{{"card-1|card-1.holo", "item-4", 3}, {"card-2|", "item-5", 3}}));
    // The cut falls among stacks of as many copies as the last one listed: the name decides.
    EXPECT_EQ(stacks(store.analyticsTopDuplicates({}, 3)),
              (Stacks{{"card-1|card-1.holo", "item-4", 3}, {"card-2|", "item-5", 3}, {"card-1|", "item-2", 2}}));
    // A limit of zero is a valid ask and gives no rows.
    EXPECT_TRUE(store.analyticsTopDuplicates({}, 0).empty());
    // Without the graded item-3 the plain stack of card-1 drops from two copies to one and is no
    // longer a duplicate. Had the filter picked whole stacks after stacking, that stack would
    // still be listed with two.
    EXPECT_EQ(stacks(store.analyticsTopDuplicates({.condition = AnalyticsConditionFilter::raw}, 8)),
              (Stacks{{"card-1|card-1.holo", "item-4", 3}, {"card-2|", "item-5", 3}, {"card-3|", "item-1", 2}}));
    EXPECT_TRUE(store.analyticsTopDuplicates({.setID = SetID("set-none")}, 8).empty());
}

TEST(AnalyticsDistributionTest, StartedSetsGiveTheCompletionOfTheWholeCollection)
{
    testing::AnalyticsFixture fixture;
    fixture.addOneSetCatalog(3);
    fixture.addItem({.id = "item-1", .cardID = "card-1"});
    fixture.addItem({.id = "item-2", .cardID = "card-2", .graded = true});
    // The filter asks for graded copies only, and just item-2 is graded.
    const auto completions =
        distributionStore(fixture).analyticsStartedSetCompletions({.condition = AnalyticsConditionFilter::graded});
    ASSERT_EQ(completions.size(), 1U);
    EXPECT_EQ(completions[0].setID, SetID("set-a"));
    // Both owned cards count, the raw one too, so the condition does not narrow the completion.
    EXPECT_EQ(completions[0].fullOwned, 2);
}

TEST(AnalyticsDistributionTest, EnergyTypesCountEachItemOncePerTypeOfItsCard)
{
    testing::AnalyticsFixture fixture;
    fixture.addOneSetCatalog(3);
    // Fire has no code and can be recognised only by its name. Sparkle matches no known type by
    // either, and card-2 has two types.
    fixture.database().execute(
        "INSERT INTO tcg_types (id, provider, name, code, sort_order) VALUES ('t-fire', 'tcgdex', 'Fire', NULL, 1), "
        "('t-water', 'tcgdex', 'Water', 'water', 2), ('t-odd', 'tcgdex', 'Sparkle', NULL, 3);"
        "INSERT INTO card_types (card_id, tcg_type_id, display_order) VALUES ('card-1', 't-fire', 0), "
        "('card-2', 't-water', 0), ('card-2', 't-fire', 1), ('card-3', 't-odd', 0);");
    fixture.addItem({.id = "item-1", .cardID = "card-1", .quantity = 2});
    fixture.addItem({.id = "item-2", .cardID = "card-2"});
    fixture.addItem({.id = "item-3", .cardID = "card-3"});
    const auto types = distributionStore(fixture).analyticsTypeDistribution({});
    // Fire and water remain; the item of the Sparkle card appears in no row.
    ASSERT_EQ(types.size(), 2U);
    EXPECT_EQ(types[0].id, "fire");
    // Two copies of card-1 and one of card-2 make 3. The copy of card-2 counts here and again
    // under water, so the rows may add up to more than the collection holds.
    EXPECT_EQ(types[0].count, 3);
    EXPECT_EQ(types[0].secondary, 2);
    EXPECT_EQ(types[1],
              (NamedCount{"water", pokemonTypeDisplayName(PokemonTypeClassification::water), 1, 1, std::nullopt}));
}

TEST(AnalyticsDistributionTest, ACardTypedByItsCatalogAndItsSpeciesCountsEachOfItsItemsOnce)
{
    testing::AnalyticsFixture fixture;
    fixture.addOneSetCatalog(1);
    // Card-1 reaches fire by two routes, through its own type and through the species linked to
    // it. The species link selects from pokemon_species_types, which the test does not fill: if
    // that table had no "fire" row, the insert would add nothing and only the first route would be
    // tested.
    fixture.database().execute(
        "INSERT INTO tcg_types (id, provider, name, code, sort_order) VALUES ('t-fire', 'tcgdex', 'Fire', 'fire', 1);"
        "INSERT INTO card_types (card_id, tcg_type_id, display_order) VALUES ('card-1', 't-fire', 0);"
        "INSERT INTO pokemon (id, name, created_at, updated_at) VALUES ('p-1', 'Charmander', "
        "'2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z');"
        "INSERT INTO pokemon_species_type_links (pokemon_id, species_type_id) SELECT 'p-1', id FROM "
        "pokemon_species_types WHERE code = 'fire';"
        "INSERT INTO card_pokemon (card_id, pokemon_id) VALUES ('card-1', 'p-1');");
    fixture.addItem({.id = "item-1", .cardID = "card-1", .quantity = 2});
    fixture.addItem({.id = "item-2", .cardID = "card-1"});
    const auto types = distributionStore(fixture).analyticsTypeDistribution({});
    ASSERT_EQ(types.size(), 1U);
    EXPECT_EQ(types[0].id, "fire");
    // 2 + 1 = 3 copies. Counting once for each route would give 6.
    EXPECT_EQ(types[0].count, 3);
    // The second number counts cards and not items: two items of card-1 make 1.
    EXPECT_EQ(types[0].secondary, 1);
}

TEST(AnalyticsDistributionTest, TheFiguresOfGatheredItemsRefuseAGatheringTheirStatementsCannotSee)
{
    testing::AnalyticsFixture fixture;
    fixture.addOneSetCatalog(1);
    fixture.addItem({.id = "item-1", .cardID = "card-1", .quantity = 2});
    // Has the same catalog as the first fixture but is a database of its own, which the store does
    // not read.
    testing::AnalyticsFixture another;
    another.addOneSetCatalog(1);
    auto store = distributionStore(fixture);
    const auto sql = AnalyticsClock().sqlFilter({});
    using Rows = AnalyticsFilteredItems::GatheredRows;
    {
        // Gathered with stacks, so the database is the only thing wrong with it.
        const AnalyticsFilteredItems elsewhere(another.database(), sql, AnalyticsFilteredItems::withStacks);
        EXPECT_THROW(store.groupedCountsOfItems(elsewhere), std::logic_error);
        EXPECT_THROW(store.topPokemonOfItems(elsewhere, 8, Rows::stacks), std::logic_error);
    }
    const AnalyticsFilteredItems itemsOnly(fixture.database(), sql, AnalyticsFilteredItems::itemsOnly);
    // The right database this time, but the gathering has no stacks. The store throws instead of
    // giving an empty list that would look like a collection without duplicates.
    EXPECT_THROW(store.topDuplicatesOfStacks(itemsOnly, 8), std::logic_error);
    EXPECT_THROW(store.typesOfItems(itemsOnly, Rows::stacks), std::logic_error);
    // Grouped counts need the items alone, so the same gathering that was refused above is enough
    // here.
    EXPECT_EQ(store.groupedCountsOfItems(itemsOnly).set,
              (std::vector<NamedCount>{{"set-a", "Set A", 2, 1, std::nullopt}}));
}

} // namespace
} // namespace tessavane
