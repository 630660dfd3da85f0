#pragma once

#include "services/catalog_browser/catalog_browser_repository.h"

#include <memory>

namespace tessavane {

class ImageSimilarityProvider;
class SQLiteDatabase;

// The per-set counts from the artwork store, with features counted only when they are of the provider's current
// algorithm and version. Blocking; throws the database errors.
class ArtworkStoreOfflineArtworkStatusSource final : public CatalogOfflineArtworkStatusSource {
public:
    ArtworkStoreOfflineArtworkStatusSource(std::shared_ptr<SQLiteDatabase> database,
                                           std::shared_ptr<const ImageSimilarityProvider> similarity);

    SetOfflineArtworkStatuses statusBySet() override;

private:
    std::shared_ptr<SQLiteDatabase> m_database;
    std::shared_ptr<const ImageSimilarityProvider> m_similarity;
};

} // namespace tessavane
