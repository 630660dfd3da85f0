/*
 * Builds small collections in a fixture database and checks the facts the insight store draws from
 * them in a single call. Several facts are views of the same stacks, where a stack gathers the
 * items of one card and variant, so one collection often checks many fields at once. What the two
 * numbers of a NamedCount mean depends on the field: copies and different cards in the plain
 * breakdowns, extra copies and stacks in the duplicate ones. The set matrix is tested apart, since
 * it follows the filter only in part and can be read in two ways.
 */
#include "data/stores/analytics/analytics_insight_store.h"
#include "data/stores/collection/collection_store.h"
#include "data/support/analytics_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessavane {
namespace {

// Holds the time at midnight UTC on 31 May 2024 and the calendar to UTC, so the facts do not
// depend on the day or the place of the run.
AnalyticsInsightStore insightStore(testing::AnalyticsFixture& fixture)
{
    return AnalyticsInsightStore(
        fixture.database(),
        AnalyticsClock([] { return *ISO8601::date("2024-05-31T00:00:00.000Z"); }, CalendarSettings{"UTC", "en_US"}));
}

TEST(AnalyticsInsightFactsTest, ATradeMarkOnOneItemOfAStackMakesTheStackTradableNotAnOpportunity)
{
    // Both rounds build the same stack of 2 + 1 = 3 copies, and only the mark on item-2 differs,
    // so a changed figure can come from nothing else.
    for (const bool marked : {true, false}) {
        SCOPED_TRACE(marked ? "marked" : "unmarked");
        testing::AnalyticsFixture fixture;
        fixture.addOneSetCatalog(1);
        fixture.addItem({.id = "item-1", .cardID = "card-1", .quantity = 2});
        fixture.addItem({.id = "item-2", .cardID = "card-1", .quantity = 1, .forTrade = marked});
        const auto facts = insightStore(fixture).analyticsInsightFacts({});
        EXPECT_EQ(facts.duplicateGroups, 1);
        // Counts marked items and not copies or stacks: item-1 shares the stack but bears no mark.
        EXPECT_EQ(facts.tradeMarkedRows, marked ? 1 : 0);
        EXPECT_EQ(facts.tradableDuplicateGroups, marked ? 1 : 0);
        // An opportunity is a duplicate stack without a mark, so a stack counts either here or
        // among the tradable ones, not in both.
        EXPECT_EQ(facts.opportunityCards, marked ? 0 : 1);
        // Only the copies beyond the first can be given away: 3 - 1 = 2.
        EXPECT_EQ(facts.opportunityCopies, marked ? 0 : 2);
        // The mark on one item covers the whole stack, so all three copies count although the
        // marked item holds one.
        EXPECT_EQ(facts.tradeCopies, marked ? 3 : 0);
        EXPECT_EQ(facts.tradeUnique, marked ? 1 : 0);
        // The same in both rounds, 2 extra copies in 1 stack: a mark does not take a stack out of
        // the duplicates.
        EXPECT_EQ(facts.duplicateBySet, (std::vector<NamedCount>{{"set-a", "Set A", 2, 1, std::nullopt}}));
        ASSERT_EQ(facts.duplicateByLanguage.size(), 1U);
        EXPECT_EQ(facts.duplicateByLanguage[0].id, "unspecified");
        if (marked) {
            // Holds 1 and 1 although the stack has three copies, unlike the count of trade copies
            // above.
            EXPECT_EQ(facts.tradeBySet, (std::vector<NamedCount>{{"set-a", "Set A", 1, 1, std::nullopt}}));
            ASSERT_EQ(facts.tradeByRarity.size(), 1U);
            EXPECT_EQ(facts.tradeByRarity[0].id, "unknown");
        } else {
            EXPECT_TRUE(facts.tradeBySet.empty());
        }
    }
}

// Nine sets named against their key order, set-k holding one card of k copies (two for set-1); set-9's card also
// has a holo stack of two, and set-1 a card of one copy; the first four cards are rare, card-3 is in Japanese.
TEST(AnalyticsInsightFactsTest, DuplicateBreakdownsSumExtraCopiesAndStacksMostFirstThenByNameEightEach)
{
    testing::AnalyticsFixture fixture;
    fixture.addSeries("series-a", "Series A");
    fixture.addRarity("rare", "Rare");
    for (int k = 1; k <= 9; ++k) {
        const auto set = "set-" + std::to_string(k);
        const auto card = "card-" + std::to_string(k);
        // Gives "Set I" to set-1 and "Set A" to set-9, so an order by name and an order by key
        // would come out opposite.
        fixture.addSet(set, "series-a", std::string("Set ") + static_cast<char>('J' - k));
        fixture.addCard(card, set, "Card " + std::to_string(k), "1",
                        k <= 4 ? std::optional<std::string>("rare") : std::nullopt);
        // No quantity is below two, so each of these nine cards is a duplicate. From the second
        // card on, card k has k - 1 extra copies, and the first has one.
        fixture.addItem({.id = "item-" + std::to_string(k),
                         .cardID = card,
                         .quantity = std::max(k, 2),
                         .languageID = k == 3 ? std::optional<std::string>("lang-ja") : std::nullopt});
    }
    fixture.addVariant("card-9.holo", "card-9", "holo", "Holofoil");
    fixture.addItem({.id = "item-holo", .cardID = "card-9", .variantID = std::string("card-9.holo"), .quantity = 2});
    fixture.addCard("single", "set-1", "Single", "2");
    // A single copy makes no duplicate stack, so it must not show up in any of the sums below.
    fixture.addItem({.id = "item-single", .cardID = "single"});
    const auto facts = insightStore(fixture).analyticsInsightFacts({});

    // Nine copies give 8 extra and the holo stack 1 more, which makes 9 extra copies in 2 stacks.
    std::vector<NamedCount> sets{{"set-9", "Set A", 9, 2, std::nullopt}};
    // Sets 8 down to 3 have one stack each, with k - 1 extra copies: 7 for set-8, 2 for set-3.
    for (int k = 8; k >= 3; --k) {
        sets.push_back(
            {"set-" + std::to_string(k), std::string("Set ") + static_cast<char>('J' - k), k - 1, 1, std::nullopt});
    }
    // set-1 and set-2 tie on one extra copy: "Set H" comes before "Set I" and fills the eighth place.
    sets.push_back({"set-2", "Set H", 1, 1, std::nullopt});
    EXPECT_EQ(facts.duplicateBySet, sets);
    // Cards 5 to 9 have no rarity: 4 + 5 + 6 + 7 + 8 = 30, plus 1 for the holo stack, in 6 stacks.
    // The rare cards 1 to 4 give 1 + 1 + 2 + 3 = 7 in 4 stacks.
    EXPECT_EQ(facts.duplicateByRarity, (std::vector<NamedCount>{{"unknown", "unknown", 31, 6, std::nullopt},
                                                                {"rare", "Rare", 7, 4, std::nullopt}}));
    // The same 38 extra copies in 10 stacks, split by language: card-3 takes 2 copies and 1 stack
    // to Japanese, which leaves 36 and 9.
    EXPECT_EQ(facts.duplicateByLanguage, (std::vector<NamedCount>{{"unspecified", "unspecified", 36, 9, std::nullopt},
                                                                  {"lang-ja", "Japanese", 2, 1, std::nullopt}}));
    // No card here is linked to a Pokémon. This breakdown then stays empty, where rarity and
    // language have a fallback group.
    EXPECT_TRUE(facts.duplicateByPokemon.empty());
}

TEST(AnalyticsInsightFactsTest, GroupsWithoutAValueCollectUnderTheirFallbacks)
{
    testing::AnalyticsFixture fixture;
    fixture.addOneSetCatalog(2);
    // A third card of another supertype, so the collection spans two families.
    fixture.addCard("trainer-1", "set-a", "Professor", "3", std::nullopt, "Trainer");
    fixture.addItem({.id = "item-1", .cardID = "card-1", .quantity = 2, .graded = true, .grade = std::string("")});
    fixture.addItem({.id = "item-2", .cardID = "trainer-1"});
    const auto facts = insightStore(fixture).analyticsInsightFacts({});

    ASSERT_EQ(facts.languages.size(), 1U);
    // Neither item names a language: 2 + 1 = 3 copies of 2 cards.
    EXPECT_EQ(facts.languages[0], (NamedCount{"unspecified", "unspecified", 3, 2, std::nullopt}));
    ASSERT_EQ(facts.locations.size(), 1U);
    EXPECT_EQ(facts.locations[0].id, "unassigned");
    EXPECT_EQ(facts.unassignedCopies, 3);
    ASSERT_EQ(facts.gradingPairs.size(), 1U);
    // The id joins two fallbacks with a bar. Only the two copies of item-1 count, since item-2 is
    // not graded.
    EXPECT_EQ(facts.gradingPairs[0], (NamedCount{"other|ungraded", "other", 2, 1, std::nullopt}));
    ASSERT_EQ(facts.grades.size(), 1U);
    EXPECT_EQ(facts.grades[0].id, "ungraded");
    ASSERT_EQ(facts.families.size(), 2U);
    EXPECT_EQ(facts.families[0].id, "pokemon");
    // The two copies of card-1 are one card, which is why this is 2 and the second number 1.
    EXPECT_EQ(facts.families[0].count, 2);
    EXPECT_EQ(facts.families[0].secondary, 1);
    EXPECT_EQ(facts.families[1].id, "trainer");
    // The set has no release date.
    EXPECT_TRUE(facts.releaseYears.empty());
    // Counts the cards of the catalog whether owned or not: the two of the set and the trainer.
    // Card-2 is the one not owned.
    EXPECT_EQ(facts.catalogTotal, 3);
    EXPECT_EQ(facts.catalogOwned, 2);
}

TEST(AnalyticsInsightFactsTest, LanguagesLocationsAndYearsCountCopiesAndEachCardOnce)
{
    testing::AnalyticsFixture fixture;
    fixture.addSeries("series-a", "Series A");
    // The older set is added first but will hold fewer copies than the newer one, which lets the
    // order of the years be told from an order by copies.
    fixture.addSet("set-old", "series-a", "Old Set", std::nullopt, std::string("1999-01-09"));
    fixture.addSet("set-new", "series-a", "New Set", std::nullopt, std::string("2023-03-31"));
    fixture.addCard("card-1", "set-new", "One");
    fixture.addCard("card-2", "set-old", "Two");
    fixture.addCard("card-3", "set-old", "Three");
    fixture.database().execute("INSERT INTO collection_locations (id, name, kind) VALUES ('box', 'Box', 'box');");
    fixture.addItem({.id = "item-1", .cardID = "card-1", .quantity = 4, .languageID = std::string("lang-ja")});
    fixture.addItem({.id = "item-2",
                     .cardID = "card-2",
                     .quantity = 1,
                     .forTrade = true,
                     .languageID = std::string("lang-en"),
                     .locationID = std::string("box")});
    // Another item of card-2 with the same language, place and mark: it adds a copy to each group
    // but no card.
    fixture.addItem({.id = "item-3",
                     .cardID = "card-2",
                     .quantity = 1,
                     .forTrade = true,
                     .languageID = std::string("lang-en"),
                     .locationID = std::string("box")});
    fixture.addItem({.id = "item-4", .cardID = "card-3", .quantity = 1, .languageID = std::string("lang-en")});
    const auto facts = insightStore(fixture).analyticsInsightFacts({});

    // English has 1 + 1 + 1 = 3 copies, but two of them are card-2, so it counts 2 cards.
    EXPECT_EQ(facts.languages, (std::vector<NamedCount>{{"lang-ja", "Japanese", 4, 1, std::nullopt},
                                                        {"lang-en", "English", 3, 2, std::nullopt}}));
    // The fallback is sorted like any other group. Items 1 and 4 name no location, and with 4 + 1
    // = 5 copies they come before the box.
    EXPECT_EQ(facts.locations, (std::vector<NamedCount>{{"unassigned", "unassigned", 5, 2, std::nullopt},
                                                        {"box", "Box", 2, 1, std::nullopt}}));
    EXPECT_EQ(facts.unassignedCopies, 5);
    // Years go in order of time and not by copies: 1999 with 3 comes before 2023 with 4.
    EXPECT_EQ(facts.releaseYears,
              (std::vector<NamedCount>{{"1999", "1999", 3, 2, std::nullopt}, {"2023", "2023", 4, 1, std::nullopt}}));
    EXPECT_EQ(facts.catalogOwned, 3);
    // Both marked items are of card-2, so they make one card for trade.
    EXPECT_EQ(facts.tradeUnique, 1);
}

// A copy may name a language or location that is gone (a file restored from an older build): it counts under the
// fallback with the copies that name none, each card once across both.
TEST(AnalyticsInsightFactsTest, ALanguageOrLocationNamingNoRowCountsUnderTheFallbackWithTheCopiesNamingNone)
{
    testing::AnalyticsFixture fixture;
    fixture.addOneSetCatalog(2);
    fixture.database().execute("PRAGMA foreign_keys = OFF;");
    fixture.addItem({.id = "item-1", .cardID = "card-1", .quantity = 2});
    // Item-2 is one more copy of card-1, so that card has copies that name no language and a copy
    // that names a missing one. Item-3 gives card-2 two copies of the second kind.
    for (const auto* item : {"item-2", "item-3"}) {
        fixture.addItem({.id = item,
                         .cardID = std::string(item) == "item-2" ? "card-1" : "card-2",
                         .quantity = std::string(item) == "item-2" ? 1 : 2,
                         .languageID = std::string("lang-gone"),
                         .locationID = std::string("gone")});
    }
    const auto facts = insightStore(fixture).analyticsInsightFacts({});

    // 2 + 1 + 2 = 5 copies. Card-1 belongs to both kinds, so counting the kinds apart and adding
    // them up would give 3 cards and not 2.
    EXPECT_EQ(facts.languages, (std::vector<NamedCount>{{"unspecified", "unspecified", 5, 2, std::nullopt}}));
    EXPECT_EQ(facts.locations, (std::vector<NamedCount>{{"unassigned", "unassigned", 5, 2, std::nullopt}}));
    EXPECT_EQ(facts.unassignedCopies, 5);
    // Card-1 has three copies and card-2 two, so 2 + 1 = 3 extra copies in 2 stacks. A missing
    // language does not cut the stack of card-1 in two.
    EXPECT_EQ(facts.duplicateByLanguage, (std::vector<NamedCount>{{"unspecified", "unspecified", 3, 2, std::nullopt}}));
}

TEST(AnalyticsInsightFactsTest, FamiliesSumEverySpellingOfTheirSupertypeAndLeaveOutSupertypesOfNone)
{
    testing::AnalyticsFixture fixture;
    fixture.addOneSetCatalog(1);
    fixture.addCard("plain-1", "set-a", "Plain", "2", std::nullopt, "Pokemon");
    fixture.addCard("plain-2", "set-a", "Plain Two", "3", std::nullopt, "Pokemon");
    // Belongs to no family, and its four copies would clearly show in the sum if they were
    // counted.
    fixture.addCard("odd-1", "set-a", "Odd", "4", std::nullopt, "Marker");
    fixture.addItem({.id = "item-1", .cardID = "card-1", .quantity = 2});
    fixture.addItem({.id = "item-2", .cardID = "plain-1"});
    fixture.addItem({.id = "item-3", .cardID = "plain-1"});
    fixture.addItem({.id = "item-4", .cardID = "plain-2"});
    fixture.addItem({.id = "item-5", .cardID = "odd-1", .quantity = 4});
    const auto facts = insightStore(fixture).analyticsInsightFacts({});

    // There is one row and no row for the Marker card: a supertype outside the families gets no
    // fallback group.
    ASSERT_EQ(facts.families.size(), 1U);
    EXPECT_EQ(facts.families[0].id, "pokemon");
    // 2 + 1 + 1 + 1 = 5 copies over both spellings.
    EXPECT_EQ(facts.families[0].count, 5);
    // Three different cards: card-1, plain-1 and plain-2. The two items of plain-1 count as one
    // card.
    EXPECT_EQ(facts.families[0].secondary, 3);
}

TEST(AnalyticsInsightFactsTest, TheSetMatrixCountsOfficialCardsOfTheWholeCollectionNarrowedOnlyBySeriesAndSet)
{
    testing::AnalyticsFixture fixture;
    // Makes more cards than the set's official count, so that an owned card can lie outside it.
    fixture.addOneSetCatalog(12);
    fixture.addSet("set-b", "series-a", "Set B");
    fixture.addCard("card-b1", "set-b", "Other", "1");
    fixture.addItem({.id = "item-1", .cardID = "card-1", .quantity = 3});
    fixture.addItem({.id = "item-2", .cardID = "card-11"});
    fixture.addItem({.id = "item-3", .cardID = "card-b1", .graded = true});
    // A goal on set-a alone, which is what must come back as the tracked sets.
    fixture.database().execute("INSERT INTO set_goals (id, set_id, completion_mode, priority, created_at) "
                               "VALUES ('goal-1', 'set-a', 'core', 0, '2024-01-01');");
    auto store = insightStore(fixture);

    // Only the copy in set-b is graded, yet both sets must keep their full figures.
    const auto facts = store.analyticsInsightFacts({.condition = AnalyticsConditionFilter::graded});
    ASSERT_EQ(facts.matrix.size(), 2U);
    const auto& setA = facts.matrix[0];
    EXPECT_EQ(setA.setID, SetID("set-a"));
    // Card 11 lies beyond the ten official cards.
    EXPECT_EQ(setA.ownedUnique, 1);
    EXPECT_EQ(setA.total, 10);
    // One owned card out of ten, kept as a fraction of one and not as a number out of a hundred.
    EXPECT_EQ(setA.percentage, *Decimal::fromString("0.1"));
    // Three copies of card-1 leave two beyond the first.
    EXPECT_EQ(setA.duplicateCopies, 2);
    EXPECT_EQ(setA.seriesID, "series-a");
    // Set B has no official count: all its cards count.
    EXPECT_EQ(facts.matrix[1].total, 1);
    EXPECT_EQ(facts.matrix[1].ownedUnique, 1);
    ASSERT_EQ(facts.setOwnership.size(), 2U);
    EXPECT_EQ(facts.setOwnership[0].ownedUnique, 1);
    EXPECT_EQ(facts.trackedSetIDs, std::vector<std::string>{"set-a"});

    // Unlike the condition, a set in the filter does narrow the matrix, to that set's row.
    EXPECT_EQ(store.analyticsInsightFacts({.setID = SetID("set-b")}).matrix.size(), 1U);
}

// Set A holds a duplicate stack, set B a stack marked for trade, set C a duplicate stack marked for trade, set D a
// plain copy: each set's figures, read from the kept stacks or, before they are kept, from the copies.
TEST(AnalyticsInsightFactsTest, TheSetMatrixCarriesEachSetsDuplicateCopiesAndTradeStacksOnEitherPath)
{
    // Both rounds build the same collection and expect the same figures, so the two ways of
    // reading the stacks are held to one result.
    for (const bool kept : {false, true}) {
        SCOPED_TRACE(kept ? "kept stacks" : "copies");
        testing::AnalyticsFixture fixture;
        fixture.addSeries("series-a", "Series A");
        for (const auto* set : {"a", "b", "c", "d"}) {
            fixture.addSet(std::string("set-") + set, "series-a", std::string("Set ") + set);
            fixture.addCard(std::string("card-") + set, std::string("set-") + set, "Card", "1");
        }
        fixture.addItem({.id = "item-a1", .cardID = "card-a", .quantity = 2});
        fixture.addItem({.id = "item-a2", .cardID = "card-a", .quantity = 1});
        fixture.addItem({.id = "item-b", .cardID = "card-b", .quantity = 1, .forTrade = true});
        fixture.addItem({.id = "item-c", .cardID = "card-c", .quantity = 2, .forTrade = true});
        fixture.addItem({.id = "item-d", .cardID = "card-d", .quantity = 1});
        if (kept) {
            // Brings the kept stacks in line with the items just added; without this call they do
            // not account for the copies.
            CollectionStore(fixture.database()).realignCollectionStacks();
        }
        // Makes sure that each round takes the path it is named for. If both took the same one,
        // the figures below would still match and the other path would go untested.
        ASSERT_EQ(CollectionStore(fixture.database()).stacksAccountForEveryCopy(), kept);
        const auto facts = insightStore(fixture).analyticsInsightFacts({});

        ASSERT_EQ(facts.matrix.size(), 4U);
        // Pairs of duplicate copies and marked stacks, for sets A to D. Set A has 2 + 1 = 3 copies
        // and so 2 extra. Set B has a mark but no duplicate, and set C has both with 2 - 1 = 1
        // extra. Set D stays in the matrix with zeros.
        const std::vector<std::pair<std::int64_t, std::int64_t>> expected{{2, 0}, {0, 1}, {1, 1}, {0, 0}};
        for (std::size_t index = 0; index < expected.size(); ++index) {
            SCOPED_TRACE(facts.matrix[index].setID.rawValue());
            EXPECT_EQ(facts.matrix[index].duplicateCopies, expected[index].first);
            EXPECT_EQ(facts.matrix[index].tradeMarkedStacks, expected[index].second);
        }
    }
}

} // namespace
} // namespace tessavane
