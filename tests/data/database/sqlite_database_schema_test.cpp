/*
 * Tests how ensureSchema treats a database file by its version and content: a new file gets the
 * whole baseline, a current file regains missing additive parts, a recognised production catalog
 * keeps its version, and other versions are refused untouched. The tests install, often damage the
 * file with plain SQL, start again with another application version and compare. Later tests fill
 * a small catalog and check how CatalogStore rebuilds an empty card search index and when the
 * evolution builder is called. The fixture opens the database without a schema, so a test must
 * install one before using its tables.
 */
#include "data/database/sqlite_database.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/evolution/evolution_relationship_builder.h"
#include "data/stores/evolution/evolution_store.h"
#include "data/stores/settings/settings_store.h"
#include "foundation/errors/app_error.h"
#include "support/test_environment.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace tessavane {
namespace {

// Compared for equality together with additiveTables, so a table added to or removed from the
// schema has to be changed in one of the two lists as well. Full-text tables are left out here
// because plainTables filters them.
const std::set<std::string> baselineTables{"schema_migrations",
                                           "database_metadata",
                                           "api_sources",
                                           "pokemon_species_types",
                                           "pokemon",
                                           "pokemon_species_type_links",
                                           "tcg_types",
                                           "series",
                                           "sets",
                                           "subsets",
                                           "rarities",
                                           "artists",
                                           "regulation_marks",
                                           "card_mechanics",
                                           "variants",
                                           "cards",
                                           "card_pokemon",
                                           "card_types",
                                           "card_subtypes",
                                           "card_mechanic_links",
                                           "card_attacks",
                                           "card_attack_costs",
                                           "card_abilities",
                                           "card_weaknesses",
                                           "card_resistances",
                                           "card_variants",
                                           "card_variant_attributes",
                                           "card_images",
                                           "image_features",
                                           "marketplaces",
                                           "marketplace_products",
                                           "price_snapshots",
                                           "grading_companies",
                                           "conditions",
                                           "collection_locations",
                                           "languages",
                                           "collection_items",
                                           "scan_history",
                                           "sync_history",
                                           "settings",
                                           "collection_card_flags",
                                           "scan_candidates",
                                           "recognition_runs",
                                           "recognition_run_candidates",
                                           "pricing_providers",
                                           "price_refresh_state",
                                           "currency_rates",
                                           "collection_item_valuations",
                                           "price_alerts",
                                           "wishlists",
                                           "wishlist_items",
                                           "master_set_profiles",
                                           "master_set_profile_rules",
                                           "set_completion_preferences",
                                           "set_goals",
                                           "collection_activity",
                                           "import_sessions",
                                           "import_issues",
                                           "sync_outbox",
                                           "sync_state",
                                           "sync_conflicts",
                                           "sync_runs",
                                           "sync_entity_metadata",
                                           "pending_catalog_links",
                                           "collection_quantity_events",
                                           "asset_transfers",
                                           "pending_parent_links",
                                           "condition_analysis_runs",
                                           "condition_analysis_images",
                                           "condition_analysis_regions",
                                           "condition_analysis_defects",
                                           "audit_sessions",
                                           "audit_expected_items",
                                           "audit_observations",
                                           "audit_resolutions",
                                           "artwork_prefetch_failures",
                                           "set_overrides",
                                           "collection_valuation_snapshots",
                                           "pricing_build_state",
                                           "pricing_variant_status",
                                           "pricing_build_completions",
                                           "reference_artwork_failures",
                                           "tcg_type_aliases",
                                           "scan_capture_commits",
                                           "user_evolution_chains",
                                           "user_evolution_chain_members",
                                           "battle_decks",
                                           "battle_deck_cards",
                                           "card_gameplay_identities",
                                           "battle_format_rules",
                                           "battle_banned_identities",
                                           "battle_profile_cache",
                                           "competitive_sync_state",
                                           "competitive_tournaments",
                                           "competitive_decklists",
                                           "competitive_decklist_cards",
                                           "competitive_archetypes"};
// Kept apart from the baseline so that the count of 97 covers the baseline alone. ensureSchema
// adds these to a new file and to an accepted production catalog alike.
const std::set<std::string> additiveTables{
    "owned_variant_hydration", "enriched_card_variants",  "deferred_market_observations", "card_name_folds",
    "collection_stacks",       "collection_stack_totals", "price_snapshot_newest",        "price_snapshot_newest_state",
    "sync_set_aside_records",  "peer_bounded_times"};

// Builds nothing and notes the stamp of each call, so the length of stamps is the number of
// rebuilds asked for.
class RecordingEvolutionBuilder final : public EvolutionRelationshipBuilder {
public:
    void rebuild(SQLiteDatabase&, const std::string& contentStamp) override { stamps.push_back(contentStamp); }
    std::vector<std::string> stamps;
};

// SetUp only opens the file, which leaves it at version 0. Derived fixtures build on this and
// install the schema in their own way.
class SchemaInstallerTest : public ::testing::Test {
protected:
    void SetUp() override { database.open(); }

    std::int64_t count(const std::string& sql) { return database.scalarInt(sql); }
    std::string text(const std::string& sql)
    {
        return database.queryOne(sql, {}, [](SQLiteStatement& row) { return row.string(0); }).value_or("<no row>");
    }
    // Leaves out SQLite's own tables and the full-text tables. The trailing wildcard also drops
    // the helper tables that FTS5 creates under the same prefix, such as cards_fts_data.
    std::set<std::string> plainTables()
    {
        const auto names = database.query(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' AND name NOT LIKE "
            "'cards_fts%' AND name NOT LIKE 'collection_fts%' AND name NOT LIKE 'card_names_fts%' AND name NOT LIKE "
            "'card_name_texts_fts%' AND name NOT LIKE 'card_name_grams_fts%';",
            {}, [](SQLiteStatement& row) { return row.string(0); });
        return {names.begin(), names.end()};
    }
    std::int64_t schemaObjectCount() { return count("SELECT COUNT(*) FROM sqlite_master;"); }

    // Every row of every table and the schema itself, except the one metadata row each start replaces.
    std::string contentDump()
    {
        // The version is stored in the file header and not in a table, so it is added by hand.
        std::string dump = std::to_string(database.schemaVersion()) + "\n";
        // The indexes SQLite makes for PRIMARY KEY and UNIQUE have no SQL text, so COALESCE turns
        // their NULL into an empty string. Sorting by type and name keeps two dumps comparable.
        const auto objects = database.query(
            "SELECT type, name, COALESCE(sql, '') FROM sqlite_master ORDER BY type, name;", {},
            [](SQLiteStatement& row) { return std::make_pair(row.string(0), row.string(1) + "\n" + row.string(2)); });
        for (const auto& [type, object] : objects) {
            dump += object + "\n";
            if (type != "table") {
                continue;
            }
            // The second member of the pair is the name, a line break and the SQL, so the text up
            // to the first break is the table name.
            const auto name = object.substr(0, object.find('\n'));
            auto rows = database.query("SELECT * FROM \"" + name + "\";", {}, [](SQLiteStatement& row) {
                std::string line;
                for (int column = 0; column < row.columnCount(); ++column) {
                    // NULL is written out as a word, so a column that changes from NULL to empty
                    // text changes the dump.
                    line += row.text(column).value_or("NULL") + "|";
                }
                return line;
            });
            // The query has no ORDER BY and may return rows in any order; sorting the lines makes
            // equal content give equal text.
            std::sort(rows.begin(), rows.end());
            for (const auto& row : rows) {
                // Relies on the key being the first column of database_metadata, which puts it at
                // the start of the line. Other metadata rows, such as created_at, stay in the
                // dump.
                if (name != "database_metadata" || row.rfind("application_version|", 0) != 0) {
                    dump += row + "\n";
                }
            }
        }
        return dump;
    }

    tessavane::testing::TemporaryDirectory folder;
    SQLiteDatabase database{folder / "catalog.sqlite"};
};

TEST_F(SchemaInstallerTest, NewFileReceivesBaselineWithBookkeepingAndAdditiveTables)
{
    database.ensureSchema("1.4.0");

    EXPECT_EQ(database.schemaVersion(), 8);
    std::set<std::string> expected = baselineTables;
    expected.insert(additiveTables.begin(), additiveTables.end());
    // A set drops repeated names, so a name entered twice in the list would show here as a smaller
    // size.
    EXPECT_EQ(baselineTables.size(), 97u);
    EXPECT_EQ(plainTables(), expected);
    // These tables are checked by themselves because plainTables leaves them out. The pattern also
    // makes sure that they are FTS5 tables and not ordinary ones of the same name.
    EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name IN ('cards_fts', "
                    "'collection_fts') AND sql LIKE 'CREATE VIRTUAL TABLE%fts5%';"),
              2);
    // Counts the indexes made by a CREATE INDEX statement, since automatic ones have no SQL. The
    // terms add up to 157, the total that the production catalog test expects too, so a new index
    // changes both numbers.
    EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL;"),
              108 + 2 + 8 + 6 + 1 + 1 + 5 + 3 + 1 + 1 + 1 + 1 + 1 + 10 + 1 + 3 + 1 + 1 + 1 + 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name IN "
                    "('idx_enriched_card_variants_card', 'idx_deferred_market_observations_variant', "
                    "'idx_pokemon_evolves_from', 'idx_pokemon_evolution_family', "
                    "'idx_user_evolution_chain_members_card', 'idx_user_evolution_chain_members_pokemon');"),
              6);

    // The whole baseline is recorded as one migration, whose number 8 equals the schema version of
    // the file.
    EXPECT_EQ(count("SELECT COUNT(*) FROM schema_migrations;"), 1);
    EXPECT_EQ(text("SELECT version || '|' || name || '|' || application_version FROM schema_migrations;"),
              "8|v1_baseline|1.4.0");
    // The time differs from run to run, so the test only asks that it can be read as a date.
    EXPECT_TRUE(ISO8601::date(text("SELECT applied_at FROM schema_migrations;")).has_value());
    EXPECT_EQ(SettingsStore(database).metadata("application_version"), "1.4.0");
    // An ASSERT, because the next line dereferences the optional.
    ASSERT_TRUE(SettingsStore(database).metadata("created_at").has_value());
    EXPECT_TRUE(ISO8601::date(*SettingsStore(database).metadata("created_at")).has_value());
    EXPECT_EQ(text("SELECT scope || '|' || zone_identifier FROM sync_state;"), "collection|TessavaneCollection");
    EXPECT_EQ(count("SELECT COUNT(*) FROM sync_state;"), 1);
    // A new file has no stored settings at all, not rows with default values.
    EXPECT_EQ(count("SELECT COUNT(*) FROM settings;"), 0);
}

TEST_F(SchemaInstallerTest, NewFileHoldsTheSeedRows)
{
    database.ensureSchema("1.0.0");
    // Each query packs what it checks into one text, so a single comparison covers several columns
    // or a whole ordered list. Lists are ordered in a subquery before GROUP_CONCAT joins them,
    // since the order of the joined values would otherwise be open.
    const struct {
        const char* sql;
        const char* expected;
    } seeds[] = {
        {"SELECT id || '|' || name || '|' || is_enabled || '|' || created_at || '|' || (base_url LIKE 'https://%/v2') "
         "FROM api_sources;",
         "src-tcgdex|tcgdex|1|1970-01-01T00:00:00.000Z|1"},
        {"SELECT COUNT(*) || '|' || MIN(sort_order) || '|' || MAX(sort_order) FROM pokemon_species_types;", "18|1|18"},
        {"SELECT code || '|' || display_name FROM pokemon_species_types WHERE id = 'pst-fairy';", "fairy|Fairy"},
        {"SELECT COUNT(*) FROM card_mechanics;", "14"},
        {"SELECT code || '|' || name || '|' || sort_order FROM card_mechanics WHERE id = 'mech-ex';",
         "pokemon_ex|Pokémon ex|11"},
        {"SELECT GROUP_CONCAT(code, ',') FROM (SELECT code FROM variants ORDER BY sort_order);",
         "normal,holo,reverse_holo,first_edition,unlimited,promotional"},
        {"SELECT GROUP_CONCAT(id, ',') FROM (SELECT id FROM conditions ORDER BY sort_order);",
         "cond-mint,cond-near-mint,cond-lightly-played,cond-moderately-played,cond-heavily-played,cond-damaged"},
        {"SELECT GROUP_CONCAT(name, ',') FROM (SELECT name FROM grading_companies ORDER BY id);", "BGS,CGC,PSA"},
        {"SELECT COUNT(*) || '|' || MAX(code) FROM languages;", "9|zh"},
        {"SELECT name || '|' || kind || '|' || sort_order FROM collection_locations WHERE id = 'loc-main';",
         "Main Collection|collection|0"},
        {"SELECT name || '|' || kind || '|' || sort_order FROM collection_locations WHERE id = 'loc-unknown';",
         "Location Unknown|custom|999"},
        {"SELECT region || default_currency || supports_pricing || supports_listings || supports_exact_mapping || "
         "enabled FROM marketplaces WHERE id = 'mkt-ebay';",
         "USUSD0101"},
        {"SELECT COUNT(*) FROM marketplaces WHERE base_url LIKE 'https://%';", "4"},
        {"SELECT GROUP_CONCAT(code || enabled, ',') FROM (SELECT code, enabled FROM pricing_providers ORDER BY id);",
         "ebay1,pricecharting0,tcgdex1"},
        {"SELECT COUNT(*) || '|' || SUM(provider = 'seed') || '|' || SUM(rate_timestamp = '2026-08-01T00:00:00.000Z') "
         "FROM currency_rates;",
         "15|15|15"},
        {"SELECT rate FROM currency_rates WHERE id = 'fx-jpy-usd';", "0.00671"},
        {"SELECT id || '|' || status FROM pricing_build_state;", "catalog|idle"},
        {"SELECT id || '|' || name || '|' || (created_at GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] "
         "[0-9][0-9]:[0-9][0-9]:[0-9][0-9]') FROM wishlists;",
         "wishlist-default|Wanted|1"},
        {"SELECT COUNT(*) FROM master_set_profiles;", "3"},
        {"SELECT COUNT(*) || '|' || SUM(NOT included) FROM master_set_profile_rules;", "21|2"},
        {"SELECT GROUP_CONCAT(format_id || deck_size || copy_limit, ',') FROM (SELECT * FROM battle_format_rules ORDER "
         "BY format_id);",
         "expanded604,standard604,unlimited604"},
    };
    // Comparisons yield 0 or 1 in SQLite and can be summed or joined: "15|15|15" means that all 15
    // rates have the seed provider and the same timestamp. "USUSD0101" reads as region US,
    // currency USD, no pricing, listings, no exact mapping, enabled. "standard604" is the standard
    // format with 60 cards and 4 copies, and "21|2" means that 2 of the 21 rules exclude.
    for (const auto& seed : seeds) {
        EXPECT_EQ(text(seed.sql), seed.expected) << seed.sql;
    }
}

TEST_F(SchemaInstallerTest, SecondStartChangesOnlyTheApplicationVersion)
{
    database.ensureSchema("1.0.0");
    // Taken after the first start, so it includes the recorded installation times; a second start
    // that wrote them anew would change the dump.
    const auto before = contentDump();
    database.ensureSchema("2.0.0");
    EXPECT_EQ(contentDump(), before);
    // The dump skips this row, so the one permitted change is checked separately.
    EXPECT_EQ(SettingsStore(database).metadata("application_version"), "2.0.0");
}

TEST_F(SchemaInstallerTest, CurrentFileRegainsMissingAdditiveTables)
{
    database.ensureSchema("1.0.0");
    // Dropping a table drops its indexes too, so two tables and two indexes have to come back,
    // which makes the 4 below.
    database.execute("DROP TABLE enriched_card_variants; DROP TABLE deferred_market_observations;");
    database.ensureSchema("1.0.1");
    EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE name IN ('enriched_card_variants', "
                    "'deferred_market_observations', 'idx_enriched_card_variants_card', "
                    "'idx_deferred_market_observations_variant');"),
              4);
}

TEST_F(SchemaInstallerTest, AnEarlierCatalogGainsTheIndexesTheFingerprintReadsFrom)
{
    // Pairs an index with the table it serves and a query that must be answered from that index
    // without reading the table's rows.
    struct Case {
        const char* index;
        const char* table;
        const char* fingerprintQuery;
    };
    const Case cases[] = {
        {"idx_cards_provider_updated", "cards",
         "SELECT 0, MAX(rowid), MAX(updated_at) FROM cards WHERE primary_provider != 'user';"},
        {"idx_card_images_card_updated", "card_images",
         "SELECT COUNT(*), 0, MAX(updated_at) FROM card_images WHERE kind NOT IN ('scanOriginal', 'scanNormalized', "
         "'scanRecognition', 'collectionPhoto') AND (card_id IS NULL OR card_id IN (SELECT id FROM cards WHERE "
         "primary_provider != 'user'));"},
    };
    database.ensureSchema("1.0.0");
    for (const auto& testCase : cases) {
        // Removing the indexes from a current file imitates a catalog made before they existed;
        // the second start must put them back.
        database.execute(std::string("DROP INDEX ") + testCase.index + ";");
    }
    database.ensureSchema("1.0.1");
    for (const auto& testCase : cases) {
        // The fourth column of EXPLAIN QUERY PLAN holds the readable description of a step, such
        // as "SCAN cards USING COVERING INDEX ...".
        const auto plan = database.query(std::string("EXPLAIN QUERY PLAN ") + testCase.fingerprintQuery, {},
                                         [](SQLiteStatement& row) { return row.string(3); });
        ASSERT_FALSE(plan.empty()) << testCase.index;
        // Every read of the table goes through its index alone (a lookup of the official card ids adds its own lines).
        const auto readsTable = [&](const std::string& line) {
            // The blank after the table name keeps longer names from matching: a step on cards_fts
            // must not count as one on cards.
            return line.starts_with(std::string("SCAN ") + testCase.table + " ") ||
                   line.starts_with(std::string("SEARCH ") + testCase.table + " ");
        };
        const auto covering = std::string(" USING COVERING INDEX ") + testCase.index;
        // Without this check, a plan in which no step names the table would pass the loop below
        // with nothing tested.
        EXPECT_TRUE(std::any_of(plan.begin(), plan.end(), readsTable)) << testCase.index;
        for (const auto& line : plan) {
            // Steps on other tables pass as they are; a step on this table must name the covering
            // index. A plain index is not enough, since it would still look up the table rows.
            EXPECT_TRUE(!readsTable(line) || line.find(covering) != std::string::npos)
                << testCase.index << ": " << line;
        }
    }
}

TEST_F(SchemaInstallerTest, CurrentFileRegainsMissingAdditiveColumns)
{
    database.ensureSchema("1.0.0");
    // The column goes before the row is written, so the row is stored in the older layout and must
    // survive the repair.
    database.execute("ALTER TABLE sync_entity_metadata DROP COLUMN server_change_tag;");
    database.execute("INSERT INTO sync_entity_metadata (entity_type, entity_id, updated_at) VALUES ('location', 'a', "
                     "'x');");
    database.ensureSchema("1.0.1");
    // Finding the row with a NULL tag proves two things at once: the column is back, and the
    // existing row was kept and not given a value.
    EXPECT_EQ(count("SELECT COUNT(*) FROM sync_entity_metadata WHERE entity_id = 'a' AND server_change_tag IS NULL;"),
              1);
}

TEST_F(SchemaInstallerTest, UnsupportedVersionsAreRefusedWithoutWriting)
{
    // Version 8 is missing from the list because it is the installed one, and 0 because it marks a
    // new file. Two entries come close to the accepted production line: 15 has the migrations
    // table but another migration name, and 14 has the right name but a version that is not
    // accepted.
    const struct {
        std::int64_t version;
        const char* preparation;
    } cases[] = {
        {1, ""},
        {2, ""},
        {3, ""},
        {4, ""},
        {5, ""},
        {6, ""},
        {7, ""},
        {9, ""},
        {10, ""},
        {11, ""},
        {12, ""},
        {13, ""},
        {14, ""},
        {-1, ""},
        // An older or foreign file that merely lacks the production marker.
        {15, "CREATE TABLE schema_migrations (version INTEGER PRIMARY KEY, name TEXT NOT NULL);"
             "INSERT INTO schema_migrations VALUES (15, 'something_else');"},
        {20, ""},
        {14, "CREATE TABLE schema_migrations (version INTEGER PRIMARY KEY, name TEXT NOT NULL);"
             "INSERT INTO schema_migrations VALUES (14, 'catalog_pricing_build');"},
    };
    for (const auto& refused : cases) {
        // A new directory for each case, so the tables and version of one refused file cannot
        // reach the next.
        tessavane::testing::TemporaryDirectory caseFolder;
        SQLiteDatabase file(caseFolder / "refused.sqlite");
        file.open();
        file.execute(refused.preparation);
        file.setSchemaVersion(refused.version);
        // Counted after the preparation, so the case's own table is included and the later
        // comparison shows only what ensureSchema added.
        const auto objects = file.scalarInt("SELECT COUNT(*) FROM sqlite_master;");
        try {
            file.ensureSchema("1.0.0");
            // ADD_FAILURE records the problem and goes on, so the remaining versions are still
            // tried. An exception of another type is not caught here and fails the test.
            ADD_FAILURE() << "version " << refused.version << " was accepted";
        } catch (const AppError& error) {
            // The version is part of the error: a file at 20 must give
            // unsupported-schema-version-20.
            EXPECT_EQ(error, AppError::database("unsupported-schema-version-" + std::to_string(refused.version)));
        }
        EXPECT_EQ(file.schemaVersion(), refused.version);
        EXPECT_EQ(file.scalarInt("SELECT COUNT(*) FROM sqlite_master;"), objects) << refused.version;
    }
}

// Makes a production catalog out of a current install, by adding the marker migration, taking
// newer tables and indexes away and setting the version by hand.
class ProductionCatalogTest : public SchemaInstallerTest {
protected:
    // A file of the accepted earlier production line: its own version and migrations, without the newer tables.
    void makeProductionCatalog(std::int64_t version)
    {
        // Also records the v1_baseline migration, so with the marker added below the file has two
        // migration rows.
        database.ensureSchema("0.9.0");
        database.execute("INSERT INTO schema_migrations (version, name, applied_at, application_version) VALUES "
                         "(15, 'catalog_pricing_build', '2026-01-01T00:00:00.000Z', '0.9.0');"
                         "DROP TABLE user_evolution_chain_members; DROP TABLE user_evolution_chains;"
                         "DROP INDEX idx_pokemon_evolves_from; DROP INDEX idx_pokemon_evolution_family;"
                         "DROP TABLE owned_variant_hydration; DROP TABLE enriched_card_variants;"
                         "DROP TABLE deferred_market_observations;");
        // Has to follow ensureSchema, which leaves the file at version 8. The marker row keeps
        // number 15 whatever version is passed here.
        database.setSchemaVersion(version);
    }
};

TEST_F(ProductionCatalogTest, AcceptedFileKeepsItsVersionAndMigrationsAndGainsNewerTables)
{
    makeProductionCatalog(16);
    // Read before the second start, which must not replace it.
    const auto createdAt = SettingsStore(database).metadata("created_at");

    // The file says 16 while its marker row says 15, and it is still recognised: the number in
    // that row need not equal the version of the file.
    EXPECT_TRUE(database.isInstalledProductionCatalog(16));
    database.ensureSchema("3.0.0");

    EXPECT_EQ(database.schemaVersion(), 16);
    // Still the two rows from the preparation: this start gives the missing tables back without
    // recording a migration.
    EXPECT_EQ(count("SELECT COUNT(*) FROM schema_migrations;"), 2);
    EXPECT_EQ(SettingsStore(database).metadata("created_at"), createdAt);
    EXPECT_EQ(SettingsStore(database).metadata("application_version"), "3.0.0");
    std::set<std::string> expected = baselineTables;
    expected.insert(additiveTables.begin(), additiveTables.end());
    EXPECT_EQ(plainTables(), expected);
    // The same total as for a new file, so the two dropped pokemon indexes and those lost with the
    // dropped tables have all returned.
    EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL;"), 157);
}

TEST_F(ProductionCatalogTest, RecognitionNeedsVersionTableAndMarker)
{
    // The file is still empty here, without a schema_migrations table, and the question must be
    // answered with false and not with an SQL error.
    EXPECT_FALSE(database.isInstalledProductionCatalog(20));
    makeProductionCatalog(15);
    // The marker is present, but the version asked about is not accepted. The next line differs in
    // the version alone.
    EXPECT_FALSE(database.isInstalledProductionCatalog(14));
    EXPECT_TRUE(database.isInstalledProductionCatalog(15));
    // Version and table stay as they were, so the false below is due to the missing marker row.
    database.execute("DELETE FROM schema_migrations WHERE name = 'catalog_pricing_build';");
    EXPECT_FALSE(database.isInstalledProductionCatalog(15));
}

TEST_F(SchemaInstallerTest, FailureInsideBaselineLeavesNoTablesAndVersionZero)
{
    // A table of the last group already exists, so the baseline fails after creating everything before it.
    database.execute("CREATE TABLE battle_decks (conflict TEXT);");
    // The error must reach the caller as SQLiteError and not be swallowed by the installer.
    EXPECT_THROW(database.ensureSchema("1.0.0"), SQLiteError);
    EXPECT_EQ(database.schemaVersion(), 0);
    // The one object left is the battle_decks table made above, so everything the baseline had
    // created was rolled back.
    EXPECT_EQ(schemaObjectCount(), 1);
    // Depth 0 shows that the failed install left no transaction open on this connection.
    EXPECT_EQ(database.transactionDepth(), 0);

    database.execute("DROP TABLE battle_decks;");
    // The same connection can install once the conflict is gone, which shows that a failed attempt
    // does not stand in the way of another.
    database.ensureSchema("1.0.0");
    EXPECT_EQ(database.schemaVersion(), 8);
}

// Installs the schema and fills a small catalog with plain SQL that puts nothing into cards_fts,
// so a test starts with two cards whose search rows are still to be built.
class SearchIndexRepairTest : public SchemaInstallerTest {
protected:
    void SetUp() override
    {
        SchemaInstallerTest::SetUp();
        database.ensureSchema("1.0.0");
        // The rows are written in the order of their references: series, set, then cards, then
        // what belongs to a card. card-1 has a value for nearly every search column, while card-2
        // has little beyond a name, a set and a supertype. Of the two types only water has an
        // alias, and the second attack has no text, which brings out how missing parts are joined.
        database.execute(R"SQL(
            INSERT INTO series (id, provider, provider_series_id, name) VALUES ('ser-1', 'tcgdex', 'sv', 'Scarlet');
            INSERT INTO sets (id, provider, provider_set_id, series_id, name) VALUES ('set-1', 'tcgdex', 'sv1', 'ser-1', 'Base Set');
            INSERT INTO rarities (id, provider, name) VALUES ('rar-1', 'tcgdex', 'Rare');
            INSERT INTO artists (id, provider, name) VALUES ('art-1', 'tcgdex', 'Ken');
            INSERT INTO regulation_marks (id, code) VALUES ('reg-g', 'G');
            INSERT INTO tcg_types (id, name) VALUES ('type-fire', 'Fire'), ('type-water', 'Water');
            INSERT INTO tcg_type_aliases (tcg_type_id, language, localized_name) VALUES ('type-water', 'fr', 'Eau');
            INSERT INTO pokemon (id, national_pokedex_id, name, created_at, updated_at)
                VALUES ('pkm-6', 6, 'Charizard', 'x', 'x'), ('pkm-7', 7, 'Squirtle', 'x', 'x');
            INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, printed_name, collector_number,
                               supertype, stage, suffix, rarity_id, illustrator_id, regulation_mark_id, rules_text,
                               flavor_text, created_at, updated_at)
                VALUES ('card-1', 'tcgdex', 'sv1-1', 'set-1', 'Pokémon Duo', 'Duo', '4', 'Pokémon', 'Basic', 'ex',
                        'rar-1', 'art-1', 'reg-g', 'Rule box', 'Flavor', 'x', 'x');
            INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, supertype, created_at, updated_at)
                VALUES ('card-2', 'tcgdex', 'sv1-2', 'set-1', 'Potion', 'Trainer', 'x', 'x');
            INSERT INTO card_pokemon (card_id, pokemon_id, display_order) VALUES ('card-1', 'pkm-6', 0), ('card-1', 'pkm-7', 1);
            INSERT INTO card_types (card_id, tcg_type_id, display_order) VALUES ('card-1', 'type-fire', 0), ('card-1', 'type-water', 1);
            INSERT INTO card_attacks (id, card_id, name, text, display_order) VALUES ('atk-1', 'card-1', 'Burn', 'Hot', 0),
                ('atk-2', 'card-1', 'Splash', NULL, 1);
            INSERT INTO card_abilities (id, card_id, name, text, display_order) VALUES ('abl-1', 'card-1', 'Blaze', 'Boost', 0);
        )SQL");
    }

    // Puts a bar after each column, so an empty column shows as two bars in a row and a shifted
    // value cannot pass unnoticed.
    std::string indexRow(const std::string& cardID)
    {
        return database
            .queryOne(
                "SELECT * FROM cards_fts WHERE card_id = ?;",
                [&](SQLiteStatement& statement) { statement.bind(std::string_view(cardID), 1); },
                [](SQLiteStatement& row) {
                    std::string line;
                    for (int column = 0; column < row.columnCount(); ++column) {
                        line += row.string(column) + "|";
                    }
                    return line;
                })
            .value_or("<no row>");
    }
};

TEST_F(SearchIndexRepairTest, EmptyIndexIsRebuiltWithEveryColumnOnStart)
{
    // The schema is already current, so this start has nothing to install; the search rows come
    // from the repair call on the next line.
    database.ensureSchema("1.0.1");
    CatalogStore(database).repairEmptyCardsSearchIndexIfPresent();

    EXPECT_EQ(count("SELECT COUNT(*) FROM cards_fts;"), 2);
    // A type without aliases contributes its name and one blank; the order of the types is SQLite's.
    const auto row = indexRow("card-1");
    const std::string before = "card-1|Pokémon Duo|Duo|4|Charizard Squirtle|Base Set|Scarlet|Rare|Ken|";
    // The second attack has no text and contributes its name and a blank, like a type without
    // aliases, hence the blank after Splash. The Pokédex numbers 6 and 7 follow the display order,
    // as the names Charizard and Squirtle do.
    const std::string after = "|Basic|ex|6 7|Burn Hot Splash |Blaze Boost|Rule box|Flavor|G|";
    // Both orders of the two types are accepted. Fire followed by Water has two blanks between
    // them, one from the missing alias and one as the separator; the other way round, the blank of
    // Fire comes last.
    EXPECT_TRUE(row == before + "Fire  Water Eau" + after || row == before + "Water Eau Fire " + after) << row;
    // Trainer stands in the tenth column, where card-1 has its types. card-2 has no types and
    // shows its supertype there, whereas the supertype of card-1 does not appear in its row.
    EXPECT_EQ(indexRow("card-2"), "card-2|Potion||||Base Set|Scarlet|||Trainer|||||||||");
    // Searches the rebuilt rows, so the index is shown to answer queries and not just to hold
    // text.
    EXPECT_EQ(count("SELECT COUNT(*) FROM cards_fts WHERE cards_fts MATCH 'pokemon';"), 1);
}

TEST_F(SearchIndexRepairTest, RepairLeavesAFilledIndexAndCardsWithoutSeriesAlone)
{
    database.execute("PRAGMA foreign_keys = OFF;"
                     "INSERT INTO sets (id, provider, provider_set_id, series_id, name) VALUES ('set-2', 'tcgdex', "
                     "'orphan', 'ser-missing', 'Orphan');"
                     "INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, created_at, updated_at) "
                     "VALUES ('card-3', 'tcgdex', 'o-1', 'set-2', 'Lost', 'x', 'x');"
                     "PRAGMA foreign_keys = ON;");
    CatalogStore(database).repairEmptyCardsSearchIndex();
    // There are three cards now, but card-3 has no series row to take a name from and gets no
    // search row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM cards_fts;"), 2);

    // Leaves one search row for three cards. The repair acts on an empty index and not on an
    // incomplete one, so the count stays at 1 and card-2 is not added back.
    database.execute("DELETE FROM cards_fts WHERE card_id = 'card-2';");
    CatalogStore(database).repairEmptyCardsSearchIndex();
    EXPECT_EQ(count("SELECT COUNT(*) FROM cards_fts;"), 1);
}

TEST_F(SchemaInstallerTest, EmptyCatalogKeepsAnEmptyIndex)
{
    database.ensureSchema("1.0.0");
    // With no cards there is nothing to index, and the repair must finish without an error.
    CatalogStore(database).repairEmptyCardsSearchIndex();
    EXPECT_EQ(count("SELECT COUNT(*) FROM cards_fts;"), 0);
}

TEST_F(SearchIndexRepairTest, CurrentFileWithoutIndexTableFailsOnTheIndexCount)
{
    database.execute("DROP TABLE cards_fts;");
    // Starting on a current file does not bring the dropped search table back, which is why the
    // repair below fails.
    database.ensureSchema("1.0.1");
    try {
        CatalogStore(database).repairEmptyCardsSearchIndex();
        FAIL();
    } catch (const SQLiteError& error) {
        // Ties the failure to preparing the count query, the first thing to need the table. The
        // SQL is compared letter for letter, so rewording that query means changing this test.
        EXPECT_EQ(error.operation, "prepare");
        EXPECT_EQ(error.sql, "SELECT COUNT(*) FROM cards_fts;");
    }
    // The production branch looks for the table first.
    EXPECT_NO_THROW(CatalogStore(database).repairEmptyCardsSearchIndexIfPresent());
}

TEST_F(SearchIndexRepairTest, RebuildAsksTheEvolutionBuilderOnlyWhenTheStampChanged)
{
    // Shared with the store, so the test can still read the recorded stamps after handing the
    // builder over.
    auto builder = std::make_shared<RecordingEvolutionBuilder>();
    EvolutionStore evolution(database);
    evolution.setEvolutionRelationshipBuilder(builder);
    // Gives card-1 an evolution source and a real date. card-2 keeps 'x' as its change time and
    // has no source.
    database.execute("UPDATE cards SET evolves_from = ' Charmeleon ', updated_at = '2026-02-01T00:00:00.000Z' "
                     "WHERE id = 'card-1';");

    CatalogStore(database).repairEmptyCardsSearchIndex(evolution);
    // The date is that of card-1, although the 'x' of card-2 would sort after it as text, and both
    // counts are 1 with two cards present. card-2, which names no evolution source, thus has no
    // part in the stamp.
    ASSERT_EQ(builder->stamps, std::vector<std::string>{"integrity-1|1|1|2026-02-01T00:00:00.000Z"});

    // The recording builder does not store a stamp, so the test writes the one a finished rebuild
    // would leave. The content has not changed since, so the stored and the current stamp are
    // equal.
    database.execute("INSERT OR REPLACE INTO database_metadata (key, value) VALUES ('evolution_graph_stamp', "
                     "'integrity-1|1|1|2026-02-01T00:00:00.000Z');");
    evolution.rebuildEvolutionRelationships();
    // Still the one call from the repair above; equal stamps made the rebuild skip the builder.
    EXPECT_EQ(builder->stamps.size(), 1u);

    database.execute("DELETE FROM cards;");
    // Without cards the counts are 0 and the date is empty, but the separators stay, so the stamp
    // keeps its form. No builder is needed to ask for it.
    EXPECT_EQ(EvolutionStore(database).evolutionContentStamp(), "integrity-1|0|0|");
}

} // namespace
} // namespace tessavane
