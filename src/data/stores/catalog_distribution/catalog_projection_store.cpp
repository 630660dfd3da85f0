/*
 * Copies a catalog database into the main one by attaching the file under the schema name `vellor`
 * and running INSERT ... SELECT statements across the two. Work enters as a full projection or as
 * a later pass that fills in card facts; both go through withAttachedCatalog, which owns the lock,
 * the attachment and the single transaction. Rows are written in the order their references need:
 * series and sets, lookup rows, then cards and what hangs on them. Stored series, sets and cards
 * of the provider "user" are not overwritten. Release metadata is written last, so a failure
 * leaves the former catalog and its recorded release.
 */
#include "data/stores/catalog_distribution/catalog_projection_store.h"

#include "data/catalog_distribution/installed_catalog_identity_reader.h"
#include "data/database/sql_identifier.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/catalog_distribution/catalog_package_store.h"
#include "data/stores/catalog_snapshot/catalog_schema_shape.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/evolution/evolution_store.h"
#include "data/stores/settings/settings_store.h"
#include "foundation/errors/app_error.h"
#include "foundation/files/file_uri.h"
#include "foundation/time/iso8601.h"
#include "models/catalog_distribution/catalog_distribution_error.h"
#include "models/catalog_distribution/installed_catalog_identity.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace tessavane {
namespace {

// This list and the four like it below name both the insert target and the select, so the order
// within a list is free, but each name must exist in both databases or the statement fails. Lookup
// tables go through sharedColumns instead, which tolerates differences.
const std::vector<std::string> seriesColumns{"id",
                                             "provider",
                                             "provider_series_id",
                                             "name",
                                             "abbreviation",
                                             "logo_image_id",
                                             "logo_remote_url",
                                             "release_era",
                                             "start_date",
                                             "end_date",
                                             "language",
                                             "region",
                                             "metadata_json",
                                             "last_synchronized_at"};

const std::vector<std::string> setsColumns{"id",
                                           "provider",
                                           "provider_set_id",
                                           "series_id",
                                           "name",
                                           "printed_name",
                                           "abbreviation",
                                           "set_code",
                                           "symbol_image_id",
                                           "logo_image_id",
                                           "logo_remote_url",
                                           "symbol_remote_url",
                                           "release_date",
                                           "official_card_count",
                                           "total_known_card_count",
                                           "secret_card_count",
                                           "language",
                                           "region",
                                           "expansion_type",
                                           "regulation_era",
                                           "standard_legal",
                                           "expanded_legal",
                                           "unlimited_legal",
                                           "metadata_json",
                                           "last_synchronized_at",
                                           "reverse_card_count",
                                           "holo_card_count",
                                           "normal_card_count",
                                           "first_edition_card_count",
                                           "tcg_online_code"};

// A column added here is also overwritten on conflict, unless upsertCards skips it or
// keptWhenMissing names it.
const std::vector<std::string> cardsColumns{"id",
                                            "primary_provider",
                                            "provider_card_id",
                                            "set_id",
                                            "subset_id",
                                            "name",
                                            "printed_name",
                                            "collector_number",
                                            "printed_number",
                                            "set_total",
                                            "supertype",
                                            "primary_subtype",
                                            "hp",
                                            "stage",
                                            "rarity_id",
                                            "illustrator_id",
                                            "regulation_mark_id",
                                            "flavor_text",
                                            "rules_text",
                                            "evolves_from",
                                            "retreat_cost",
                                            "release_date",
                                            "primary_image_id",
                                            "provider_raw_json",
                                            "is_hydrated",
                                            "created_at",
                                            "updated_at",
                                            "last_synchronized_at",
                                            "suffix",
                                            "energy_type",
                                            "trainer_type",
                                            "standard_legal",
                                            "expanded_legal",
                                            "level",
                                            "language"};

// A catalog without a value for these leaves the main card's value in place.
const std::vector<std::string> keptWhenMissing{"supertype",    "primary_subtype", "hp",          "stage",
                                               "evolves_from", "retreat_cost",    "energy_type", "trainer_type",
                                               "flavor_text",  "rules_text",      "suffix",      "level"};

const std::vector<std::string> imageColumns{"id",
                                            "card_id",
                                            "set_id",
                                            "kind",
                                            "provider",
                                            "remote_url",
                                            "local_relative_path",
                                            "checksum_sha256",
                                            "width",
                                            "height",
                                            "mime_type",
                                            "perceptual_hash",
                                            "created_at",
                                            "updated_at"};

const std::vector<std::string> variantColumns{"id",           "card_id",    "provider",  "provider_variant_key",
                                              "display_name", "is_default", "created_at"};

// {"id", "name"} gives "id, name"; an empty list gives an empty text.
std::string joined(const std::vector<std::string>& columns)
{
    std::string text;
    for (const auto& column : columns) {
        if (!text.empty()) {
            text += ", ";
        }
        text += column;
    }
    return text;
}

// Builds the upsert for a table with an `id` key and a `provider` column. The key is left out of
// the assignments, since it is what matched. `WHERE 1` is there for the parser: after a bare
// SELECT ... FROM, SQLite would take the ON of ON CONFLICT for a join condition. The last WHERE
// leaves a stored row of the provider "user" as it is when the catalog has the same id.
std::string upsertAttached(const std::string& table, const std::vector<std::string>& columns)
{
    std::string assignments;
    for (const auto& column : columns) {
        if (column == "id") {
            continue;
        }
        if (!assignments.empty()) {
            assignments += ", ";
        }
        assignments += column + " = excluded." + column;
    }
    const auto list = joined(columns);
    return "INSERT INTO " + table + " (" + list + ")\nSELECT " + list + " FROM vellor." + table +
           "\nWHERE 1\nON CONFLICT(id) DO UPDATE SET " + assignments + "\nWHERE " + table + ".provider != 'user';";
}

// "(a, b) IS NOT (x, y)": an update that would write what is already stored is skipped, so a release that changes
// few cards rewrites few rows and their many indexes.
std::string changedCondition(const std::vector<std::pair<std::string, std::string>>& assignments,
                             const std::string& table)
{
    // For name and hp of cards the result reads "(cards.name, cards.hp) IS NOT (excluded.name,
    // COALESCE(excluded.hp, cards.hp))". IS NOT treats two NULLs as equal and NULL against a value
    // as different; with != such a comparison would yield NULL and the update would be lost.
    std::string stored;
    std::string incoming;
    for (const auto& [column, value] : assignments) {
        stored += (stored.empty() ? "" : ", ") + table + "." + column;
        incoming += (incoming.empty() ? "" : ", ") + value;
    }
    return "(" + stored + ") IS NOT (" + incoming + ")";
}

// Takes the same pairs as changedCondition, so the values compared are exactly the values written.
// The columns stay unqualified because SET accepts only bare names.
std::string assignmentList(const std::vector<std::pair<std::string, std::string>>& assignments)
{
    std::string text;
    for (const auto& [column, value] : assignments) {
        text += (text.empty() ? "" : ", ") + column + " = " + value;
    }
    return text;
}

// Of the columns passed over in the loop, `id` is the conflict key and `created_at` keeps the
// stored card's value; the other two get their own rules after it.
std::string upsertCards()
{
    std::vector<std::pair<std::string, std::string>> assignments;
    for (const auto& column : cardsColumns) {
        if (column == "id" || column == "created_at" || column == "is_hydrated" || column == "provider_raw_json") {
            continue;
        }
        // With a stored hp of 120, an incoming NULL leaves 120 and an incoming 130 replaces it. A
        // column outside the kept list takes the incoming value even when that is NULL.
        const bool kept = std::find(keptWhenMissing.begin(), keptWhenMissing.end(), column) != keptWhenMissing.end();
        assignments.emplace_back(column, kept ? "COALESCE(excluded." + column + ", cards." + column + ")"
                                              : "excluded." + column);
    }
    assignments.emplace_back("provider_raw_json", "COALESCE(excluded.provider_raw_json, cards.provider_raw_json)");
    // A card already hydrated stays so when the catalog offers only an unhydrated row: stored 1
    // with incoming 0 gives 1, stored 0 with incoming 1 gives 1.
    assignments.emplace_back("is_hydrated", "CASE WHEN cards.is_hydrated = 1 AND excluded.is_hydrated = 0 "
                                            "THEN cards.is_hydrated ELSE excluded.is_hydrated END");
    const auto list = joined(cardsColumns);
    // The provider is tested on both sides: the first WHERE keeps the catalog's own "user" cards
    // out, the second protects stored ones from a catalog card with the same id. The first also
    // separates the SELECT from ON CONFLICT for the parser.
    return "INSERT INTO cards (" + list + ")\nSELECT " + list +
           " FROM vellor.cards\nWHERE primary_provider != 'user'\nON CONFLICT(id) DO UPDATE SET " +
           assignmentList(assignments) + "\nWHERE cards.primary_provider != 'user' AND " +
           changedCondition(assignments, "cards") + ";";
}

// An existing picture keeps its card, set, checksum, perceptual hash and creation time, since
// these are not among the assignments. The local path is the one value where the stored side comes
// first in COALESCE, the reverse of the card columns.
std::string insertImages()
{
    const std::vector<std::pair<std::string, std::string>> assignments{
        {"remote_url", "excluded.remote_url"},
        {"provider", "excluded.provider"},
        {"kind", "excluded.kind"},
        {"width", "excluded.width"},
        {"height", "excluded.height"},
        {"mime_type", "excluded.mime_type"},
        {"updated_at", "excluded.updated_at"},
        // A picture stored locally keeps its path.
        {"local_relative_path", "COALESCE(card_images.local_relative_path, excluded.local_relative_path)"},
    };
    const auto list = joined(imageColumns);
    // The COALESCE around card_id lets pictures without a card through: NULL NOT LIKE is NULL,
    // which a WHERE clause rejects.
    return "INSERT INTO card_images (" + list + ")\nSELECT " + list +
           " FROM vellor.card_images\nWHERE COALESCE(card_id, '') NOT LIKE 'card.user.%'\nORDER BY id\n"
           "ON CONFLICT(id) DO UPDATE SET " +
           assignmentList(assignments) + "\nWHERE " + changedCondition(assignments, "card_images") + ";";
}

// A variant already stored is left entirely as it is; only new ids are added.
std::string insertVariants()
{
    const auto list = joined(variantColumns);
    return "INSERT INTO card_variants (" + list + ")\nSELECT " + list +
           " FROM vellor.card_variants\nWHERE card_id NOT LIKE 'card.user.%'\nON CONFLICT(id) DO NOTHING;";
}

// Built once: the texts are constant and the statement cache keys on them.
const std::array<std::string, 6>& copyStatements()
{
    // Positions matter: copyCatalogRows runs entries 0 and 1, copies the lookup rows, then runs
    // the rest from 2 on. Each statement comes after those whose rows it refers to, so a new one
    // must be placed with both the references and that split in mind.
    static const std::array<std::string, 6> statements{
        upsertAttached("series", seriesColumns),
        upsertAttached("sets", setsColumns),
        upsertCards(),
        insertImages(),
        insertVariants(),
        "INSERT INTO card_variant_attributes (card_variant_id, variant_id)\n"
        "SELECT card_variant_id, variant_id FROM vellor.card_variant_attributes\n"
        "WHERE 1\nORDER BY card_variant_id, variant_id\nON CONFLICT(card_variant_id, variant_id) DO NOTHING;",
    };
    return statements;
}

// Used while another exception is on its way out; an error thrown here would replace the one that
// explains the failure.
void detachQuietly(SQLiteDatabase& database)
{
    try {
        database.execute("DETACH DATABASE vellor;");
    } catch (...) {
    }
}

} // namespace

// Runs all steps inside the transaction that withAttachedCatalog opens, so an exception at any
// point undoes the copy together with the rebuilt data. The search index and the evolution
// relationships are rebuilt only once the copied rows are in place.
void CatalogProjectionStore::projectVellorCatalog(const std::filesystem::path& catalog, std::string_view release,
                                                  std::string_view sha256)
{
    withAttachedCatalog(catalog, [&] {
        logUnknownTables();
        copyCatalogRows();
        copyPlainPublicTables();
        CatalogStore catalogStore(m_db);
        catalogStore.completeCardNameFolds();
        catalogStore.rebuildCardsSearchIndex();
        // The next launch need not read them again.
        catalogStore.recordCompleteSearchRows();
        m_evolution.rebuildEvolutionRelationships();
        // The release may bring back the card of copies that had lost it.
        CollectionStore(m_db).markStacksWithoutCards();
        // Both checks precede the metadata, so a catalog that fails them is rolled back and never
        // recorded as installed.
        proveProjection();
        checkPublicRowCounts();
        SettingsStore settings(m_db);
        settings.setMetadata("vellor_catalog_release", release);
        settings.setMetadata("vellor_catalog_schema_version", "1");
        settings.setMetadata("vellor_catalog_sha256", sha256);
        // Marks the card facts as complete for this release, which makes
        // completeMissingCatalogFacts return early for it.
        settings.setMetadata(CatalogMetadataKey::factsRelease, release);
        settings.setMetadata(CatalogMetadataKey::installedAt, ISO8601::nowString());
    });
}

// Fills in card facts for a release that was projected without them, and returns whether stored
// data changed. False also covers the cases where nothing is due: no projected release, facts
// already recorded for it, no file, or a file of another release.
bool CatalogProjectionStore::completeMissingCatalogFacts(const std::filesystem::path& catalog)
{
    // Held from the first check to the last write, so the projected release cannot be replaced in
    // between. withAttachedCatalog takes the access again inside, which relies on nested
    // acquisition being allowed.
    const auto access = m_db.exclusiveAccess();
    SettingsStore settings(m_db);
    const auto release = projectedRelease();
    if (!release || release->empty() || settings.metadata(CatalogMetadataKey::factsRelease) == release ||
        !std::filesystem::exists(catalog)) {
        return false;
    }
    const auto identity = InstalledCatalogIdentityReader::readIfPresent(catalog);
    // The file must carry the very release that was projected; facts from another one would be
    // mixed into cards they do not belong to.
    if (!identity || identity->release != release) {
        return false;
    }
    bool changed = false;
    withAttachedCatalog(catalog, [&] {
        copyReferencedLookupRows();
        collectCardsTakingCatalogFacts();
        // The cards themselves are not copied in this pass, so only the fact tables are considered
        // for dropping indexes.
        const auto indexes = dropIndexesOfEmptyTables(cardFactTableNames());
        // The call stands on the left of || on purpose: with the operands swapped, a true
        // m_speciesChanged would skip the copying of the facts.
        changed = copyCardFacts() || m_speciesChanged;
        restoreIndexes(indexes);
        if (changed) {
            CatalogStore catalogStore(m_db);
            catalogStore.rebuildCardsSearchIndex();
            catalogStore.recordCompleteSearchRows();
            m_evolution.rebuildEvolutionRelationships();
        }
        // Recorded even when nothing changed, so the next call stops at its first check and does
        // not attach the file again.
        settings.setMetadata(CatalogMetadataKey::factsRelease, *release);
    });
    return changed;
}

// Runs `work` in one transaction with the catalog attached, and detaches it on success and on
// failure alike. `work` must therefore not attach, detach or count on a transaction of its own
// being the outermost.
void CatalogProjectionStore::withAttachedCatalog(const std::filesystem::path& catalog,
                                                 const std::function<void()>& work)
{
    const auto access = m_db.exclusiveAccess();
    // ATTACH cannot run inside a transaction, so there is no caller's transaction to join.
    if (m_db.transactionDepth() != 0) {
        throw AppError::database("catalog-projection-inside-a-transaction");
    }
    // Stays outside the try block: when attaching fails there is nothing to detach.
    attach(catalog);
    try {
        // Comes before `work`, so no table of the file is read by name until its schema has been
        // accepted.
        refuseExecutableSchema();
        m_db.transaction(work);
        // Placed after the transaction has ended, because SQLite refuses to detach a database
        // inside one.
        m_db.execute("DETACH DATABASE vellor;");
    } catch (...) {
        detachQuietly(m_db);
        throw;
    }
}

// The schema name given here is the one the copy statements, the schema check and both DETACH
// statements spell out, so they have to change together. SQLite honours `mode=ro` only in a name
// it reads as a URI, so URI filenames must be enabled on the connection.
void CatalogProjectionStore::attach(const std::filesystem::path& catalog)
{
    // Bound, never spliced into the text; read-only, so nothing in the file runs as a write on it.
    m_db.run("ATTACH DATABASE ? AS vellor;",
             [uri = fileURI(catalog) + "?mode=ro"](SQLiteStatement& statement) { statement.bind(uri, 1); });
}

// A downloaded file is outside data: its tables are read by name, so none of those names may be a view. Any type
// but exactly "table" or "index" counts: SQLite builds a trigger or view whose type reads "Trigger" or "View".
void CatalogProjectionStore::refuseExecutableSchema()
{
    if (!CatalogPackageStore(m_db).otherSchemaObjectNames("vellor").empty()) {
        throw AppError::validation("catalog-schema-holds-triggers-or-views");
    }
}

// Series and sets go first because cards refer to them, then the lookup rows that cards, facts and
// variant attributes refer to. Indexes are set aside only around the bulk part that follows, and
// restored after the card facts are in.
void CatalogProjectionStore::copyCatalogRows()
{
    const auto& statements = copyStatements();
    m_db.run(statements[0]);
    m_db.run(statements[1]);
    copyReferencedLookupRows();
    collectCardsTakingCatalogFacts();
    auto bulkTables = cardFactTableNames();
    bulkTables.insert(bulkTables.begin(), {"cards", "card_images", "card_variants", "card_variant_attributes"});
    const auto indexes = dropIndexesOfEmptyTables(bulkTables);
    // Starts at 2 because the series and set statements have already run above.
    for (std::size_t index = 2; index < statements.size(); ++index) {
        m_db.run(statements[index]);
    }
    copyCardFacts();
    restoreIndexes(indexes);
}

// Sets aside the plain indexes of tables that are still empty and returns the statements that make
// them again. Building an index once over the finished rows costs less than updating it for each
// insert; a table that already holds rows keeps its indexes. The caller must pass the result to
// restoreIndexes within the same transaction, whose rollback brings the indexes back if the copy
// fails.
std::vector<std::string> CatalogProjectionStore::dropIndexesOfEmptyTables(const std::vector<std::string>& tables)
{
    std::vector<std::string> definitions;
    for (const auto& table : tables) {
        const auto declared =
            m_db.scalarInt("SELECT COUNT(*) FROM main.sqlite_master WHERE type = 'table' AND name = ?;",
                           [&](SQLiteStatement& statement) { statement.bind(table, 1); });
        // The declared count is tested first, since selecting from a table that does not exist
        // would throw. EXISTS stops at the first row, so a large table is not counted through.
        if (declared == 0 || m_db.scalarInt("SELECT EXISTS (SELECT 1 FROM main." + table + ");") != 0) {
            continue;
        }
        // Automatic indexes (of primary keys and unique constraints) have no definition and stay; a unique index
        // stays too, since the copy's conflict clauses may name it.
        const auto indexes = m_db.query(
            "SELECT name, sql FROM main.sqlite_master WHERE type = 'index' AND tbl_name = ?1 AND sql IS NOT NULL "
            "AND name IN (SELECT name FROM pragma_index_list(?1, 'main') WHERE \"unique\" = 0);",
            [&](SQLiteStatement& statement) { statement.bind(table, 1); },
            [](SQLiteStatement& row) { return std::pair(row.string(0), row.string(1)); });
        // The names were read into a list beforehand, so no query is still walking the schema
        // while the indexes are dropped.
        for (const auto& [name, stored] : indexes) {
            // Only our own indexes are set aside, to be made again from our own statements: a text read from the
            // database never runs.
            auto definition = CatalogSchemaShape::ownIndexDefinition(name, stored);
            // An index without a definition of our own stays in place and is kept up to date
            // during the copy.
            if (!definition) {
                continue;
            }
            // An identifier cannot be bound as a parameter, so the name is quoted into the text.
            m_db.execute("DROP INDEX main." + SQLIdentifier::quoted(name) + ";");
            definitions.push_back(std::move(*definition));
        }
    }
    return definitions;
}

// Must follow the last bulk insert, otherwise the remaining rows would be indexed one by one
// again.
void CatalogProjectionStore::restoreIndexes(const std::vector<std::string>& definitions)
{
    for (const auto& definition : definitions) {
        m_db.run(definition);
    }
}

std::vector<std::string> CatalogProjectionStore::sharedColumns(const std::string& table)
{
    const auto columnsOf = [&](std::string_view schema) {
        return m_db.query(
            "SELECT name FROM pragma_table_info(?, ?);",
            [&](SQLiteStatement& statement) {
                statement.bind(table, 1);
                statement.bind(schema, 2);
            },
            [](SQLiteStatement& row) { return row.string(0); });
    };
    const auto catalogColumns = columnsOf("vellor");
    std::vector<std::string> shared;
    // Only names the main database itself declares reach a statement text.
    for (const auto& column : columnsOf("main")) {
        if (std::find(catalogColumns.begin(), catalogColumns.end(), column) != catalogColumns.end()) {
            shared.push_back(column);
        }
    }
    return shared;
}

// Cards, card facts and variant attributes point at these rows; without them the copied rows would break the foreign
// keys. Rows already in the main database stay as they are, but for a species name the card upsert would correct too.
void CatalogProjectionStore::copyReferencedLookupRows()
{
    for (const std::string table :
         {"subsets", "rarities", "artists", "regulation_marks", "variants", "tcg_types", "card_mechanics"}) {
        const auto shared = sharedColumns(table);
        // Without a common `id` the table is skipped and the copy goes on; that covers a catalog
        // that lacks the table altogether.
        if (std::find(shared.begin(), shared.end(), "id") == shared.end()) {
            continue;
        }
        const auto list = joined(shared);
        // The conflict clause names no column, so a clash on any unique constraint skips the row,
        // not only one on `id`.
        m_db.run("INSERT INTO " + table + " (" + list + ")\nSELECT " + list + " FROM vellor." + table +
                 "\nWHERE 1\nON CONFLICT DO NOTHING;");
    }
    copyAliasRows();
    copySpeciesRows();
}

// Requires at least one card of a provider other than "user" with a usable id. It reads through
// the connection that made the copy, so it sees the rows before they are committed.
void CatalogProjectionStore::proveProjection()
{
    const auto bindUser = [](SQLiteStatement& statement) { statement.bind("user", 1); };
    const auto count = m_db.scalarInt("SELECT COUNT(*) FROM cards WHERE primary_provider != ?;", bindUser);
    const auto firstID = m_db.queryOne("SELECT id, name FROM cards WHERE primary_provider != ? LIMIT 1;", bindUser,
                                       [](SQLiteStatement& row) { return row.text(0); });
    // The result is an optional inside an optional: the tests rule out no row, a NULL id and an
    // empty id, in that order, so each dereference is valid.
    if (count <= 0 || !firstID || !*firstID || (*firstID)->empty()) {
        throw CatalogDistributionError::smokeQueryFailed();
    }
}

// Empty while no release is recorded, in which case completeMissingCatalogFacts does nothing.
std::optional<std::string> CatalogProjectionStore::projectedRelease()
{
    return SettingsStore(m_db).metadata(CatalogMetadataKey::installedRelease);
}

} // namespace tessavane
