/*
 * Checks how the deck store gathers candidate cards for recommendations, from the whole eligible
 * catalog and from the owned collection. The first test grows the catalog around the page size and
 * counts SQL statements to see when another page is read. The second gives two prints one identity
 * and checks that they merge into a single candidate.
 */
#include "data/database/statement_values.h"
#include "data/stores/decks/deck_store.h"
#include "data/support/catalog_fixture.h"

#include <gtest/gtest.h>
#include <string>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;

class DeckStoreCandidatesTest : public ::testing::Test {
protected:
    // The mark must exist before addTrainers refers to it. Clearing the collection makes each
    // owned count come from the test's own rows.
    DeckStoreCandidatesTest()
    {
        db().execute("INSERT INTO regulation_marks (id, code, name) VALUES ('reg.j', 'j', 'J');"
                     "DELETE FROM collection_items;");
    }

    SQLiteDatabase& db() { return m_fixture.database(); }
    DeckStore& store() { return m_store; }

    // Unowned trainers "bulk.0001"... of mark "j", each its own identity.
    void addTrainers(int from, int to)
    {
        // The recursive query yields the numbers from the first to the last bound, both included,
        // so (500, 500) adds one card. The first number is produced before the limit is tested, so
        // the range must not be reversed.
        db().run(
            "WITH RECURSIVE n(i) AS (SELECT ? UNION ALL SELECT i + 1 FROM n WHERE i < ?)\n"
            "INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, collector_number, supertype, "
            "regulation_mark_id, is_hydrated, created_at, updated_at)\n"
            "SELECT printf('bulk.%04d', i), 'test', printf('b%d', i), 'set.tcgdex.sv01', printf('Gadget %d', i), "
            "i, 'Trainer', 'reg.j', 1, 'x', 'x' FROM n;",
            bindValues(std::int64_t{from}, std::int64_t{to}));
    }

    // The candidates of the Standard catalog and the statements their reading prepared.
    std::pair<std::size_t, std::int64_t> standardCatalog()
    {
        const auto format = *store().battleFormat(BattleFormatID("standard"));
        // Reset after the format has been read, so that its statement is not counted with those of
        // the candidates.
        db().resetSQLOperationCount();
        const auto cards = store().loadDeckRecommendationCandidates(format, DeckCandidatePool::eligibleCatalog, {});
        return {cards.size(), db().currentSQLOperationCount()};
    }

private:
    testing::CatalogFixture m_fixture;
    // Built from the fixture's database, so it must be declared after the fixture.
    DeckStore m_store{m_fixture.database()};
};

TEST_F(DeckStoreCandidatesTest, AFullPageOfRowsReadsTheNextPage)
{
    // The fixture's Standard-legal cards are sv01 prints of mark G (rotated out) and unmarked ones: none pass, so
    // the query's rows are the added ones, and a lower-case "j" passes the marks I, J, K. Its Energy is made Special:
    // basic Energy would pass in every format.
    db().execute("UPDATE cards SET standard_legal = 0 WHERE regulation_mark_id IS NULL;"
                 "UPDATE sets SET standard_legal = 0;"
                 "UPDATE cards SET energy_type = 'Special' WHERE supertype = 'Energy';");
    // One row short of a full page of 500, which lets the reader stop without asking again.
    addTrainers(1, 499);
    const auto [shortPage, shortStatements] = standardCatalog();
    EXPECT_EQ(shortPage, 499u);
    addTrainers(500, 500);
    const auto [fullPage, fullStatements] = standardCatalog();
    EXPECT_EQ(fullPage, 500u);
    // A page of exactly 500 rows cannot tell whether more follow, so one further statement is
    // needed, and it finds nothing.
    EXPECT_EQ(fullStatements, shortStatements + 1) << "a full page asks for the next one";
    addTrainers(501, 501);
    // The 501st card arrives with that second statement. Its page is short, so the count stays the
    // same as for 500 cards.
    EXPECT_EQ(standardCatalog(), std::make_pair(std::size_t{501}, fullStatements));
}

TEST_F(DeckStoreCandidatesTest, OwnedPrintsOfOneIdentityMakeOneCandidateCoveringTheirTotal)
{
    // Without the shared identity each print would count as a card of its own and the result would
    // hold three candidates.
    for (const auto* print : {Keys::pikachuBase, Keys::pikachuScarletViolet}) {
        store().rememberGameplayIdentity(CardID(print), GameplayIdentityID("gi.pikachu"));
    }
    db().execute("INSERT INTO collection_items (id, card_id, quantity, created_at, updated_at) VALUES "
                 "('a', 'card.tcgdex.base1-58', 3, 'x', 'x'), ('b', 'card.tcgdex.sv01-062', 1, 'x', 'x');");
    const auto candidates =
        store().loadDeckRecommendationCandidates(BattleFormatRules::fallback(BattleFormatID("unlimited")),
                                                 DeckCandidatePool::collection, {CardID(Keys::raichu)});
    ASSERT_EQ(candidates.size(), 2u) << "the Pikachu identity and the extra card";
    // Picks the candidates by identity, so the test does not depend on the order of the result.
    const auto& pikachu = candidates[0].identity == GameplayIdentityID("gi.pikachu") ? candidates[0] : candidates[1];
    // Three copies of one print and one of the other: 3 + 1 = 4.
    EXPECT_EQ(pikachu.owned, 4);
    EXPECT_EQ(pikachu.cardID, CardID(Keys::pikachuBase));
    EXPECT_EQ(pikachu.types, std::vector{PokemonTypeClassification::electric});
    const auto& raichu = candidates[0].identity == GameplayIdentityID("gi.pikachu") ? candidates[1] : candidates[0];
    EXPECT_EQ(raichu.identity.rawValue(), Keys::raichu) << "a card without a stored identity is its own";
    // Raichu is in the result because it was passed as an extra card, not because a copy is owned.
    EXPECT_EQ(raichu.owned, 0);
}

} // namespace
} // namespace tessavane
