#include "data/support/catalog_package_fixture.h"

#include <sqlite3.h>
#include <stdexcept>

namespace tessavane::testing {

namespace {

// Runs one or more statements, stopping at the first that fails. The message is copied before
// sqlite3_free releases it, and the exception also carries the SQL, so a failing fixture shows
// which text broke.
void run(sqlite3* db, const std::string& sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message ? message : "sqlite3_exec failed";
        sqlite3_free(message);
        throw std::runtime_error(text + " in: " + sql);
    }
}

// Makes an SQL string literal by doubling each single quote: Farfetch'd becomes 'Farfetch''d'.
// Without the doubling, a quote in a metadata value would end the literal early.
std::string quoted(const std::string& text)
{
    std::string out = "'";
    for (const char character : text) {
        out += character;
        if (character == '\'') {
            out += '\'';
        }
    }
    return out + "'";
}

} // namespace

std::filesystem::path CatalogPackageFixture::write(const std::filesystem::path& path) const
{
    std::filesystem::create_directories(path.parent_path());
    // An earlier file at this path would make the CREATE TABLE statements fail, so it goes first;
    // remove does not fail when there is none.
    std::filesystem::remove(path);
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and it has to be closed;
        // closing a null handle does nothing.
        sqlite3_close(db);
        throw std::runtime_error("cannot create " + path.string());
    }
    const auto table = [&](const std::string& name, const std::string& sql) {
        if (!omittedTables.contains(name)) {
            run(db, sql);
        }
    };
    const auto index = [&](const std::string& name, const std::string& on) {
        if (!omittedIndexes.contains(name)) {
            run(db, "CREATE INDEX " + name + " ON " + on + ";");
        }
    };
    try {
        // Test files need no durability: one transaction without syncs keeps the fixture quick.
        run(db, "PRAGMA synchronous = OFF;");
        run(db, "PRAGMA user_version = " + std::to_string(userVersion) + ";");
        run(db, "BEGIN;");
        table("database_metadata", "CREATE TABLE database_metadata (key TEXT PRIMARY KEY, value TEXT NOT NULL);");
        table("series", "CREATE TABLE series (id TEXT PRIMARY KEY, name TEXT NOT NULL, provider TEXT NOT NULL);");
        table("sets", "CREATE TABLE sets (id TEXT PRIMARY KEY, name TEXT NOT NULL, series_id TEXT, provider TEXT NOT "
                      "NULL);");
        table("cards", "CREATE TABLE cards (id TEXT PRIMARY KEY, provider_card_id TEXT NOT NULL, set_id TEXT NOT "
                       "NULL, name TEXT NOT NULL, collector_number TEXT, primary_provider TEXT NOT NULL);");
        table("card_images", "CREATE TABLE card_images (id TEXT PRIMARY KEY, card_id TEXT NOT NULL, kind TEXT NOT "
                             "NULL, provider TEXT NOT NULL, remote_url TEXT, local_relative_path TEXT);");
        table("cards_fts", "CREATE VIRTUAL TABLE cards_fts USING fts5(card_id UNINDEXED, name);");
        // An index on a table that was not created would raise an error, so omitting a table drops
        // its indexes as well. A single index can still be left out through omittedIndexes while
        // its table stays.
        if (!omittedTables.contains("cards")) {
            index("idx_cards_set_id", "cards(set_id)");
            index("idx_cards_provider_card_id", "cards(provider_card_id)");
            index("idx_cards_collector_number", "cards(collector_number)");
            index("idx_cards_name", "cards(name)");
        }
        if (!omittedTables.contains("sets")) {
            index("idx_sets_series", "sets(series_id)");
            index("idx_sets_provider", "sets(provider)");
        }
        if (!omittedTables.contains("series")) {
            index("idx_series_provider", "series(provider)");
        }
        if (!omittedTables.contains("card_images")) {
            index("idx_card_images_card", "card_images(card_id)");
        }
        if (!omittedTables.contains("database_metadata")) {
            for (const auto& [key, value] : metadata) {
                run(db,
                    "INSERT INTO database_metadata (key, value) VALUES (" + quoted(key) + ", " + quoted(value) + ");");
            }
        }
        // Leaving out cards also leaves series, sets and cards_fts without rows.
        if (!omittedTables.contains("cards")) {
            run(db, "INSERT INTO series VALUES ('sv', 'Scarlet & Violet', 'tcgdex');");
            run(db, "INSERT INTO sets VALUES ('sv1', 'Base', 'sv', 'tcgdex');");
            for (int number = 1; number <= cards; ++number) {
                const auto id = quoted("sv1-" + std::to_string(number));
                // Only the last card becomes the orphan: with three cards, sv1-3 points to
                // missing-set while sv1-1 and sv1-2 stay in sv1. The insert succeeds because the
                // tables declare no foreign keys.
                const auto setID = orphanCard && number == cards ? "'missing-set'" : "'sv1'";
                run(db, "INSERT INTO cards VALUES (" + id + ", " + id + ", " + setID + ", 'Card " +
                            std::to_string(number) + "', '" + std::to_string(number) + "', 'tcgdex');");
            }
            // A negative value means one row per card, while 0 leaves the index empty. With three
            // cards, 2 leaves sv1-3 out of the index and 4 adds a row for sv1-4, which has no
            // card.
            const int ftsRows = fullTextRows < 0 ? cards : fullTextRows;
            if (!omittedTables.contains("cards_fts")) {
                for (int number = 1; number <= ftsRows; ++number) {
                    run(db, "INSERT INTO cards_fts (card_id, name) VALUES ('sv1-" + std::to_string(number) +
                                "', 'Card " + std::to_string(number) + "');");
                }
            }
        }
        // Runs inside the same transaction, after the rows are in, so triggers added here do not
        // fire for the fixture's own inserts.
        if (!extraSQL.empty()) {
            run(db, extraSQL);
        }
        run(db, "COMMIT;");
    } catch (...) {
        // Nothing else owns the handle, so it is closed here before the exception leaves. Closing
        // rolls back the open transaction, so a failed write leaves none of the tables behind.
        sqlite3_close(db);
        throw;
    }
    sqlite3_close(db);
    return path;
}

} // namespace tessavane::testing
