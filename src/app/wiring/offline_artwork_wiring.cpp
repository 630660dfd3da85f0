/*
 * Sets up the download manager, the two prefetch coordinators and the task group of the launch
 * clean-up, all over services the core, artwork and recognition areas already own. The launch
 * policy gates both entry points: without background work they return before reading a setting or
 * touching a file. The reference prefetch reads its conditions on the thread pool, then goes back
 * to the awaiting coroutine to reconcile. The clean-up runs in the task group with shared pointers
 * of its own, and the destructor cancels it before the other members go.
 */
#include "app/wiring/offline_artwork_wiring.h"

#include "app/wiring/artwork_wiring.h"
#include "app/wiring/core_wiring.h"
#include "app/wiring/recognition_wiring.h"
#include "data/database/sqlite_database.h"
#include "data/providers/tcgdex/client/tcgdex_asset_client.h"
#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_catalog_repository.h"
#include "data/repositories/sqlite_collection_analytics_repository.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/settings/settings_store.h"
#include "foundation/concurrency/task_group.h"
#include "foundation/network/network_reachability.h"
#include "services/artwork_downloads/catalog_artwork_prefetch_coordinator.h"
#include "services/artwork_downloads/catalog_image_download_manager.h"
#include "services/artwork_downloads/reference_artwork_prefetch_coordinator.h"
#include "services/images/catalog_recognition_derivative_cleanup.h"
#include "services/images/cleanup_gate.h"
#include "services/images/decoded_image_memory_cache.h"
#include "services/images/image_cache_manager.h"
#include "services/images/local_catalog_artwork_service.h"
#include "services/memory/memory_management_service.h"
#include "services/memory/memory_service_clock.h"
#include "services/recognition/visual/image_feature_generation_service.h"
#include "ui/concurrency/thread_pool_start.h"

#include <QCoroFuture>
#include <QFuture>

#include <pthread.h>
#include <sched.h>

namespace tessavane {

OfflineArtworkWiring::OfflineArtworkWiring(const CoreWiring& core, const ArtworkWiring& artwork,
                                           const RecognitionWiring& recognition, LaunchPolicy policy)
    : m_core(core)
    , m_policy(policy)
{
    // Made first because the catalog prefetch below takes it as a collaborator; built later, it
    // would reach the prefetch as a null pointer.
    m_imageDownloads = std::make_shared<CatalogImageDownloadManager>(
        CatalogImageDownloadManager::Collaborators{.database = core.database(),
                                                   .cache = core.imageCache(),
                                                   .artwork = artwork.catalogArtwork(),
                                                   .cards = core.facade()->catalog(),
                                                   .analytics = core.facade()->collectionAnalytics(),
                                                   .clock = MemoryServiceClock::system(),
                                                   .cleanup = {}});
    m_artworkPrefetch = std::make_shared<CatalogArtworkPrefetchCoordinator>(
        CatalogArtworkPrefetchCoordinator::Collaborators{.database = core.database(),
                                                         .cache = core.imageCache(),
                                                         .features = recognition.featureGeneration(),
                                                         .similarity = recognition.imageSimilarity(),
                                                         .imageDownloads = m_imageDownloads});
    m_referenceArtworkPrefetch =
        std::make_shared<ReferenceArtworkPrefetchCoordinator>(ReferenceArtworkPrefetchCoordinator::Collaborators{
            .database = core.database(),
            .cache = core.imageCache(),
            .assets = core.tcgdexAssets(),
            .isConnected = [reachability = core.networkReachability()] { return reachability->isConnected(); }});
    core.memory().registerParticipant(m_artworkPrefetch);
    core.memory().registerParticipant(m_referenceArtworkPrefetch);
    m_maintenance = std::make_unique<TaskGroup>();
}

OfflineArtworkWiring::~OfflineArtworkWiring()
{
    // Cancelling comes before the reset, so that a clean-up under way hears of it while the group
    // is being ended. The explicit reset ends the group while the coordinators and the token are
    // still members of a whole object.
    m_maintenanceCancellation.cancel();
    m_maintenance.reset();
}

QCoro::Task<void> OfflineArtworkWiring::considerReferenceArtworkPrefetch() const
{
    if (!m_policy.startsBackgroundWork) {
        co_return;
    }
    // Nobody awaits the container's launch work: it may be gone before the reading ends, which the register tells.
    const auto background = m_core.background();
    // An empty ticket means the register takes no more jobs, and nothing is read. The register is
    // held in a local, so the check after the await needs no member of this object.
    auto ticket = background->admit();
    if (!ticket) {
        co_return;
    }
    // Both answers start as false, so a reading that yields nothing counts as "do not prefetch".
    struct Reading {
        bool enabled = false;
        bool metadataReady = false;
    };
    // The job captures the two stores and the ticket, never this object, so it can finish after
    // the wiring has gone. The ticket moves into a shared pointer, which lets copies of the
    // callable share the one admission.
    QFuture<Reading> reading =
        runOnThreadPool([settings = m_core.stores().settings, catalog = m_core.stores().catalog,
                         ticket = std::make_shared<BackgroundWork::Ticket>(std::move(*ticket))]() mutable {
            Reading result;
            try {
                result.enabled = settings->loadSettings().downloadReferenceImages;
            } catch (const std::exception&) {
                result.enabled = false;
            }
            try {
                // Either kind of entry is enough: 0 sets and 3 series give true, 0 and 0 give
                // false. A failing read also gives false, apart from the setting's own try block,
                // so one failure does not hide the other answer.
                const auto counts = catalog->catalogCounts();
                result.metadataReady = counts.sets > 0 || counts.series > 0;
            } catch (const std::exception&) {
                result.metadataReady = false;
            }
            // The stores are let go before the ticket. Whoever waits for the ticket to come back
            // can then count on this job no longer holding either store.
            settings.reset();
            catalog.reset();
            ticket.reset();
            return result;
        });
    const Reading read = co_await reading;
    // Asked before any member is used again: the wiring may have gone during the await, and a
    // cancelled register is the sign of it.
    if (background->cancellation().isCancelled()) {
        co_return;
    }
    // Called with false values too, since that is how a prefetch already running is told to stop
    // after the user turns the setting off.
    m_referenceArtworkPrefetch->reconcile(read.enabled, read.metadataReady);
}

void OfflineArtworkWiring::startMaintenance()
{
    if (!m_policy.startsBackgroundWork) {
        return;
    }
    m_maintenance->spawn([cache = m_core.imageCache(), database = m_core.database(), decoded = m_core.decodedImages(),
                          cancellation = m_maintenanceCancellation] {
        // Idle priority: the walk yields to everything the user does.
        sched_param parameters{};
        // SCHED_IDLE requires a priority of 0, which the empty braces give. The result is not
        // looked at: if the system refuses, the clean-up goes on at the thread's usual priority.
        pthread_setschedparam(pthread_self(), SCHED_IDLE, &parameters);
        // Only the gate's run below receives the cancellation token; this step takes none.
        CatalogRecognitionDerivativeCleanup::removeRedundantDerivatives(cache->rootURL() / "Images" / "Cards");
        CleanupGate::shared().runIfNeeded(*cache, *database, decoded.get(), {}, cancellation);
    });
}

} // namespace tessavane
