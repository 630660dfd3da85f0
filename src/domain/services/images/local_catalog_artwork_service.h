#pragma once

#include "data/database/sqlite_database.h"
#include "domain/services/images/catalog_artwork_service.h"
#include "foundation/logging/app_logger.h"

#include <filesystem>

namespace tessavane {

// Records artwork files under the storage root in the catalog's image rows (path, SHA-256, pixel size) and counts
// how far artwork and feature prints cover the catalog. Stateless beyond its collaborators; every relative path is
// resolved inside the root, and a path that cannot be counts as no file.
class LocalCatalogArtworkService final : public CatalogArtworkService {
public:
    LocalCatalogArtworkService(SQLiteDatabase& database, std::filesystem::path storageRoot);

    // Reads the header for the size only; never throws.
    ArtworkValidationResult validate(const std::string& relativePath) const;

    ArtworkValidationResult registerArtwork(const std::string& relativePath, const CardID& cardID,
                                            ImageKind kind) override;
    void registerLocalArtworkIfPresent(const CardID& cardID) override;
    ArtworkIndexStatus status(std::string_view algorithm, std::int64_t version) override;

private:
    bool fileExists(const std::string& relativePath) const;
    std::int64_t countMissingReferencedFiles();

    SQLiteDatabase& m_database;
    std::filesystem::path m_root;
    AppLogger m_log{AppLogCategory::recognition};
};

} // namespace tessavane
