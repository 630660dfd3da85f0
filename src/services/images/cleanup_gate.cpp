/*
 * Runs the thumbnail clean-up one walk at a time across threads. Callers enter through
 * runIfNeeded, which reads the completion markers and claims m_inFlight under m_mutex, then calls
 * walk with the mutex free. When a walk ends, its guard clears the flag and wakes the waiters, who
 * each go back to the marker check or to claiming the gate.
 */
#include "services/images/cleanup_gate.h"

#include "services/images/catalog_redundant_small_thumbnail_cleanup.h"
#include "services/images/image_cache_manager.h"
#include "services/images/redundant_small_cleanup_maintenance.h"

namespace tessavane {

CleanupGate& CleanupGate::shared()
{
    static CleanupGate gate;
    return gate;
}

// Expects m_inFlight already claimed and m_mutex not held: the guard locks that mutex on the way
// out and would deadlock otherwise.
RedundantSmallThumbnailCleanupReport CleanupGate::walk(ImageCacheManager& cache, SQLiteDatabase& database,
                                                       DecodedImageMemoryCache* decodedImages,
                                                       const std::function<void()>& beforeCompletionMutation,
                                                       const CancellationToken& cancellation)
{
    // Released however the walk ends, so no waiting caller is left behind.
    struct Release {
        CleanupGate& gate;
        ~Release()
        {
            std::lock_guard lock(gate.m_mutex);
            gate.m_inFlight = false;
            gate.m_walkEnded.notify_all();
        }
    } release{*this};
    return CatalogRedundantSmallThumbnailCleanup::removeRedundantThumbnails(cache, database, decodedImages,
                                                                            beforeCompletionMutation, cancellation);
}

RedundantSmallThumbnailCleanupReport CleanupGate::runIfNeeded(ImageCacheManager& cache, SQLiteDatabase& database,
                                                              DecodedImageMemoryCache* decodedImages,
                                                              const std::function<void()>& beforeCompletionMutation,
                                                              const CancellationToken& cancellation)
{
    {
        std::unique_lock lock(m_mutex);
        // A caller arriving during a walk waits for it, then decides afresh.
        m_walkEnded.wait(lock, [this] { return !m_inFlight; });
        // Checked under the same lock that sets the flag, so two callers can't both find the gate
        // free and start walking.
        if (RedundantSmallCleanupMaintenance::isSatisfied(cache.rootURL())) {
            RedundantSmallThumbnailCleanupReport skipped;
            skipped.skippedBecauseComplete = true;
            return skipped;
        }
        m_inFlight = true;
    }
    const auto first = walk(cache, database, decodedImages, beforeCompletionMutation, cancellation);
    // A cancelled or partly failed walk is not repeated. Only a clean walk that still leaves the
    // markers unsatisfied earns a second, and there is never a third.
    if (first.interrupted || first.skippedRemovalFailure != 0 ||
        RedundantSmallCleanupMaintenance::isSatisfied(cache.rootURL())) {
        return first;
    }
    {
        std::unique_lock lock(m_mutex);
        // The first walk released the gate, so another caller may hold it by now; it has to be
        // claimed again.
        m_walkEnded.wait(lock, [this] { return !m_inFlight; });
        m_inFlight = true;
    }
    return walk(cache, database, decodedImages, beforeCompletionMutation, cancellation);
}

} // namespace tessavane
