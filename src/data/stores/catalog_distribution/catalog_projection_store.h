#pragma once

#include "data/database/sqlite_database.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

class EvolutionStore;

// Copies a validated reference catalog into the main database: series, sets, cards, images and variants, never
// over the user's own rows; then the full-text index, the name folds and the evolution links, two proving queries
// and the installed release's metadata. The lookup rows the copied cards point at (rarities, artists, regulation marks,
// subsets, variants) come along when the main database lacks them. Rows the new catalog lacks stay, so every card that
// personal rows (copies, wishlist entries, alerts, scans) refer to survives.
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
    // smokeQueryFailed; a catalog whose schema holds anything but tables and indexes (a trigger or a view) is refused
    // with AppError::validation.
    void projectVellorCatalog(const std::filesystem::path& catalog, std::string_view release, std::string_view sha256);

private:
    void attach(const std::filesystem::path& catalog);
    void refuseExecutableSchema();
    void copyCatalogRows();
    void copyReferencedLookupRows();
    void proveProjection();

    SQLiteDatabase& m_db;
    EvolutionStore& m_evolution;
};

} // namespace tessavane
