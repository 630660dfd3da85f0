/*
 * Checks how a collection query is shown as removable filter chips and how taking a chip away
 * rewrites the query. Listing reads the query's fields in a fixed order, and removal returns a
 * changed copy that can be passed on to the next removal. Chip equality and ids are checked last,
 * since they depend on which payload a kind uses.
 */
#include "models/analytics/analytics_filter_chip.h"
#include "models/collection/collection_query.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using Kind = AnalyticsFilterChip::Kind;

// Order is kept, because the listing test checks sequence as well as content.
std::vector<std::string> ids(const std::vector<AnalyticsFilterChip>& chips)
{
    std::vector<std::string> result;
    for (const auto& chip : chips) {
        result.push_back(chip.id());
    }
    return result;
}

TEST(AnalyticsFilterChipTest, ChipsListRepresentativeStacksFirstThenDeclarationOrder)
{
    CollectionQuery query;
    // The fields are set in a different order from the expected list, so the result shows that
    // order comes from the chip list and not from assignment.
    query.duplicatesOnly = true;
    query.representativeStackOnly = true;
    query.foilType = FoilType::reverseHolofoil;
    query.pokemonType = PokemonTypeClassification::fire;
    query.cardCategory = CollectionCardCategoryFilter::trainer;
    query.setID = SetID("base1");
    query.releaseYear = 1999;

    EXPECT_EQ(ids(AnalyticsFilterChips::of(query)),
              (std::vector<std::string>{"unique-stacks", "duplicates", "type-fire", "family-trainer", "set", "year",
                                        "foil-reverse_holofoil"}));
    // A default query yields no chips, so none of its default values counts as a filter.
    EXPECT_TRUE(AnalyticsFilterChips::of(CollectionQuery{}).empty());
}

TEST(AnalyticsFilterChipTest, RemovingKeepsStacksWhileAStackFlagRemainsAndDropsTheOriginWithTheLastChip)
{
    CollectionQuery query;
    query.duplicatesOnly = true;
    query.representativeStackOnly = true;
    query.aggregateStacks = true;
    query.analyticsOrigin = AnalyticsQueryOrigin::duplicateCopies;

    const auto withoutDuplicates = AnalyticsFilterChips::removing(query, AnalyticsFilterChip{.kind = Kind::duplicates});
    EXPECT_FALSE(withoutDuplicates.duplicatesOnly);
    // Representative stacks still need aggregation, so removing duplicates leaves it on. The
    // origin stays too, because one chip remains.
    EXPECT_TRUE(withoutDuplicates.aggregateStacks);
    EXPECT_EQ(withoutDuplicates.analyticsOrigin, AnalyticsQueryOrigin::duplicateCopies);

    // Works on the result of the first removal, not on the original query. With no stack flag
    // left, aggregation goes off, and with no chip left the origin is cleared.
    const auto none =
        AnalyticsFilterChips::removing(withoutDuplicates, AnalyticsFilterChip{.kind = Kind::representativeStacks});
    EXPECT_FALSE(none.aggregateStacks);
    EXPECT_EQ(none.analyticsOrigin, std::nullopt);
}

TEST(AnalyticsFilterChipTest, RemovingANamedChipDropsItsLabelAndKeepsTextSortAndPaging)
{
    CollectionQuery query;
    query.setID = SetID("base1");
    // The rarity label has no matching rarity filter. It shows that removal erases just its own
    // label.
    query.chipLabels = {{"set", "Base"}, {"rarity", "Rare"}};
    query.text = "pika";
    query.sort = CollectionSort::name;
    query.offset = 50;
    query.analyticsOrigin = AnalyticsQueryOrigin::set;

    const auto removed = AnalyticsFilterChips::removing(query, AnalyticsFilterChip{.kind = Kind::setName});

    EXPECT_EQ(removed.setID, std::nullopt);
    EXPECT_EQ(removed.chipLabels, (std::map<std::string, std::string>{{"rarity", "Rare"}}));
    // The set was the last chip: search text and a leftover label do not count as chips, so they
    // do not keep the origin alive.
    EXPECT_EQ(removed.analyticsOrigin, std::nullopt);
    EXPECT_EQ(removed.text, "pika");
    EXPECT_EQ(removed.sort, CollectionSort::name);
    // Removal does not rewind paging, so a caller that wants the first page must reset the offset
    // itself.
    EXPECT_EQ(removed.offset, 50);
}

TEST(AnalyticsFilterChipTest, PayloadChipsCompareByTheirValue)
{
    const AnalyticsFilterChip fire{.kind = Kind::pokemonType, .type = PokemonTypeClassification::fire};
    EXPECT_EQ(fire, (AnalyticsFilterChip{.kind = Kind::pokemonType, .type = PokemonTypeClassification::fire}));
    EXPECT_NE(fire, (AnalyticsFilterChip{.kind = Kind::pokemonType, .type = PokemonTypeClassification::water}));
    // Favorites carries no payload, so a stray type must not make two such chips unequal.
    EXPECT_EQ((AnalyticsFilterChip{.kind = Kind::favorites, .type = PokemonTypeClassification::water}),
              AnalyticsFilterChip{.kind = Kind::favorites});
    // A category chip built without a category falls back to "all" in its id.
    EXPECT_EQ((AnalyticsFilterChip{.kind = Kind::cardCategory}).id(), "family-all");
}

} // namespace
} // namespace tessavane
