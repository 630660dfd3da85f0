/*
 * Opens a catalog file on a connection of its own and hands out its identity only if that names a
 * valid release. Failures to open, read or validate all end in the same empty result.
 */
#include "data/catalog_distribution/installed_catalog_identity_reader.h"

#include "data/database/sqlite_database.h"
#include "data/stores/catalog_distribution/catalog_identity_store.h"
#include "models/catalog_distribution/catalog_release_identifier.h"

#include <system_error>

namespace tessavane::InstalledCatalogIdentityReader {

std::optional<InstalledCatalogIdentity> readIfPresent(const std::filesystem::path& path)
{
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        return std::nullopt;
    }
    try {
        SQLiteDatabase database(path);
        database.openUntrustedReadOnly();
        std::optional<InstalledCatalogIdentity> identity;
        // The inner catch keeps a failed read from skipping the close below; the outer one covers
        // opening and closing.
        try {
            identity = CatalogIdentityStore(database).installedCatalogIdentity();
        } catch (const std::exception&) {
        }
        database.close();
        if (identity && identity->release && CatalogReleaseIdentifier::isValid(*identity->release)) {
            return identity;
        }
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

} // namespace tessavane::InstalledCatalogIdentityReader
