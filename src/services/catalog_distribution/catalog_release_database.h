#pragma once

#include "models/catalog_distribution/installed_catalog_identity.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace tessavane {

class SQLiteDatabase;

// The reads of the main database and the current catalog slot that the release controller decides from. The
// first, second and last throw database errors; the controller degrades each failure to a value.
class CatalogReleaseDatabase {
public:
    virtual ~CatalogReleaseDatabase() = default;

    // Catalog cards not created by the user.
    virtual std::int64_t officialCardCount() = 0;
    virtual InstalledCatalogIdentity installedCatalogIdentity() = 0;
    // The release of the catalog file in the current slot; none when it names none. Never throws.
    virtual std::optional<InstalledCatalogIdentity> currentCatalogFileIdentity() = 0;
    // The first row of the integrity check: "ok" for a sound database.
    virtual std::string integrityCheck() = 0;

    // Over the main database and the catalog folder below the storage root.
    static std::shared_ptr<CatalogReleaseDatabase> live(std::shared_ptr<SQLiteDatabase> database,
                                                        std::filesystem::path storageRoot);
};

} // namespace tessavane
