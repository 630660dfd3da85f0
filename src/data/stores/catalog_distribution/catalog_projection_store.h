#pragma once

#include "data/database/sqlite_database.h"
#include "foundation/logging/app_logger.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

class EvolutionStore;

// Copies a validated reference catalog into the main database: series, sets, cards, images and variants, never
// over the user's own rows; the species, energy types and the cards' gameplay facts (types, species links, subtypes,
// attacks with their costs, abilities, weaknesses, resistances, mechanics, gameplay identities); every other public
// table the package holds rows of; then the full-text index, the name folds and the
// evolution links, two proving queries and the installed release's metadata. Lookup rows (rarities, artists,
// regulation marks, subsets, variants, energy types and their aliases, species) come along when the main database
// lacks them. A card's own fact rows are replaced by the catalog's only when the card is not the user's and was not
// hydrated with newer facts than the catalog's. Rows the new catalog lacks stay, so every card that personal rows
// (copies, wishlist entries, alerts, scans) refer to survives.
class CatalogProjectionStore {
public:
    CatalogProjectionStore(SQLiteDatabase& database, EvolutionStore& evolution)
        : m_db(database)
        , m_evolution(evolution)
    {
    }

    // The release the last finished projection recorded ("vellor_catalog_release"); none before the first one.
    // Throws the database errors of the read.
    std::optional<std::string> projectedRelease();

    // The catalog file is attached read-only under the alias "vellor" before the transaction opens (SQLite refuses
    // ATTACH inside one), so no transaction of this connection may be open. Any failure rolls back, detaches and
    // is rethrown: the main database is then as it was. An empty result throws CatalogDistributionError
    // smokeQueryFailed, a public table left with fewer rows than the package's throws integrityFailed; a catalog whose
    // schema holds anything but tables and indexes (a trigger or a view) is refused
    // with AppError::validation.
    void projectVellorCatalog(const std::filesystem::path& catalog, std::string_view release, std::string_view sha256);

    // For a main database projected before the catalog brought the species, energy types and card facts: when the
    // catalog file holds the release the database records and that release's facts were never brought, projects the
    // facts alone, with the same rules and in one transaction, then refills the full-text index and the evolution
    // links when anything changed. Records the release, so it runs once. Returns whether it changed anything; a
    // missing file or another release's file changes nothing. Throws like projectVellorCatalog.
    bool completeMissingCatalogFacts(const std::filesystem::path& catalog);

private:
    // Attaches the catalog, refuses executable schema and runs `work` in one transaction; detaches however it ends.
    void withAttachedCatalog(const std::filesystem::path& catalog, const std::function<void()>& work);
    void attach(const std::filesystem::path& catalog);
    void refuseExecutableSchema();
    void copyCatalogRows();
    void copyReferencedLookupRows();
    void copyAliasRows();
    void copySpeciesRows();
    // The catalog's cards whose fact rows the catalog may replace, into a temporary table; read before the card
    // upsert changes the stored hydration and synchronisation stamps.
    void collectCardsTakingCatalogFacts();
    // Returns whether any fact row changed.
    bool copyCardFacts();
    static std::vector<std::string> cardFactTableNames();
    void checkFactsArrived(const std::string& table, const std::string& incomingRows, const std::string& storedRows);
    // Drops the secondary indexes of our own schema of those tables that hold no row yet, as on a first install, and
    // returns this build's statements for them for restoreIndexes once the rows are in: an index built over the whole
    // table at once costs less than one kept up row by row. Both run inside the projection's transaction; an index
    // of another name or statement stays as it is.
    std::vector<std::string> dropIndexesOfEmptyTables(const std::vector<std::string>& tables);
    void restoreIndexes(const std::vector<std::string>& definitions);
    // Names of the table's columns that both databases declare, in the main database's order.
    std::vector<std::string> sharedColumns(const std::string& table);
    // The public tables without a card-by-card rule (species types, languages, markets...), where they hold rows.
    void copyPlainPublicTables();
    // The tables (and full-text tables) of a schema, without SQLite's own and the full-text indexes' shadow tables.
    std::vector<std::string> catalogTableNames(std::string_view schema);
    void checkPublicRowCounts();
    void logUnknownTables();
    void proveProjection();

    SQLiteDatabase& m_db;
    EvolutionStore& m_evolution;
    AppLogger m_log{AppLogCategory::database};
    // Whether this projection added or renamed species.
    bool m_speciesChanged = false;
};

} // namespace tessavane
