/*
 * Checks the deck summaries and the search for decks holding a card, run against a real SQLite
 * database filled by the catalogue fixture. Decks are saved through the repository, which later
 * joins them with catalogue data, owned copies and the identities that link prints of one card.
 * The legality status comes from a callback handed to the repository, here the rules engine. Some
 * tests also write rows directly with SQL to control timestamps, owned copies or prints.
 */
#include "data/repositories/deck_repository.h"
#include "data/stores/decks/deck_store.h"
#include "data/support/catalog_fixture.h"
#include "services/decks/deck_rules_engine.h"

#include <gtest/gtest.h>
#include <memory>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;

// Lines get only a card id and a quantity, so names, families and types in a summary have to come
// from the catalogue. The id "deck-casual" alone selects a format other than Standard.
BattleDeck summaryDeck(const std::string& id, std::vector<std::pair<std::string, std::int64_t>> cards)
{
    BattleDeck deck;
    deck.id = BattleDeckID(id);
    deck.name = id;
    deck.formatID = BattleFormatID(id == "deck-casual" ? "casual-league" : "standard");
    for (const auto& [card, quantity] : cards) {
        BattleDeckCard line;
        line.id = BattleDeckCardID(id + "." + card);
        line.cardID = CardID(card);
        line.quantity = quantity;
        deck.cards.push_back(line);
    }
    return deck;
}

class DeckSummariesTest : public ::testing::Test {
protected:
    DeckSummariesTest()
    {
        // Owned: 2 Charizard and 1 Pikachu (base); the Scarlet & Violet Pikachu is another print of it.
        for (const auto* print : {Keys::pikachuBase, Keys::pikachuScarletViolet}) {
            // Identities must be stored before any deck is summarised, as they are what lets one
            // print's copies count for the other.
            DeckStore(*m_database).rememberGameplayIdentity(CardID(print), GameplayIdentityID("gi.pikachu"));
        }
    }

    StoreDeckRepository& decks() { return m_decks; }
    SQLiteDatabase& db() { return *m_database; }

private:
    testing::CatalogFixture m_fixture;
    // The pointer shares ownership with an empty shared_ptr and therefore never deletes the
    // database, which belongs to the fixture. The fixture is declared first so that it is built
    // before this pointer and destroyed after the repository.
    std::shared_ptr<SQLiteDatabase> m_database{std::shared_ptr<SQLiteDatabase>(), &m_fixture.database()};
    StoreDeckRepository m_decks{
        m_database, [](const BattleDeck& deck, const BattleFormat& format, const DeckOwnershipSnapshot& owned) {
            return DeckRulesEngine().validate(deck, format, owned).status;
        }};
};

TEST_F(DeckSummariesTest, SummariesCountFamiliesOwnershipAndTypesFavouritesFirst)
{
    EXPECT_TRUE(decks().battleDeckSummaries().empty());
    decks().upsertBattleDeck(summaryDeck("deck-fire", {{Keys::charizard, 3}, {Keys::fireEnergy, 10}}), false);
    decks().upsertBattleDeck(
        summaryDeck("deck-volts",
                    {{Keys::professorsResearch, 2}, {Keys::pikachuScarletViolet, 3}, {Keys::pikachuBase, 1}}),
        false);
    decks().upsertBattleDeck(summaryDeck("deck-casual", {}), false);
    decks().setFavorite(BattleDeckID("deck-volts"), true);
    // Fixed timestamps make the order independent of how fast the decks were saved. Deck-fire was
    // inserted first and gets the 2nd of the month, deck-casual was third and gets the 4th, so the
    // more recent casual deck comes before it.
    db().execute("UPDATE battle_decks SET updated_at = '2025-01-0' || (rowid + 1) || 'T00:00:00.000Z' "
                 "WHERE id <> 'deck-volts';");

    const auto summaries = decks().battleDeckSummaries();
    ASSERT_EQ(summaries.size(), 3u);
    EXPECT_EQ(summaries[0].id, BattleDeckID("deck-volts"));
    EXPECT_EQ(summaries[1].id, BattleDeckID("deck-casual"));
    EXPECT_EQ(summaries[2].id, BattleDeckID("deck-fire"));

    const auto& volts = summaries[0];
    EXPECT_EQ(volts.pokemonCount, 4);
    EXPECT_EQ(volts.trainerCount, 2);
    // The one owned Pikachu covers each Pikachu line on its own: 2 of 3 missing, the line of 1 covered.
    EXPECT_EQ(volts.missingCount, 2 + 2);
    // The single owned Pikachu is counted once for each of the two lines, giving 1 + 1. The
    // overlay counts of the recommendation engine differ: there a copy is used up by the first
    // line that needs it.
    EXPECT_EQ(volts.ownedCount, 2);
    // The deck's first line is a trainer, but the artwork is taken from a Pokémon.
    EXPECT_EQ(volts.keyArtworkCardID, CardID(Keys::pikachuScarletViolet));
    // Two Pikachu lines give the type only once.
    EXPECT_EQ(volts.identityTypes, std::vector{PokemonTypeClassification::electric});

    const auto& fire = summaries[2];
    EXPECT_EQ(fire.energyCount, 10);
    // Two of the 3 Charizard are owned, so 1 is missing; Basic Energy is not assumed to be at
    // hand, so all 10 count.
    EXPECT_EQ(fire.missingCount, 1 + 10);
    // Base Set prints carry no mark and are not Standard-legal.
    EXPECT_EQ(fire.status, BattleDeckStatus::illegal);
    EXPECT_EQ(fire.identityTypes, std::vector{PokemonTypeClassification::fire});

    // A format without a row is judged by its built-in rules; an empty deck has nothing to show.
    const auto& casual = summaries[1];
    EXPECT_EQ(casual.status, BattleDeckStatus::illegal);
    EXPECT_EQ(casual.totalCards, 0);
    EXPECT_FALSE(casual.keyArtworkCardID);
}

TEST_F(DeckSummariesTest, OwnedPrintsOfOneIdentityCoverALineAndDecksAreFoundThroughOtherPrints)
{
    db().execute("INSERT INTO collection_items (id, card_id, quantity, created_at, updated_at) VALUES "
                 "('item-sv-pikachu', 'card.tcgdex.sv01-062', 3, 'x', 'x');");
    const auto snapshot = decks().deckOwnershipSnapshot();
    // The 3 new copies and the fixture's single base print add up to 4 under one identity.
    EXPECT_EQ(snapshot.quantityByIdentity.at(GameplayIdentityID("gi.pikachu")), 4);
    EXPECT_EQ(snapshot.quantityByCardID.at(CardID(Keys::charizard)), 2);

    decks().upsertBattleDeck(summaryDeck("deck-pikachu", {{Keys::pikachuScarletViolet, 4}}), false);
    decks().upsertBattleDeck(summaryDeck("deck-fire", {{Keys::charizard, 4}}), false);
    // The search uses the base print although the deck lists only the Scarlet & Violet one; the
    // shared identity connects them.
    const auto holding = decks().decksContaining(CardID(Keys::pikachuBase));
    ASSERT_EQ(holding.size(), 1u);
    EXPECT_EQ(holding[0].id, BattleDeckID("deck-pikachu"));
    // No line is short: 4 copies are needed, and 3 of one print plus 1 of the other cover them.
    EXPECT_EQ(holding[0].missingCount, 0);
    EXPECT_EQ(holding[0].ownedCount, 4);
    EXPECT_TRUE(decks().decksContaining(CardID(Keys::raichu)).empty());
}

TEST_F(DeckSummariesTest, ADeckOfThePrismStarPrintIsNoDeckOfItsNamesake)
{
    // A Prism Star print shares its namesake's identity; owned copies count it apart, and so does "Used in".
    db().execute("INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, collector_number, "
                 "is_hydrated, created_at, updated_at) VALUES "
                 "('card.test.lysandre', 'test', 'l1', 'set.tcgdex.sv01', 'Lysandre', '201', 1, 'x', 'x'), "
                 "('card.test.lysandre-prism', 'test', 'l2', 'set.tcgdex.sv03', 'Lysandre \u25C7', '202', 1, 'x', "
                 "'x');");
    // Both prints deliberately get one identity, so a search by identity alone would mix them up
    // and fail the checks below.
    for (const auto* print : {"card.test.lysandre", "card.test.lysandre-prism"}) {
        DeckStore(db()).rememberGameplayIdentity(CardID(print), GameplayIdentityID("gi.lysandre"));
    }
    decks().upsertBattleDeck(summaryDeck("deck-prism", {{"card.test.lysandre-prism", 1}}), false);
    EXPECT_TRUE(decks().decksContaining(CardID("card.test.lysandre")).empty());
    ASSERT_EQ(decks().decksContaining(CardID("card.test.lysandre-prism")).size(), 1u);

    // A deck with both prints must be found from either side, once for the plain print and as the
    // second result for the Prism Star.
    decks().upsertBattleDeck(summaryDeck("deck-both", {{"card.test.lysandre", 2}, {"card.test.lysandre-prism", 1}}),
                             false);
    const auto holding = decks().decksContaining(CardID("card.test.lysandre"));
    ASSERT_EQ(holding.size(), 1u);
    EXPECT_EQ(holding[0].id, BattleDeckID("deck-both"));
    EXPECT_EQ(decks().decksContaining(CardID("card.test.lysandre-prism")).size(), 2u);
}

} // namespace
} // namespace tessavane
