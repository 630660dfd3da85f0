/*
 * Reads a seeded SQLite catalog back through CatalogStore and compares counts, ordering, effective
 * values and sync dates with the expected ones. GoogleTest builds a new fixture object for every
 * test; a test whose case is not in the seed adds or edits rows with raw SQL on the fixture's
 * connection. The stores are short-lived temporaries on that same connection, so they see those
 * rows at once. Expected numbers therefore follow from the seed plus the SQL run earlier in the
 * same test.
 */
#include "data/stores/catalog/catalog_store.h"
#include "data/support/catalog_fixture.h"
#include "models/catalog/catalog_card.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

namespace keys = testing::CatalogFixtureKeys;

// Works for any record whose id offers rawValue(). Order and duplicates are kept, so comparing the
// result checks the sequence as well as the membership.
template <typename Record> std::vector<std::string> catalogStoreReadsIdsOf(const std::vector<Record>& records)
{
    std::vector<std::string> ids;
    for (const auto& record : records) {
        ids.push_back(record.id.rawValue());
    }
    return ids;
}

class CatalogReadsTest : public ::testing::Test {
protected:
    // Must stay above the reference below: members are initialized in declaration order, and the
    // reference is taken from this object.
    testing::CatalogFixture fixture;
    SQLiteDatabase& database = fixture.database();
};

TEST_F(CatalogReadsTest, FixtureHasOneSearchRowPerCardAndNoForeignKeyFaults)
{
    EXPECT_EQ(database.scalarInt("SELECT COUNT(*) FROM cards_fts;"), testing::CatalogFixture::cardCount);
    EXPECT_EQ(database.foreignKeyViolationCount(), 0);
}

TEST_F(CatalogReadsTest, OfficialCountsLeaveOutTheUsersOwnRows)
{
    // The two results differ by exactly one card, one set and one series, which are the user's own
    // rows.
    EXPECT_EQ(CatalogStore(database).catalogCounts(), (CatalogCounts{.cards = 13, .sets = 5, .series = 3}));
    EXPECT_EQ(CatalogStore(database).officialCatalogCounts(), (CatalogCounts{.cards = 12, .sets = 4, .series = 2}));
}

TEST_F(CatalogReadsTest, OfficialCountsOfAUserOnlyCatalogAreZero)
{
    // Deletes run from dependents to parents: list items, cards, sets, then series. In another
    // order a foreign key could still point at a row being removed. One user row of each kind is
    // left, which the second check confirms.
    database.execute("DELETE FROM collection_items; DELETE FROM wishlist_items; DELETE FROM cards WHERE "
                     "primary_provider != 'user'; DELETE FROM sets WHERE provider != 'user'; DELETE FROM series "
                     "WHERE provider != 'user';");
    EXPECT_EQ(CatalogStore(database).officialCatalogCounts(), (CatalogCounts{}));
    EXPECT_EQ(CatalogStore(database).catalogCounts(), (CatalogCounts{.cards = 1, .sets = 1, .series = 1}));
}

TEST_F(CatalogReadsTest, SeriesComeNewestFirstWithUndatedLast)
{
    EXPECT_EQ(catalogStoreReadsIdsOf(CatalogStore(database).allSeries()),
              (std::vector<std::string>{keys::scarletVioletSeries, keys::baseSeries, keys::userSeries}));
}

TEST_F(CatalogReadsTest, UndatedSeriesSortByNameIgnoringCaseThenID)
{
    // None of these rows has a release date. 'alpha' and 'Alpha' are equal when case is ignored,
    // so the identifier decides, and series.user.a must precede series.user.b although it is
    // inserted second.
    database.execute("INSERT INTO series (id, provider, provider_series_id, name) VALUES "
                     "('series.user.b', 'user', 'b', 'alpha'), ('series.user.a', 'user', 'a', 'Alpha'), "
                     "('series.user.c', 'user', 'c', 'Beta');");
    const auto ids = catalogStoreReadsIdsOf(CatalogStore(database).allSeries());
    // Skips the two dated series, which fill the first two places, and compares only the undated
    // tail.
    EXPECT_EQ(std::vector<std::string>(ids.begin() + 2, ids.end()),
              (std::vector<std::string>{"series.user.a", "series.user.b", "series.user.c", keys::userSeries}));
}

TEST_F(CatalogReadsTest, OverrideAppliesToSetValuesAndKeepsProviderValues)
{
    const auto set = CatalogStore(database).set(keys::obsidianFlamesSet);
    ASSERT_TRUE(set);
    // The record carries both sides: name and officialCardCount are the effective values, while
    // the provider fields keep what was imported. Here the count is 230 by override and 197 by
    // provider.
    EXPECT_EQ(set->name, "Flames of Obsidian");
    EXPECT_EQ(set->providerName, "Obsidian Flames");
    EXPECT_EQ(set->officialCardCount, 230);
    EXPECT_EQ(set->providerOfficialCardCount, 197);
    EXPECT_EQ(ISO8601::calendarString(set->releaseDate), "2023-08-12");
    EXPECT_TRUE(set->hasLocalOverrides);
    // Counts the cards stored for the set, so it is 2 and unaffected by the official count of 230.
    EXPECT_EQ(set->localCardCount, 2);
    EXPECT_FALSE(CatalogStore(database).set(keys::baseSet)->hasLocalOverrides);
}

TEST_F(CatalogReadsTest, SetMovedToAnotherSeriesIsCountedAndListedThere)
{
    // Only the override row changes. The set's own row still names its old series, which is why
    // the provider series fields below do not move.
    database.execute("UPDATE set_overrides SET series_id = 'series.tcgdex.base' WHERE set_id = 'set.tcgdex.sv03';");

    const auto set = CatalogStore(database).set(keys::obsidianFlamesSet);
    ASSERT_TRUE(set);
    EXPECT_EQ(set->seriesID, SeriesID(keys::baseSeries));
    EXPECT_EQ(set->seriesName, "Base");
    EXPECT_EQ(set->providerSeriesID, SeriesID(keys::scarletVioletSeries));
    EXPECT_EQ(set->providerSeriesName, "Scarlet & Violet");

    const auto base = CatalogStore(database).series(keys::baseSeries);
    const auto scarletViolet = CatalogStore(database).series(keys::scarletVioletSeries);
    // Both counts follow the effective series. Base gains the moved set with its 2 cards, giving 3
    // sets and 8 cards, and the other series is left with 1 set and 4 cards.
    EXPECT_EQ(base->setCount, 3);
    EXPECT_EQ(base->cardCount, 8);
    EXPECT_EQ(scarletViolet->setCount, 1);
    EXPECT_EQ(scarletViolet->cardCount, 4);
    EXPECT_EQ(catalogStoreReadsIdsOf(CatalogStore(database).sets(keys::baseSeries)),
              (std::vector<std::string>{keys::obsidianFlamesSet, keys::jungleSet, keys::baseSet}));
    EXPECT_EQ(catalogStoreReadsIdsOf(CatalogStore(database).sets(keys::scarletVioletSeries)),
              (std::vector<std::string>{keys::scarletVioletSet}));
}

TEST_F(CatalogReadsTest, LogoOnlyOverrideKeepsProviderValues)
{
    // Name, count and date are left NULL in this override, so each falls back to the provider's
    // value. The row's existence is still enough to set hasLocalOverrides.
    database.execute("INSERT INTO set_overrides (set_id, local_logo_relative_path, updated_at) VALUES "
                     "('set.tcgdex.base1', 'Images/Sets/base1/logo.png', '2024-05-01T00:00:00.000Z');");
    const auto set = CatalogStore(database).set(keys::baseSet);
    ASSERT_TRUE(set);
    EXPECT_EQ(set->name, "Base Set");
    EXPECT_EQ(set->officialCardCount, 102);
    EXPECT_TRUE(set->hasLocalOverrides);
    EXPECT_EQ(set->localLogoRelativePath, "Images/Sets/base1/logo.png");
}

TEST_F(CatalogReadsTest, AllSetsInBrowseOrder)
{
    // The order agrees with that of allSeries: two Scarlet & Violet sets, two base sets, then the
    // user's set.
    EXPECT_EQ(catalogStoreReadsIdsOf(CatalogStore(database).allSets()),
              (std::vector<std::string>{keys::obsidianFlamesSet, keys::scarletVioletSet, keys::jungleSet, keys::baseSet,
                                        keys::userSet}));
}

TEST_F(CatalogReadsTest, UnknownIdentifiersGiveAbsent)
{
    // An unknown identifier is an ordinary result, an empty optional, and does not throw.
    EXPECT_FALSE(CatalogStore(database).set(SetID("set.none")));
    EXPECT_FALSE(CatalogStore(database).series(SeriesID("series.none")));
    EXPECT_FALSE(CatalogStore(database).species(PokemonID("pokemon.none")));
}

TEST_F(CatalogReadsTest, SpeciesInPokedexOrderWithUnnumberedLast)
{
    // This species has no national number. By name 'Aaa' would come first, so finding it at the
    // back shows that the number is compared before the name.
    database.execute("INSERT INTO pokemon (id, name, created_at, updated_at) VALUES "
                     "('pokemon.fake', 'Aaa', '2024-01-01', '2024-01-01');");
    const auto species = CatalogStore(database).allSpecies();
    ASSERT_EQ(species.size(), 10u);
    EXPECT_EQ(species.front().name, "Charmander");
    EXPECT_EQ(species.back().id, PokemonID("pokemon.fake"));
    const auto charizard = CatalogStore(database).species(PokemonID("pokemon.national.006"));
    ASSERT_TRUE(charizard);
    EXPECT_EQ(charizard->evolvesFromID, PokemonID("pokemon.national.005"));
    EXPECT_EQ(charizard->nationalPokedexID, 6);
}

TEST_F(CatalogReadsTest, CardsOfASpeciesOldestSetFirstThenNumerically)
{
    // Sets up numbers that text order would get wrong: as text '10' sorts before '9'. 'SWSH1'
    // covers a number that does not begin with digits.
    database.execute(
        "UPDATE cards SET collector_number = '10' WHERE id = 'card.tcgdex.base1-58';"
        "INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, collector_number, "
        "created_at, updated_at) VALUES "
        "('card.tcgdex.base1-x', 'tcgdex', 'base1-x', 'set.tcgdex.base1', 'Pikachu', '9', '', ''),"
        "('card.tcgdex.base1-y', 'tcgdex', 'base1-y', 'set.tcgdex.base1', 'Pikachu', 'SWSH1', '', '');"
        "INSERT INTO card_pokemon (card_id, pokemon_id) VALUES "
        "('card.tcgdex.base1-x', 'pokemon.national.025'), ('card.tcgdex.base1-y', 'pokemon.national.025');");
    const auto cards = CatalogStore(database).cards(PokemonID("pokemon.national.025"));
    // Within the base set SWSH1 comes first, having no leading digits, then 9, then the renumbered
    // card with 10. The later set follows, and the user's card is last.
    EXPECT_EQ(catalogStoreReadsIdsOf(cards),
              (std::vector<std::string>{"card.tcgdex.base1-y", "card.tcgdex.base1-x", keys::pikachuBase,
                                        keys::pikachuScarletViolet, keys::userPikachu}));
}

TEST_F(CatalogReadsTest, LastSyncDateTakesNewestCompletedRunOfTheKind)
{
    EXPECT_FALSE(CatalogStore(database).lastSyncDate(SyncKind::catalog));
    // None of these runs may count: r1 failed, r2 is still running, and r3 is completed but has no
    // finish time.
    database.execute("INSERT INTO sync_history (id, kind, provider, status, started_at, finished_at) VALUES "
                     "('r1', 'catalog', 'tcgdex', 'failed', '2024-06-01T00:00:00Z', '2024-06-02T00:00:00Z'),"
                     "('r2', 'catalog', 'tcgdex', 'running', '2024-06-03T00:00:00Z', NULL),"
                     "('r3', 'catalog', 'tcgdex', 'completed', '2024-05-01T00:00:00Z', NULL);");
    EXPECT_FALSE(CatalogStore(database).lastSyncDate(SyncKind::catalog));
    // Now r4 and r5 both qualify and the later finish, 1 May 10:00, wins. r6 finished later still
    // but is of another kind, so it must show up only in the pricing answer.
    database.execute("INSERT INTO sync_history (id, kind, provider, status, started_at, finished_at) VALUES "
                     "('r4', 'catalog', 'tcgdex', 'completed', '2024-05-01T00:00:00Z', '2024-05-01T10:00:00Z'),"
                     "('r5', 'catalog', 'tcgdex', 'completed', '2024-04-01T00:00:00Z', '2024-04-01T10:00:00Z'),"
                     "('r6', 'pricing', 'tcgdex', 'completed', '2024-07-01T00:00:00Z', '2024-07-01T10:00:00Z');");
    EXPECT_EQ(CatalogStore(database).lastSyncDate(SyncKind::catalog),
              ISO8601::date(std::string_view("2024-05-01T10:00:00Z")));
    EXPECT_EQ(CatalogStore(database).lastSyncDate(SyncKind::pricing),
              ISO8601::date(std::string_view("2024-07-01T10:00:00Z")));
    EXPECT_FALSE(CatalogStore(database).lastSyncDate(SyncKind::images));
}

TEST_F(CatalogReadsTest, ReadOnClosedConnectionThrows)
{
    // The store shares this connection, so the read has nothing to run on and must throw instead
    // of returning an empty list. Which exception type it throws is left open.
    database.close();
    EXPECT_ANY_THROW(CatalogStore(database).allSets());
}

} // namespace
} // namespace tessavane
