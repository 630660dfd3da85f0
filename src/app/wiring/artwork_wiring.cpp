/*
 * Builds the artwork service and the image loader over the core wiring's database and caches, and
 * hands the service to the repository when the policy allows background work.
 */
#include "app/wiring/artwork_wiring.h"

#include "app/wiring/core_wiring.h"
#include "data/repositories/sqlite_card_repository.h"
#include "features/artwork/catalog_image_loading.h"
#include "services/images/local_catalog_artwork_service.h"
#include "services/memory/memory_service_clock.h"

namespace tessavane {

// The loader takes m_catalogArtwork, which must therefore stay declared before m_artworkLoading:
// members initialise in declaration order.
ArtworkWiring::ArtworkWiring(const CoreWiring& core, LaunchPolicy policy)
    : m_catalogArtwork(std::make_shared<LocalCatalogArtworkService>(*core.database(), core.imageCache(),
                                                                    MemoryServiceClock::system()))
    , m_artworkLoading(CatalogImageLoading::live(core.imageCache(), core.decodedImages(), m_catalogArtwork))
{
    if (policy.startsBackgroundWork) {
        core.facade()->attachOwnedCatalogArtworkService(m_catalogArtwork);
    }
}

ArtworkWiring::~ArtworkWiring() = default;

} // namespace tessavane
