/*
 * Carries the user's own data from the live database into a received catalog file, which is open
 * as main while the live file is attached read-only as live. One method drives the transplant: it
 * adds the user's rows of the catalog tables, replaces the personal and device tables whole,
 * merges prices by age, then recomputes pricing state and copies selected metadata. The helpers
 * and merge methods read the live schema, so they work only while it is attached. The remaining
 * methods classify or count tables, open a read transaction and report broken foreign keys.
 */
#include "data/database/sql_identifier.h"
#include "data/database/statement_values.h"
#include "data/stores/catalog/cards_search_index_sql.h"
#include "data/stores/catalog_distribution/catalog_package_store.h"
#include "data/stores/catalog_snapshot/catalog_schema_shape.h"
#include "data/stores/catalog_snapshot/catalog_snapshot_store.h"
#include "data/stores/catalog_snapshot/catalog_user_owned_rows.h"
#include "data/stores/collection/usable_price_sql.h"
#include "data/stores/owned_variants/owned_variant_store.h"
#include "data/stores/pricing/pricing_store.h"
#include "foundation/errors/app_error.h"
#include "foundation/files/file_uri.h"
#include "models/catalog_transfer/catalog_foreign_key_violation.h"
#include "models/catalog_transfer/catalog_snapshot_tables.h"
#include "models/pricing/catalog_price_build_record.h"
#include "models/pricing/catalog_pricing_coverage.h"

#include <algorithm>
#include <array>

namespace tessavane::embedded {
std::optional<std::string_view> dataResource(std::string_view name);
} // namespace tessavane::embedded

namespace tessavane {
namespace {

// A parenthesised subquery ready to stand after IN. It names the live schema, so a statement using
// it fails once that file is detached.
constexpr const char* catalogSnapshotStoreTransplantUserCardIDs =
    "(SELECT id FROM live.cards WHERE primary_provider = 'user')";

// The live table's columns that the receiving table also has, in the live order, each quoted and prefixed; a
// copy names its columns on both sides, so a sender that orders its columns differently gets each value in place.
std::string sharedColumnList(SQLiteDatabase& database, std::string_view table, std::string_view prefix = {})
{
    const SQLiteBinder bindTable = [&](SQLiteStatement& statement) { bindAll(statement, std::string(table)); };
    const auto columnsOf = [&](const char* sql) {
        return database.query(sql, bindTable, [](SQLiteStatement& row) { return row.text(0).value_or(""); });
    };
    // With live columns id, name, note and receiving columns name, id, extra, the result lists id
    // and name: note is dropped, and extra takes its default in the copied rows.
    const auto live = columnsOf("SELECT name FROM pragma_table_info(?1, 'live') ORDER BY cid;");
    if (live.empty()) {
        // A table the live file lacks fails the copy with SQLite's own error, as reading it would.
        database.execute("SELECT 1 FROM live." + SQLIdentifier::quoted(table) + " LIMIT 0;");
    }
    // If the receiving file lacks the table this list is empty, nothing is shared, and the caller
    // gets an empty string.
    const auto receiving = columnsOf("SELECT name FROM pragma_table_info(?1, 'main');");
    std::string list;
    for (const auto& column : live) {
        if (std::find(receiving.begin(), receiving.end(), column) == receiving.end()) {
            continue;
        }
        // Column names come out of the files and end up in SQL text. An unsafe one stops the copy
        // instead of being skipped, since skipping would lose its values silently.
        if (!SQLIdentifier::isSafeIdentifier(column)) {
            throw AppError::database("catalog-snapshot-unsafe-column-" + std::string(table));
        }
        // The prefix brings its own dot, as in "live_ps.", and stays outside the quotes.
        list += (list.empty() ? "" : ", ") + std::string(prefix) + SQLIdentifier::quoted(column);
    }
    return list;
}

// Copies the live table's rows into the same table of the snapshot, column by column name.
void insertLiveRows(SQLiteDatabase& database, std::string_view verb, std::string_view table,
                    std::string_view whereSQL = {})
{
    // An empty list means there is nothing to copy, and a statement with empty parentheses would
    // not parse.
    const auto columns = sharedColumnList(database, table);
    if (columns.empty()) {
        return;
    }
    // One list serves both sides, which keeps names and values paired. The verb decides what a key
    // collision does: INSERT fails, INSERT OR IGNORE keeps the row already there. The condition is
    // spliced in as it stands, so it has to be SQL built by the program.
    database.execute(std::string(verb) + " INTO main." + SQLIdentifier::quoted(table) + " (" + columns + ") SELECT " +
                     columns + " FROM live." + SQLIdentifier::quoted(table) +
                     (whereSQL.empty() ? "" : " WHERE " + std::string(whereSQL)) + ";");
}

// The table's indexes of our own schema, each with this build's statement for it; any other index (a constraint's
// has no statement) is left standing, so no text read from the file ever runs.
std::vector<std::pair<std::string, std::string>> rebuildableIndexes(SQLiteDatabase& database, std::string_view table)
{
    const auto stored = database.query(
        "SELECT name, sql FROM main.sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL;",
        [&](SQLiteStatement& statement) { bindAll(statement, std::string(table)); },
        [](SQLiteStatement& row) { return std::pair(row.text(0).value_or(""), row.text(1).value_or("")); });
    std::vector<std::pair<std::string, std::string>> indexes;
    for (const auto& [name, sql] : stored) {
        // The name is checked as well as the definition because it goes into a DROP INDEX
        // statement later.
        if (auto definition = CatalogSchemaShape::ownIndexDefinition(name, sql);
            definition && SQLIdentifier::isSafeIdentifier(name)) {
            indexes.emplace_back(name, std::move(*definition));
        }
    }
    return indexes;
}

// Copies the live table's rows in, each index built once over all of them afterwards: cheaper for many rows than
// keeping every index up to date row by row.
void insertLiveRowsBeforeIndexes(SQLiteDatabase& database, std::string_view table)
{
    // Collected before the first drop, because dropping an index also removes its entry from
    // sqlite_master.
    const auto indexes = rebuildableIndexes(database, table);
    for (const auto& index : indexes) {
        database.execute("DROP INDEX main." + SQLIdentifier::quoted(index.first) + ";");
    }
    // With the indexes gone, a unique index in the list no longer guards each insert. Duplicates
    // that it forbids make its rebuild below fail instead.
    insertLiveRows(database, "INSERT", table);
    for (const auto& index : indexes) {
        database.run(index.second);
    }
}

// Names the target and the source columns of the same copy, so the order here only has to agree
// with itself, but both search indexes need every column listed.
constexpr const char* searchIndexColumns =
    "card_id, name, printed_name, collector_number, pokemon_names, set_name, series_name, rarity, artist, card_type, "
    "stage, suffix, pokedex_ids, attacks, abilities, rules_text, flavor_text, regulation_mark";

// For clean-up inside a catch block: a second failure must not replace the exception that is about
// to be rethrown.
void runIgnoringError(SQLiteDatabase& database, std::string_view sql)
{
    try {
        database.execute(sql);
    } catch (...) {
    }
}

} // namespace

// Expects m_db to be on the received file and livePath to name the file the user's data comes
// from. On success live is detached and foreign key enforcement is on. On failure both are
// attempted and the first exception goes on to the caller, with the received file possibly filled
// only in part.
void CatalogSnapshotStore::transplantPersonalTables(const std::filesystem::path& livePath, MissingSourceTable missing)
{
    // Held until the end, because the connection is closed, reopened and pointed at two files on
    // the way.
    const auto lock = m_db.exclusiveAccess();
    // The received file is outside data: reopened untrusted, and no triggers or views that could run our writes
    // through code the sender chose, whatever the letter case of their type ("Trigger" builds a trigger too).
    m_db.close();
    m_db.openUntrusted();
    if (!CatalogPackageStore(m_db).otherSchemaObjectNames().empty()) {
        throw AppError::database("catalog-snapshot-schema-not-allowed");
    }
    // Runs before any column list or table list is read, so whatever the script adds to the
    // received file takes part in the copies.
    const auto additive = embedded::dataResource("sql/additive.sql");
    if (!additive) {
        throw AppError::database("missing-sql-resource-sql/additive.sql");
    }
    m_db.execute(*additive);
    // Read-only and bound: the transplant never writes the live file, and its path never becomes SQL text.
    m_db.run("ATTACH DATABASE ? AS live;",
             [&](SQLiteStatement& statement) { bindAll(statement, fileURI(livePath) + "?mode=ro"); });
    // Begins after the ATTACH, so the handler's DETACH is reached only when there is something to
    // detach.
    try {
        m_db.execute("PRAGMA foreign_keys = OFF;");
        transplantUserOwnedCatalogArtifacts();
        // The names are those of tables in the received file; a personal table found only in the
        // live file is not carried over. The two fixed groups are added because personalTableNames
        // leaves them out.
        std::vector<std::string> replacedTables = personalTableNames();
        for (const auto* group :
             {&CatalogSnapshotTables::deviceJobTables(), &CatalogSnapshotTables::competitiveCacheTables()}) {
            replacedTables.insert(replacedTables.end(), group->begin(), group->end());
        }
        for (const auto& table : replacedTables) {
            // With keepOwnRows, a table the live file lacks gives a count of 0 and is skipped, so
            // the received rows stay. Without that choice the missing table goes on to the copy
            // and fails there.
            if (!SQLIdentifier::isSafeIdentifier(table) ||
                (missing == MissingSourceTable::keepOwnRows &&
                 m_db.scalarInt("SELECT COUNT(*) FROM live.sqlite_master WHERE type = 'table' AND name = ?;",
                                [&](SQLiteStatement& statement) { bindAll(statement, table); }) == 0)) {
                continue;
            }
            // Emptying first makes the result exactly the live rows, and lets the plain INSERT run
            // without meeting old keys. A live table with no rows therefore leaves an empty table.
            m_db.execute("DELETE FROM main." + SQLIdentifier::quoted(table) + ";");
            insertLiveRowsBeforeIndexes(m_db, table);
        }
        mergeLiveCatalogPricingCache();
        // The sender's kept newest observations describe its own prices, not the merged ones.
        PricingStore(m_db).rebuildNewestObservations();
        reprojectEnrichedVariants();
        // Follows the price merge, so the coverage it saves is counted on the merged prices.
        resetDevicePricingJobsAfterCatalogImport();
        mergeLiveMetadata();
        // Switching enforcement on does not check rows already stored; foreignKeyViolations is
        // what finds those.
        m_db.execute("PRAGMA foreign_keys = ON;");
        m_db.execute("DETACH DATABASE live;");
    } catch (...) {
        // Two separate calls, so that a failure of the first does not keep the second from
        // running.
        runIgnoringError(m_db, "PRAGMA foreign_keys = ON;");
        runIgnoringError(m_db, "DETACH DATABASE live;");
        throw;
    }
}

// An unsafe table name is passed over without an error. Where a key collides the received row
// stays, which also lets a table be copied twice under different conditions.
void CatalogSnapshotStore::copyLiveRows(std::string_view table, std::string_view whereSQL)
{
    if (!SQLIdentifier::isSafeIdentifier(table)) {
        return;
    }
    insertLiveRows(m_db, "INSERT OR IGNORE", table, whereSQL);
}

void CatalogSnapshotStore::transplantUserOwnedCatalogArtifacts()
{
    const auto lock = m_db.exclusiveAccess();
    // The prefix makes the subqueries read the live file. Without it, SQLite would resolve an
    // unqualified cards to main, where the user's cards may not have arrived yet.
    for (const auto& copy : CatalogUserOwnedRows::tables("live.")) {
        copyLiveRows(copy.table, copy.whereSQL);
    }
    try {
        // The inner IS NOT NULL matters: NOT IN against a list that holds a NULL is never true, so
        // a single null card_id in the index would keep every card out.
        m_db.execute(std::string("INSERT OR IGNORE INTO main.cards_fts (") + searchIndexColumns + ") SELECT " +
                     searchIndexColumns + " FROM live.cards_fts WHERE card_id IN " +
                     catalogSnapshotStoreTransplantUserCardIDs +
                     // FTS5 has no key to ignore a duplicate on: a card the snapshot already indexes keeps its row.
                     " AND card_id NOT IN (SELECT card_id FROM main.cards_fts WHERE card_id IS NOT NULL);");
    } catch (...) {
        // The sender's index may be unreadable; the user cards' rows are rebuilt from their card rows instead.
        const auto cards = m_db.query(
            "SELECT id FROM main.cards WHERE primary_provider = ?;",
            [](SQLiteStatement& statement) { bindAll(statement, "user"); },
            [](SQLiteStatement& row) { return row.text(0).value_or(""); });
        for (const auto& card : cards) {
            // A null ID was read as empty text, and no index row could be tied to it.
            if (card.empty()) {
                continue;
            }
            const SQLiteBinder bindCard = [&](SQLiteStatement& statement) { bindAll(statement, card); };
            // Deleting first keeps a card from being indexed twice, as the full-text table has no
            // unique key. Errors in this fallback are not caught here and end the transplant.
            m_db.run("DELETE FROM main.cards_fts WHERE card_id = ?;", bindCard);
            m_db.run(CardsSearchIndexSQL::insertCard(), bindCard);
        }
    }
}

// A live row crosses only when the received file has nothing at least as new for the same key.
// Prices have to be merged before the status rows, because both status statements ask
// main.price_snapshots whether a usable price exists.
void CatalogSnapshotStore::mergeLiveCatalogPricingCache()
{
    const auto lock = m_db.exclusiveAccess();
    // These unprefixed lists name the target columns. The prefixed lists in the SELECTs come from
    // the same function in the same order, so the positions match.
    const auto priceColumns = sharedColumnList(m_db, "price_snapshots");
    const auto productColumns = sharedColumnList(m_db, "marketplace_products");
    // A received usable price from 09:00 lets a live one from 10:00 in beside it; at equal times
    // the live row stays out. IS lets two null card IDs match, and COALESCE treats a null variant
    // and an empty one as the same. A received price that is not usable blocks nothing.
    m_db.execute("INSERT OR IGNORE INTO main.price_snapshots (" + priceColumns + ") SELECT " +
                 sharedColumnList(m_db, "price_snapshots", "live_ps.") + " FROM live.price_snapshots live_ps WHERE " +
                 SQL::usablePriceSQL("live_ps") +
                 " AND NOT EXISTS (SELECT 1 FROM main.price_snapshots incoming "
                 "WHERE incoming.card_id IS live_ps.card_id "
                 "AND COALESCE(incoming.card_variant_id, '') = COALESCE(live_ps.card_variant_id, '') "
                 "AND incoming.marketplace_id = live_ps.marketplace_id "
                 "AND incoming.retrieved_at >= live_ps.retrieved_at AND " +
                 SQL::usablePriceSQL("incoming") + ");");
    // A product's age is its verification time, else its synchronisation time, else empty text. A
    // live row with neither time loses to any received row of the same key, since empty text sorts
    // first. OR IGNORE still keeps the received row if a newer live one collides with a unique
    // key.
    m_db.execute(
        "INSERT OR IGNORE INTO main.marketplace_products (" + productColumns + ") SELECT " +
        sharedColumnList(m_db, "marketplace_products", "live_mp.") +
        " FROM live.marketplace_products live_mp WHERE NOT EXISTS (SELECT 1 FROM main.marketplace_products incoming "
        "WHERE incoming.card_id IS live_mp.card_id "
        "AND COALESCE(incoming.card_variant_id, '') = COALESCE(live_mp.card_variant_id, '') "
        "AND incoming.marketplace_id = live_mp.marketplace_id "
        "AND COALESCE(incoming.last_verified_at, incoming.last_synchronized_at, '') >= "
        "COALESCE(live_mp.last_verified_at, live_mp.last_synchronized_at, ''));");
    // Here a newer live rate overwrites the received row: 1.08 from 09:00 becomes 1.10 from 10:00
    // and takes the live ID too. The WHERE after the SELECT also has a syntactic use, as SQLite
    // needs one there to read ON CONFLICT as an upsert and not as a join condition.
    m_db.execute(
        "INSERT INTO main.currency_rates (id, source_currency, destination_currency, rate, rate_timestamp, provider) "
        "SELECT live_fx.id, live_fx.source_currency, live_fx.destination_currency, live_fx.rate, "
        "live_fx.rate_timestamp, live_fx.provider FROM live.currency_rates live_fx "
        "WHERE NOT EXISTS (SELECT 1 FROM main.currency_rates incoming "
        "WHERE incoming.source_currency = live_fx.source_currency "
        "AND incoming.destination_currency = live_fx.destination_currency "
        "AND incoming.provider = live_fx.provider AND incoming.rate_timestamp >= live_fx.rate_timestamp) "
        "ON CONFLICT(source_currency, destination_currency, provider) DO UPDATE SET id = excluded.id, "
        "rate = excluded.rate, rate_timestamp = excluded.rate_timestamp "
        "WHERE excluded.rate_timestamp > currency_rates.rate_timestamp;");
    // A status row has no place beside a usable price, including one that just came from the live
    // file. A price with a null variant matches the status whose variant is empty text.
    m_db.execute("DELETE FROM main.pricing_variant_status WHERE EXISTS (SELECT 1 FROM main.price_snapshots ps "
                 "WHERE ps.card_id = pricing_variant_status.card_id "
                 "AND COALESCE(ps.card_variant_id, '') = pricing_variant_status.card_variant_id AND " +
                 SQL::usablePricePredicate() + ");");
    // Live statuses cross only for variants still without a usable price. On a collision the later
    // attempt wins, with the update time standing in for a missing attempt time; equal times keep
    // the received row.
    m_db.execute(
        "INSERT INTO main.pricing_variant_status (card_id, card_variant_id, classification, attempt_count, "
        "last_attempted_at, next_eligible_at, failure_category, retry_eligible, last_error, updated_at) "
        "SELECT live_status.card_id, live_status.card_variant_id, live_status.classification, "
        "live_status.attempt_count, live_status.last_attempted_at, live_status.next_eligible_at, "
        "live_status.failure_category, live_status.retry_eligible, live_status.last_error, live_status.updated_at "
        "FROM live.pricing_variant_status live_status "
        "WHERE NOT EXISTS (SELECT 1 FROM main.price_snapshots ps WHERE ps.card_id = live_status.card_id "
        "AND COALESCE(ps.card_variant_id, '') = live_status.card_variant_id AND " +
        SQL::usablePricePredicate() +
        ") "
        "ON CONFLICT(card_id, card_variant_id) DO UPDATE SET classification = excluded.classification, "
        "attempt_count = excluded.attempt_count, last_attempted_at = excluded.last_attempted_at, "
        "next_eligible_at = excluded.next_eligible_at, failure_category = excluded.failure_category, "
        "retry_eligible = excluded.retry_eligible, last_error = excluded.last_error, "
        "updated_at = excluded.updated_at "
        "WHERE COALESCE(excluded.last_attempted_at, excluded.updated_at, '') > "
        "COALESCE(pricing_variant_status.last_attempted_at, pricing_variant_status.updated_at, '');");
}

// Builds a new job record from the coverage of the merged file. With 100 eligible, 90 priced, 10
// unavailable and 0 missing it is completed with a completed count of 100; with 3 missing it is
// idle with 3 remaining. No eligible cards gives idle, although nothing is missing.
void CatalogSnapshotStore::resetDevicePricingJobsAfterCatalogImport()
{
    const auto lock = m_db.exclusiveAccess();
    const auto coverage = PricingStore(m_db).catalogPricingCoverage();
    auto record = CatalogPriceBuildRecord::idle();
    record.status = coverage.eligibleCount > 0 && coverage.missingCount == 0 ? CatalogPriceBuildStatus::completed
                                                                             : CatalogPriceBuildStatus::idle;
    record.totalEligible = coverage.eligibleCount;
    record.completedCount = coverage.pricedCount + coverage.unavailableCount;
    record.remainingCount = coverage.missingCount;
    record.failedCount = coverage.failedCount;
    record.unavailableCount = coverage.unavailableCount;
    record.pricedCount = coverage.pricedCount;
    record.missingCount = coverage.missingCount;
    record.lastPriceUpdateAt = coverage.lastPriceUpdateAt;
    PricingStore(m_db).saveCatalogPriceBuildRecord(record);
    // Completions noted under the earlier record would otherwise stand beside the new counts.
    m_db.execute("DELETE FROM main.pricing_build_completions;");
}

void CatalogSnapshotStore::mergeLiveMetadata()
{
    const auto lock = m_db.exclusiveAccess();
    // The value stays optional, so a NULL in the live file is written back as NULL and not as
    // empty text.
    const auto rows = m_db.query("SELECT key, value FROM live.database_metadata;", {},
                                 [](SQLiteStatement& row) { return std::pair(row.text(0).value_or(""), row.text(1)); });
    const auto& preserved = CatalogSnapshotTables::metadataKeysToPreserveOnImport();
    // Only the listed keys cross, and for those the live value wins. A listed key absent from the
    // live file leaves the received value as it is.
    for (const auto& [key, value] : rows) {
        if (!preserved.contains(key)) {
            continue;
        }
        m_db.run("INSERT OR REPLACE INTO main.database_metadata (key, value) VALUES (?, ?);",
                 [&](SQLiteStatement& statement) { bindAll(statement, key, value); });
    }
}

// Lists the tables whose names can go into SQL, without SQLite's internal ones and without the
// storage tables behind each full-text index.
std::vector<std::string> CatalogSnapshotStore::userTableNames()
{
    const auto names =
        m_db.query("SELECT name FROM main.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                   "ORDER BY name;",
                   {}, [](SQLiteStatement& row) { return row.text(0).value_or(""); });
    std::vector<std::string> ftsTables;
    for (const auto& name : names) {
        if (name.size() > 4 && name.ends_with("_fts")) {
            ftsTables.push_back(name);
        }
    }
    // With cards_fts present, cards_fts_data counts as its shadow table, while cards_fts itself
    // stays in the list. Shadow tables belong to the FTS module and must not be emptied or filled
    // directly.
    const auto isShadowTable = [&](const std::string& name) {
        for (const auto& fts : ftsTables) {
            if (name.size() > fts.size() + 1 && name.starts_with(fts + "_")) {
                return true;
            }
        }
        return false;
    };
    std::vector<std::string> result;
    for (const auto& name : names) {
        if (SQLIdentifier::isSafeIdentifier(name) && !isShadowTable(name)) {
            result.push_back(name);
        }
    }
    return result;
}

// Unlike userTableNames, this keeps shadow tables and names that fail the identifier check, so a
// name from here needs checking before it goes into SQL text.
std::vector<std::string> CatalogSnapshotStore::allTableNames()
{
    return m_db.query("SELECT name FROM main.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                      "ORDER BY name;",
                      {}, [](SQLiteStatement& row) { return row.text(0).value_or(""); });
}

// Counts every stored row, whether or not its price is usable.
std::int64_t CatalogSnapshotStore::priceSnapshotCount()
{
    return m_db
        .queryOne("SELECT COUNT(*) FROM price_snapshots;", {},
                  [](SQLiteStatement& row) { return row.optionalInt64(0).value_or(0); })
        .value_or(0);
}

// On success the transaction is left open, and the caller has to end it.
void CatalogSnapshotStore::beginReadSnapshot()
{
    const auto lock = m_db.exclusiveAccess();
    m_db.execute("BEGIN;");
    try {
        // A plain BEGIN is deferred and fixes nothing by itself; the first read is what pins the
        // state that later reads will see.
        static_cast<void>(m_db.scalarInt("SELECT COUNT(*) FROM sqlite_master;"));
    } catch (...) {
        // Without the rollback the connection would stay inside the transaction, and the next
        // BEGIN would fail.
        runIgnoringError(m_db, "ROLLBACK;");
        throw;
    }
}

// Personal is what remains after every known group is taken out. A new table is therefore carried
// over from the live file by default, unless it is added to one of these sets.
std::vector<std::string> CatalogSnapshotStore::personalTableNames()
{
    std::vector<std::string> result;
    for (auto& name : userTableNames()) {
        const bool bookkeeping = name == "schema_migrations" || name == "database_metadata";
        if (bookkeeping || CatalogSnapshotTables::publicCatalogTables().contains(name) ||
            CatalogSnapshotTables::deviceJobTables().contains(name) ||
            CatalogSnapshotTables::competitiveCacheTables().contains(name) ||
            CatalogSnapshotTables::derivedTables().contains(name)) {
            continue;
        }
        result.push_back(std::move(name));
    }
    return result;
}

// The check covers all stored rows whether enforcement is on or off, and an empty result means no
// violations. SQLite reports a null row ID for WITHOUT ROWID tables, which becomes 0 here.
std::vector<CatalogForeignKeyViolation> CatalogSnapshotStore::foreignKeyViolations()
{
    return m_db.query("PRAGMA foreign_key_check;", {}, [](SQLiteStatement& row) {
        return CatalogForeignKeyViolation{row.text(0).value_or(""), row.optionalInt64(1).value_or(0),
                                          row.text(2).value_or(""), row.optionalInt64(3).value_or(0)};
    });
}

void CatalogSnapshotStore::reprojectEnrichedVariants()
{
    OwnedVariantStore(m_db).reprojectEnrichedVariants();
}

} // namespace tessavane
