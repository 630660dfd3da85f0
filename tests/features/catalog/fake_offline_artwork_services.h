/*
 * Stands in for the artwork prefetch and download services: a test fills the public state, the
 * code under test reads it or subscribes to it, and the test then inspects counters and recorded
 * arguments. A request such as start, pause or cancel changes neither the run flag nor a published
 * record, so a test must publish the change it wants observed. One mutex guards the plain state,
 * while the run flag and the counters are atomic and can be polled without it. Two free functions
 * build job and summary records for the tests.
 */
#pragma once

#include "services/artwork_downloads/offline_artwork_services.h"

#include <atomic>
#include <mutex>
#include <stdexcept>

namespace tessavane::testing {

// The prefetch coordinator and download manager in memory: a test sets their state and publishes records; every
// call is counted. Any thread may call.
class FakeOfflineArtworkServices final : public OfflineArtworkServices {
public:
    ArtworkPrefetchScopeSummary scopeSummary(const ArtworkPrefetchScope& scope) override
    {
        // Counted before the possible throw, so a failed read shows in the counter too.
        ++summaryReads;
        std::lock_guard lock(mutex);
        lastSummaryScope = scope;
        // Leaving the summary unset is how a test simulates a failing read.
        if (!summary) {
            throw std::runtime_error("no summary");
        }
        return *summary;
    }
    ArtworkPrefetchProgress currentProgress() override
    {
        std::lock_guard lock(mutex);
        return progress;
    }
    bool isPrefetchRunUnderWay() override { return runUnderWay.load(); }
    void startPrefetch(const ArtworkPrefetchScope& scope, bool retryFailedOnly) override
    {
        std::lock_guard lock(mutex);
        ++prefetchStarts;
        lastStartScope = scope;
        lastRetryFailedOnly = retryFailedOnly;
    }
    void pausePrefetch() override { ++prefetchPauses; }
    void resumePrefetch() override { ++prefetchResumes; }
    void cancelPrefetch() override { ++prefetchCancels; }
    std::shared_ptr<SnapshotStream<ArtworkPrefetchProgress>> progressStream() override
    {
        // Subscribing under the lock that publishProgress takes means no record can slip in
        // between reading the current one and joining the stream.
        std::lock_guard lock(mutex);
        return progressPublisher.subscribe(progress);
    }
    std::optional<CatalogImageDownloadJob> currentJob() override
    {
        std::lock_guard lock(mutex);
        return job;
    }
    std::vector<CatalogImageDownloadHistoryEntry> recentHistory() override
    {
        std::lock_guard lock(mutex);
        return history;
    }
    std::shared_ptr<SnapshotStream<CatalogImageDownloadJob>> jobStream() override
    {
        std::lock_guard lock(mutex);
        return jobPublisher.subscribe(job);
    }
    void startDownload(const ArtworkPrefetchScope& scope, bool retryFailedOnly) override
    {
        std::lock_guard lock(mutex);
        ++downloadStarts;
        lastStartScope = scope;
        lastRetryFailedOnly = retryFailedOnly;
    }
    void pauseDownload() override { ++downloadPauses; }
    void resumeDownload() override { ++downloadResumes; }
    void cancelDownload() override { ++downloadCancels; }

    void publishProgress(const ArtworkPrefetchProgress& record)
    {
        std::lock_guard lock(mutex);
        progress = record;
        progressPublisher.publish(record);
    }
    void publishJob(const CatalogImageDownloadJob& value)
    {
        // The stored job and its publication change under one lock, so a new subscriber never
        // starts from a job older than the last one published.
        std::lock_guard lock(mutex);
        job = value;
        jobPublisher.publish(value);
    }

    // Hold this to read the recorded scopes and retry flag once calls may come from other threads.
    std::mutex mutex;
    std::optional<ArtworkPrefetchScopeSummary> summary;
    ArtworkPrefetchProgress progress;
    std::optional<CatalogImageDownloadJob> job;
    std::vector<CatalogImageDownloadHistoryEntry> history;
    std::atomic<bool> runUnderWay = false;
    std::optional<ArtworkPrefetchScope> lastSummaryScope;
    // Written by both startPrefetch and startDownload, so it holds whichever came last; the two
    // start counters tell them apart.
    std::optional<ArtworkPrefetchScope> lastStartScope;
    bool lastRetryFailedOnly = false;
    std::atomic<int> summaryReads = 0;
    std::atomic<int> prefetchStarts = 0;
    std::atomic<int> downloadStarts = 0;
    std::atomic<int> prefetchPauses = 0;
    std::atomic<int> prefetchResumes = 0;
    std::atomic<int> prefetchCancels = 0;
    std::atomic<int> downloadPauses = 0;
    std::atomic<int> downloadResumes = 0;
    std::atomic<int> downloadCancels = 0;
    SnapshotPublisher<ArtworkPrefetchProgress> progressPublisher;
    SnapshotPublisher<CatalogImageDownloadJob> jobPublisher;
};

inline CatalogImageDownloadJob downloadJob(CatalogImageDownloadState state, std::int64_t required = 0)
{
    CatalogImageDownloadJob job;
    job.id = "job-1";
    job.state = state;
    job.scope.title = "Base";
    job.totalImagesRequired = required;
    return job;
}

inline ArtworkPrefetchScopeSummary scopeSummary(std::int64_t cards, std::int64_t cached, std::int64_t features,
                                                std::int64_t failures = 0)
{
    ArtworkPrefetchScopeSummary summary;
    summary.title = "Base";
    summary.cardCount = cards;
    summary.artworkCached = cached;
    summary.featuresReady = features;
    // Clamped at zero: 10 cards with 4 cached give 6 missing and an estimate of 720000 bytes,
    // while more cached than cards gives 0 and not a negative count.
    summary.missingArtwork = cards > cached ? cards - cached : 0;
    summary.downloadFailures = failures;
    summary.estimatedBytes = summary.missingArtwork * 120000;
    return summary;
}

} // namespace tessavane::testing
