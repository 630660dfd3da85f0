/*
 * Answers the per-set artwork status query by combining the database with the similarity
 * provider's identity.
 */
#include "services/catalog_browser/artwork_store_offline_artwork_status_source.h"

#include "data/stores/artwork/artwork_store.h"
#include "services/recognition/visual/image_similarity_provider.h"

#include <utility>

namespace tessavane {

ArtworkStoreOfflineArtworkStatusSource::ArtworkStoreOfflineArtworkStatusSource(
    std::shared_ptr<SQLiteDatabase> database, std::shared_ptr<const ImageSimilarityProvider> similarity)
    : m_database(std::move(database))
    , m_similarity(std::move(similarity))
{
}

// Dereferences both pointers, so neither may be null. Algorithm and version are read on each call,
// through a store built just for it.
SetOfflineArtworkStatuses ArtworkStoreOfflineArtworkStatusSource::statusBySet()
{
    ArtworkStore store(*m_database);
    return store.offlineArtworkStatusBySet(m_similarity->algorithm(), m_similarity->version());
}

} // namespace tessavane
