#pragma once

#include "features/launch/launch_policy.h"
#include "foundation/concurrency/cancellation.h"

#include <QCoroTask>

#include <memory>

namespace tessavane {

class ArtworkWiring;
class CatalogArtworkPrefetchCoordinator;
class CatalogImageDownloadManager;
class CoreWiring;
class RecognitionWiring;
class ReferenceArtworkPrefetchCoordinator;
class TaskGroup;

// Artwork kept for offline use: the persisted download of chosen sets, a scope's artwork then its visual features,
// the series and set logos in the background, and the launch's clean-up of what is no longer needed.
class OfflineArtworkWiring {
public:
    OfflineArtworkWiring(const CoreWiring& core, const ArtworkWiring& artwork, const RecognitionWiring& recognition,
                         LaunchPolicy policy);
    // The clean-up walks folders the image cache owns: it stops and ends first.
    ~OfflineArtworkWiring();
    OfflineArtworkWiring(const OfflineArtworkWiring&) = delete;
    OfflineArtworkWiring& operator=(const OfflineArtworkWiring&) = delete;

    // A job left running is interrupted at launch.
    const std::shared_ptr<CatalogImageDownloadManager>& imageDownloads() const { return m_imageDownloads; }
    // Memory participant "catalog-artwork-prefetch".
    const std::shared_ptr<CatalogArtworkPrefetchCoordinator>& artworkPrefetch() const { return m_artworkPrefetch; }
    // Memory participant "reference-artwork-prefetch".
    const std::shared_ptr<ReferenceArtworkPrefetchCoordinator>& referenceArtworkPrefetch() const
    {
        return m_referenceArtworkPrefetch;
    }

    // Starts or stops the reference artwork prefetch after the user's setting and whether the catalog names series
    // or sets; nothing without background work. The caller keeps what it reads alive until the task ends.
    QCoro::Task<void> considerReferenceArtworkPrefetch() const;
    // The launch's clean-up of recognition derivatives and redundant small thumbnails, on an idle-priority thread;
    // nothing without background work.
    void startMaintenance();

private:
    const CoreWiring& m_core;
    LaunchPolicy m_policy;
    std::shared_ptr<CatalogImageDownloadManager> m_imageDownloads;
    std::shared_ptr<CatalogArtworkPrefetchCoordinator> m_artworkPrefetch;
    std::shared_ptr<ReferenceArtworkPrefetchCoordinator> m_referenceArtworkPrefetch;
    std::unique_ptr<TaskGroup> m_maintenance;
    CancellationToken m_maintenanceCancellation;
};

} // namespace tessavane
