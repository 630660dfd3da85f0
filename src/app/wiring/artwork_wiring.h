#pragma once

#include "features/launch/launch_policy.h"

#include <memory>

namespace tessavane {

class CoreWiring;
class LocalCatalogArtworkService;
struct CatalogImageLoading;

// The catalog artwork: pictures made present on demand and recorded in the image rows, and how image views load.
class ArtworkWiring {
public:
    ArtworkWiring(const CoreWiring& core, LaunchPolicy policy);
    ~ArtworkWiring();
    ArtworkWiring(const ArtworkWiring&) = delete;
    ArtworkWiring& operator=(const ArtworkWiring&) = delete;

    // Counts artwork coverage; with background work the repository also asks it for the pictures of added copies.
    const std::shared_ptr<LocalCatalogArtworkService>& catalogArtwork() const { return m_catalogArtwork; }
    // The artwork loader over the image cache, the decoded images and the artwork service.
    const std::shared_ptr<const CatalogImageLoading>& artworkLoading() const { return m_artworkLoading; }

private:
    std::shared_ptr<LocalCatalogArtworkService> m_catalogArtwork;
    std::shared_ptr<const CatalogImageLoading> m_artworkLoading;
};

} // namespace tessavane
