/*
 * Checks how CatalogStore lists the cards of one set, either whole through setBrowseCards or in
 * pages through cardSummaries and a CardCursor. Both are held to the same collector-number order,
 * with inserted rows supplying the awkward numbers. The remaining tests look at what a browse card
 * carries besides its number: types, finishes, hit points and the effective set name.
 */
#include "data/stores/catalog/catalog_store.h"
#include "data/support/catalog_fixture.h"
#include "models/catalog/card_cursor.h"
#include "models/catalog/catalog_card.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

namespace keys = testing::CatalogFixtureKeys;

class SetCardsTest : public ::testing::Test {
protected:
    testing::CatalogFixture fixture;
    SQLiteDatabase& database = fixture.database();

    // Keeps the store's order and shows a missing collector number as "-".
    std::vector<std::string> numbersOf(const SetID& setID)
    {
        std::vector<std::string> numbers;
        for (const auto& card : CatalogStore(database).setBrowseCards(setID)) {
            numbers.push_back(card.collectorNumber.value_or("-"));
        }
        return numbers;
    }
};

TEST_F(SetCardsTest, CollectorNumberOrder)
{
    database.execute("INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, collector_number, "
                     "created_at, updated_at) VALUES "
                     "('x1', 'tcgdex', 'x1', 'set.tcgdex.base1', 'A', '10a', '', ''),"
                     "('x2', 'tcgdex', 'x2', 'set.tcgdex.base1', 'B', 'H2', '', ''),"
                     "('x3', 'tcgdex', 'x3', 'set.tcgdex.base1', 'C', 'H10', '', ''),"
                     "('x4', 'tcgdex', 'x4', 'set.tcgdex.base1', 'D', NULL, '', ''),"
                     "('x5', 'tcgdex', 'x5', 'set.tcgdex.base1', 'E', '2', '', ''),"
                     "('x6', 'tcgdex', 'x6', 'set.tcgdex.base1', 'F', '10', '', '');");
    // H10 precedes H2 because numbers without leading digits compare as text. The others compare
    // by value, so 2 comes before 10, and 10a follows 10 because both have the value 10.
    EXPECT_EQ(numbersOf(keys::baseSet),
              (std::vector<std::string>{"-", "H10", "H2", "2", "4", "10", "10a", "14", "27", "58", "98"}));
}

TEST_F(SetCardsTest, CursorPagesWalkTheSetOnceInNumberOrder)
{
    // Supplies a missing number, one without leading digits, and two cards numbered 10 that only
    // their identifiers can order.
    database.execute("INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, collector_number, "
                     "created_at, updated_at) VALUES "
                     "('x1', 'tcgdex', 'x1', 'set.tcgdex.base1', 'A', '10a', '', ''),"
                     "('x2', 'tcgdex', 'x2', 'set.tcgdex.base1', 'B', 'H2', '', ''),"
                     "('x4', 'tcgdex', 'x4', 'set.tcgdex.base1', 'D', NULL, '', ''),"
                     "('x6', 'tcgdex', 'x6', 'set.tcgdex.base1', 'F', '10', '', ''),"
                     "('x7', 'tcgdex', 'x7', 'set.tcgdex.base1', 'G', '10', '', '');");
    CatalogStore store(database);
    std::vector<std::string> numbers;
    // An empty cursor asks for the first page.
    std::optional<CardCursor> cursor;
    // Ten cards in pages of three take four pages, and a fifth, empty one ends the loop. The limit
    // of ten keeps a cursor that fails to advance from looping forever.
    for (int page = 0; page < 10; ++page) {
        const auto cards = store.cardSummaries(keys::baseSet, cursor, 3);
        if (cards.empty()) {
            break;
        }
        EXPECT_LE(cards.size(), 3u);
        for (const auto& card : cards) {
            // The start of the identifier tells the two cards numbered 10 apart; seeded cards show
            // as "ca".
            numbers.push_back(card.collectorNumber.value_or("-") + "/" + card.id.rawValue().substr(0, 2));
        }
        // The next page starts after the last card of this one. A cursor taken from any earlier
        // card would repeat cards.
        cursor = CardCursor::after(cards.back());
    }
    // Without a number or without leading digits first, then by the number's value; equal numbers by identifier.
    EXPECT_EQ(numbers, (std::vector<std::string>{"-/x4", "H2/x2", "4/ca", "10/x6", "10/x7", "10a/x1", "14/ca", "27/ca",
                                                 "58/ca", "98/ca"}));
}

TEST_F(SetCardsTest, CardsCarryHitPointsRarityOrderTypesAndFoilTypes)
{
    const auto cards = CatalogStore(database).setBrowseCards(keys::baseSet);
    ASSERT_EQ(cards.size(), 5u);
    // Fixed positions rely on the number order: the set's lowest number is 4 and its highest is
    // 98.
    const auto& charizard = cards[0];
    EXPECT_EQ(charizard.id, CardID(keys::charizard));
    EXPECT_EQ(charizard.hp, 120);
    EXPECT_EQ(charizard.raritySortOrder, 4);
    ASSERT_EQ(charizard.tcgTypes.size(), 1u);
    EXPECT_EQ(charizard.tcgTypes.front().id, TCGTypeID("tcgtype.tcgdex.fire"));
    // The first-edition variant is no finish.
    EXPECT_EQ(charizard.availableFoilTypes, (std::vector<FoilType>{FoilType::holofoil}));
    EXPECT_EQ(charizard.primaryTypeCode, "fire");
    EXPECT_EQ(charizard.ownedQuantity, 2);
    EXPECT_EQ(charizard.setName, "Base Set");

    const auto& energy = cards[4];
    EXPECT_EQ(energy.id, CardID(keys::fireEnergy));
    // Absent hit points stay absent and do not become 0.
    EXPECT_FALSE(energy.hp);
    EXPECT_TRUE(energy.tcgTypes.empty());
    EXPECT_TRUE(energy.availableFoilTypes.empty());
    // No type rows: the energy card's name decides.
    EXPECT_EQ(energy.primaryTypeCode, "fire");
}

TEST_F(SetCardsTest, RepeatedFinishIsListedOnceAndUnknownVariantsAddNothing)
{
    // v1 has no provider key, so its display name alone must yield the reverse holofoil finish.
    // The promotional and mystery variants match no finish and add nothing.
    database.execute("INSERT INTO card_variants (id, card_id, provider, provider_variant_key, display_name, "
                     "created_at) VALUES "
                     "('v1', 'card.tcgdex.sv01-062', 'tcgdex', NULL, 'Reverse Holofoil', ''),"
                     "('v2', 'card.tcgdex.sv01-062', 'tcgdex', 'promotional', 'Promotional', ''),"
                     "('v3', 'card.tcgdex.sv01-150', 'tcgdex', 'mystery', 'Mystery', '');");
    for (const auto& card : CatalogStore(database).setBrowseCards(keys::scarletVioletSet)) {
        if (card.id == CardID(keys::pikachuScarletViolet)) {
            EXPECT_EQ(card.availableFoilTypes, (std::vector<FoilType>{FoilType::standard, FoilType::reverseHolofoil}));
        }
        if (card.id == CardID(keys::farfetchdCurly)) {
            EXPECT_TRUE(card.availableFoilTypes.empty());
        }
    }
}

TEST_F(SetCardsTest, OverriddenSetShowsItsEffectiveName)
{
    const auto cards = CatalogStore(database).setBrowseCards(keys::obsidianFlamesSet);
    // Stops the test here if the list is short, since front and back need a card.
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards.front().setName, "Flames of Obsidian");
    EXPECT_EQ(cards.back().primaryTypeCode, "dark");
}

TEST_F(SetCardsTest, UnknownOrEmptySetGivesEmptyList)
{
    EXPECT_TRUE(CatalogStore(database).setBrowseCards(SetID("set.none")).empty());
    // A stored set without cards gives the same empty list as an unknown set, so callers cannot
    // tell the two apart by this result.
    database.execute("INSERT INTO sets (id, provider, provider_set_id, series_id, name) VALUES "
                     "('set.tcgdex.empty', 'tcgdex', 'empty', 'series.tcgdex.base', 'Empty');");
    EXPECT_TRUE(CatalogStore(database).setBrowseCards(SetID("set.tcgdex.empty")).empty());
}

} // namespace
} // namespace tessavane
