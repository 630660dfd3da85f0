#pragma once

#include "models/catalog_distribution/catalog_selectable_release.h"

#include <filesystem>
#include <string_view>

namespace tessavane {

class SQLiteDatabase;

// Proves that a downloaded catalog package is the announced release and a complete, intact catalog database.
// Every refusal is a CatalogDistributionError; file, JSON and database errors pass through unchanged.
class CatalogPackageValidator {
public:
    // Checks the package's hash, extracts it into a fresh folder "vellor-catalog-<UUID>" inside
    // `extractionParent` (the application passes its staging folder, so nothing lands outside the storage root),
    // checks the catalog's hash and the enclosed manifest, then the catalog database. Returns the extracted
    // "catalog.sqlite"; its folder stays for the caller to remove once done with it. After any failure past the
    // folder's creation the folder is gone; the package itself is never deleted.
    static std::filesystem::path validatePackage(const std::filesystem::path& packagePath,
                                                 const CatalogSelectableRelease& release,
                                                 const std::filesystem::path& extractionParent);

    // Opens the catalog read-only in defensive mode without trusted schema (never writing to it) and checks its
    // identity, structure and content against `expectedRelease`. A zero-byte or missing file is corruptArchive
    // before anything is opened; a schema row that is neither a table nor an index (a trigger or a view, whatever
    // the letter case of its type) is integrityFailed; a "cards_fts" that is no FTS5 table, or a required index
    // on another table than its own, is missingIndex. A statement that runs past the connection's step budget
    // fails with the database's "catalog package is damaged" error.
    static void validateCatalogFile(const std::filesystem::path& catalogPath, std::string_view expectedRelease);

private:
    static void validateOpenCatalog(SQLiteDatabase& catalog, std::string_view expectedRelease);
};

} // namespace tessavane
