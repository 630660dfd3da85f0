/*
 * Counts, for each kind of picture, what the disk has, what it still lacks and what cannot be had,
 * then adds folder sizes, the recorded failure total and the worker's word. The failure keys are
 * read once and shared by the three counts. Disk presence is tested afresh for each eligible row,
 * so the result reflects the files, not a stored tally.
 */
#include "data/stores/artwork/artwork_store.h"
#include "services/artwork_downloads/reference_artwork_prefetch_coordinator.h"
#include "services/images/image_cache_manager.h"

namespace tessavane {

ReferenceArtworkBucketProgress
ReferenceArtworkPrefetchCoordinator::bucketStatus(const std::vector<Row>& rows, ReferenceArtworkKind kind,
                                                  const std::unordered_set<std::string>& permanent)
{
    // Cached plus missing equals eligible. Of five rows, one with skipRemote, one without an
    // address and three fetchable with two files present, the bucket gets unavailable 1, eligible
    // 3, cached 2, missing 1; the skipRemote row counts nowhere.
    ReferenceArtworkBucketProgress bucket;
    for (const auto& row : rows) {
        if (row.skipRemote) {
            continue;
        }
        const auto path = referenceArtworkRelativePath(kind, row.id);
        // No address that may be fetched, an identifier that names no folder, or a recorded failure.
        if (!row.remoteURL || !path || permanent.contains(referenceArtworkAssetKey(kind, row.id))) {
            ++bucket.unavailable;
            continue;
        }
        ++bucket.eligible;
        if (fileExists(*path)) {
            ++bucket.cached;
        } else {
            ++bucket.missing;
        }
    }
    return bucket;
}

ReferenceArtworkStatus ReferenceArtworkPrefetchCoordinator::computeStatus()
{
    ReferenceArtworkStatus status;
    try {
        ArtworkStore store(*m_services.database);
        const auto permanent = store.referenceArtworkPermanentFailureKeys();
        status.seriesLogos = bucketStatus(seriesLogoRows(), ReferenceArtworkKind::seriesLogo, permanent);
        status.setLogos = bucketStatus(setLogoRows(), ReferenceArtworkKind::setLogo, permanent);
        status.setSymbols = bucketStatus(setSymbolRows(), ReferenceArtworkKind::setSymbol, permanent);
        const auto& root = m_services.cache->rootURL();
        for (const char* folder : {"Images/Series", "Images/Sets"}) {
            try {
                status.storageBytes += ImageCacheManager::directoryByteCount(root / folder);
            } catch (...) {
                // A folder that cannot be measured counts nothing.
            }
        }
        status.permanentFailures = static_cast<int>(store.referenceArtworkPermanentFailureCount());
    } catch (const std::exception& error) {
        // Buckets already filled are dropped too, so a caller never gets counts for only some
        // kinds.
        m_log.error("reference_artwork_status_failed", error);
        return {};
    }
    status.workerStatus = statusWord();
    return status;
}

} // namespace tessavane
