/*
 * Checks when a launch reads the search rows in full and repairs them, and when it trusts the
 * stored completeness record. Both tests remove one row from card_names_fts and run launch;
 * whether the row comes back tells whether the full read took place. With a current record the gap
 * stays, and after any of the listed changes it is filled and the record is current again.
 */
#include "data/stores/catalog/catalog_store.h"
#include "data/support/catalog_fixture.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

namespace keys = testing::CatalogFixtureKeys;

std::int64_t rows(SQLiteDatabase& database, const std::string& sql)
{
    return database.scalarInt(sql);
}

// A lost substring-index row, which only the full read of the folds finds.
void loseOneFoldIndexRow(SQLiteDatabase& database)
{
    // The index row shares its card's rowid, so the card table supplies the row to delete.
    database.execute(std::string("DELETE FROM card_names_fts WHERE rowid = (SELECT rowid FROM cards WHERE id = '") +
                     keys::charizard + "');");
}

// What a launch does: the record is judged before the schema step writes this build's version.
void launch(SQLiteDatabase& database)
{
    CatalogStore(database).dropStaleSearchRowsRecord();
    database.ensureSchema("1.0.0");
    CatalogStore(database).repairEmptyCardsSearchIndexIfPresent();
}

// The fixture's catalog was repaired in full when it was made, which records its folds and rows complete.
TEST(LaunchSearchRowsCheckTest, ACurrentRecordSkipsTheFullRead)
{
    testing::CatalogFixture fixture;
    SQLiteDatabase& database = fixture.database();
    // The record has to be current before the loss, or the skipped read below would have another
    // cause.
    ASSERT_TRUE(CatalogStore(database).searchRowsRecordIsCurrent());
    loseOneFoldIndexRow(database);
    launch(database);
    // One row short of the card count: the launch left the gap alone, which is the evidence that
    // no full read ran.
    EXPECT_EQ(rows(database, "SELECT COUNT(*) FROM card_names_fts;"),
              rows(database, "SELECT COUNT(*) FROM cards;") - 1);
    EXPECT_TRUE(CatalogStore(database).searchRowsRecordIsCurrent());
}

TEST(LaunchSearchRowsCheckTest, AnAbsentOrStaleRecordIsCheckedInFullAndRecordedAgain)
{
    const std::string charizardRow = std::string("(SELECT rowid FROM cards WHERE id = '") + keys::charizard + "')";
    // Each change leaves the record missing or out of step with the database. Foreign keys are off
    // while the card is removed, so its dependent rows neither block the delete nor cascade. The
    // 0.9.0 case works only because launch judges the record before ensureSchema runs with 1.0.0.
    const std::pair<const char*, std::string> cases[] = {
        {"no record", "DELETE FROM database_metadata WHERE key = 'catalog_search_rows_complete';"},
        {"card written by SQL",
         "INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, created_at, updated_at) VALUES "
         "('card.tcgdex.sv03-031', 'tcgdex', 'sv03-031', 'set.tcgdex.sv03', 'Ho-Oh ex', '2024-01-01T00:00:00.000Z', "
         "'2024-01-01T00:00:00.000Z');"},
        {"card removed by SQL", std::string("PRAGMA foreign_keys = OFF; DELETE FROM cards WHERE id = '") +
                                    keys::mrMime + "'; PRAGMA foreign_keys = ON;"},
        {"fold lost", std::string("DELETE FROM card_name_folds WHERE card_id = '") + keys::raichu + "';"},
        {"index row moved", "UPDATE cards_fts SET rowid = rowid + 100000 WHERE rowid = " + charizardRow + ";"},
        {"index emptied", "DELETE FROM cards_fts;"},
        {"schema changed", "CREATE TABLE later_addition (id INTEGER PRIMARY KEY);"},
        {"opened by another build", "UPDATE database_metadata SET value = '0.9.0' WHERE key = 'application_version';"},
    };
    for (const auto& [name, change] : cases) {
        // A new fixture per case keeps the changes from adding up.
        testing::CatalogFixture fixture;
        SQLiteDatabase& database = fixture.database();
        loseOneFoldIndexRow(database);
        database.execute(change);

        launch(database);
        // Counted after the launch, since two of the cases change the number of cards.
        const auto cards = rows(database, "SELECT COUNT(*) FROM cards;");
        EXPECT_EQ(rows(database, "SELECT COUNT(*) FROM card_name_folds;"), cards) << name;
        EXPECT_EQ(rows(database, "SELECT COUNT(*) FROM card_names_fts;"), cards) << name;
        // Every index row sits at its card's rowid, and there are rows.
        EXPECT_EQ(rows(database, "SELECT COUNT(*) FROM cards_fts f JOIN cards c ON c.rowid = f.rowid AND "
                                 "c.id = f.card_id;"),
                  rows(database, "SELECT COUNT(*) FROM cards_fts;"))
            << name;
        // With an empty index the comparison above would hold as 0 equals 0.
        EXPECT_GT(rows(database, "SELECT COUNT(*) FROM cards_fts;"), 0) << name;
        EXPECT_TRUE(CatalogStore(database).searchRowsRecordIsCurrent()) << name;
    }
}

} // namespace
} // namespace tessavane
