/*
 * Runs five of the baseline SQL scripts in a fresh temporary database and checks their seed rows,
 * their full-text tables and what a delete does to dependent rows. SetUp joins the embedded
 * scripts into one string and executes it in one transaction, without going through ensureSchema,
 * so a failure here points at the scripts and not at the installer. The tests then write rows with
 * plain SQL and read the outcome back as counts. Tests that need a card call insertCard first,
 * because later rows refer to it.
 */
#include "data/database/sqlite_database.h"
#include "data/database/sqlite_error.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane::embedded {
std::optional<std::string_view> dataResource(std::string_view name);
}

namespace tessavane {
namespace {

// The catalog, core, seed, collection and recognition parts of the baseline stand on their own.
class BaselineGroupsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        database.open();
        std::string script;
        // The list order is the execution order: a seed row can only go into a table that an
        // earlier statement has created.
        for (const char* file : {"01_catalog_tables.sql", "02_core_tables.sql", "03_seed_rows.sql", "04_collection.sql",
                                 "05_recognition.sql"}) {
            const auto text = embedded::dataResource(std::string("sql/baseline/") + file);
            // A missing resource ends SetUp here, and GoogleTest then skips the test body, so no
            // test runs against a partial schema.
            ASSERT_TRUE(text.has_value()) << file;
            script += *text;
        }
        database.transaction([&] { database.execute(script); });
    }

    std::int64_t count(const std::string& sql) { return database.scalarInt(sql); }

    // The series and set use INSERT OR IGNORE, so a second call in the same test reuses them. The
    // card itself is a plain INSERT with the id doubling as provider_card_id, so each call in a
    // test needs a new id.
    void insertCard(const std::string& id)
    {
        database.execute("INSERT OR IGNORE INTO series (id, provider, provider_series_id, name) "
                         "VALUES ('ser-1', 'tcgdex', 'sv', 'Scarlet & Violet');"
                         "INSERT OR IGNORE INTO sets (id, provider, provider_set_id, series_id, name) "
                         "VALUES ('set-1', 'tcgdex', 'sv1', 'ser-1', 'Scarlet & Violet');");
        database.execute("INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, created_at, "
                         "updated_at) VALUES ('" +
                         id + "', 'tcgdex', '" + id + "', 'set-1', 'Sprigatito', 't', 't');");
    }

    // Declared before the database, so it is destroyed after it: the connection goes away before
    // the directory that holds its file.
    tessavane::testing::TemporaryDirectory folder;
    SQLiteDatabase database{folder / "baseline.sqlite"};
};

TEST_F(BaselineGroupsTest, SeedsEveryLookupTable)
{
    // Zero is an expectation too: the seeds must leave cards and settings empty. The single
    // location is loc-main; a full install also holds loc-unknown, so that row does not come from
    // these five scripts.
    const struct {
        const char* table;
        std::int64_t rows;
    } seeds[] = {{"api_sources", 1},
                 {"pokemon_species_types", 18},
                 {"variants", 6},
                 {"card_mechanics", 14},
                 {"conditions", 6},
                 {"grading_companies", 3},
                 {"marketplaces", 4},
                 {"languages", 9},
                 {"collection_locations", 1},
                 {"cards", 0},
                 {"settings", 0}};
    for (const auto& seed : seeds) {
        EXPECT_EQ(count(std::string("SELECT COUNT(*) FROM ") + seed.table + ";"), seed.rows) << seed.table;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM api_sources WHERE base_url LIKE 'https://%/v2';"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM collection_locations WHERE id = 'loc-main' AND layout_rows = 3;"), 1);
    EXPECT_EQ(database.foreignKeyViolationCount(), 0);
}

TEST_F(BaselineGroupsTest, SearchTablesFoldCaseAndDiacritics)
{
    database.execute("INSERT INTO cards_fts (card_id, name) VALUES ('c1', 'Pokémon Catcher');"
                     "INSERT INTO collection_fts (item_id, name) VALUES ('i1', 'Flabébé');");
    // The stored name has an accent and a capital, the query neither, so a match proves that both
    // are folded. The next check turns the case round, with capitals in the query.
    EXPECT_EQ(count("SELECT COUNT(*) FROM cards_fts WHERE cards_fts MATCH 'pokemon';"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM collection_fts WHERE collection_fts MATCH 'FLABEBE';"), 1);
    // A row with card_id c1 exists, yet a search limited to that column finds nothing: the id is
    // stored with the row but is not searchable text.
    EXPECT_EQ(count("SELECT COUNT(*) FROM cards_fts WHERE cards_fts MATCH 'card_id : c1';"), 0);
}

TEST_F(BaselineGroupsTest, DeletingACardRemovesItsPartsButNotWhatTheUserOwns)
{
    insertCard("card-1");
    // The rows hang from the card at two depths: ac1 belongs to attack a1 and the attribute row to
    // variant cv1, so the one delete below has to cascade through a1 and cv1 to reach them.
    database.execute(
        "INSERT INTO card_attacks (id, card_id, name, display_order) VALUES ('a1', 'card-1', 'Scratch', 0);"
        "INSERT INTO card_attack_costs (id, attack_id, display_order) VALUES ('ac1', 'a1', 0);"
        "INSERT INTO card_variants (id, card_id, display_name, created_at) "
        "VALUES ('cv1', 'card-1', 'Holo', 't');"
        "INSERT INTO card_variant_attributes (card_variant_id, variant_id) VALUES ('cv1', 'var-holo');"
        "INSERT INTO card_images (id, card_id, kind, created_at, updated_at) "
        "VALUES ('img1', 'card-1', 'cardSmall', 't', 't');");
    database.execute("DELETE FROM cards WHERE id = 'card-1';");
    for (const char* table :
         {"card_attacks", "card_attack_costs", "card_variants", "card_variant_attributes", "card_images"}) {
        EXPECT_EQ(count(std::string("SELECT COUNT(*) FROM ") + table + ";"), 0) << table;
    }

    insertCard("card-2");
    database.execute("INSERT INTO collection_card_flags (card_id, is_favorite, updated_at) VALUES ('card-2', 1, 't');");
    // The flag row refers to card-2 and blocks the delete instead of vanishing with the card. The
    // exception also shows that foreign keys are enforced on this connection.
    EXPECT_THROW(database.execute("DELETE FROM cards WHERE id = 'card-2';"), SQLiteError);
}

TEST_F(BaselineGroupsTest, DeletingAScanRemovesItsCandidatesAndRunsButKeepsTheItemLinkOptional)
{
    insertCard("card-1");
    // The last row names a card that does not exist and is still accepted, so run candidates may
    // name cards the catalog lacks. The scan itself points at both the item and the card.
    database.execute(
        "INSERT INTO collection_items (id, card_id, location_id, language_id, created_at, updated_at) "
        "VALUES ('item-1', 'card-1', 'loc-main', 'lang-en', 't', 't');"
        "INSERT INTO scan_history (id, collection_item_id, card_id, created_at) VALUES ('s1', 'item-1', 'card-1', 't');"
        "INSERT INTO scan_candidates (scan_id, card_id, rank, score, created_at) VALUES ('s1', 'card-1', 1, 0.9, 't');"
        "INSERT INTO recognition_runs (id, scan_id, recognition_version, created_at) VALUES ('r1', 's1', 'v', 't');"
        "INSERT INTO recognition_run_candidates (run_id, card_id, rank) VALUES ('r1', 'no-such-card', 1);");
    // The insert above gave neither column, so both values are the defaults of the table.
    EXPECT_EQ(count("SELECT COUNT(*) FROM scan_history WHERE recognition_status = 'identified' AND "
                    "recognition_version = 'metadata-v1';"),
              1);

    database.execute("DELETE FROM collection_items WHERE id = 'item-1';");
    // Deleting the item clears the link and leaves the scan row in place.
    EXPECT_EQ(count("SELECT COUNT(*) FROM scan_history WHERE collection_item_id IS NULL;"), 1);

    database.execute("DELETE FROM scan_history WHERE id = 's1';");
    // recognition_run_candidates refers to the run and not to the scan, so it empties through the
    // deleted run r1.
    for (const char* table : {"scan_candidates", "recognition_runs", "recognition_run_candidates"}) {
        EXPECT_EQ(count(std::string("SELECT COUNT(*) FROM ") + table + ";"), 0) << table;
    }
}

} // namespace
} // namespace tessavane
