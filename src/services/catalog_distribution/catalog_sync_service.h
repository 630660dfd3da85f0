#pragma once

#include "foundation/concurrency/cancellation.h"
#include "foundation/logging/app_logger.h"
#include "services/catalog_distribution/catalog_sync_servicing.h"

#include <memory>
#include <mutex>

namespace tessavane {

class CatalogIngestRepository;
class CatalogProvider;

// Keeps the state of the persisted catalog update job: recovers a job the previous process left running, answers
// what the job is and how far it got, and cancels work in flight. The reference catalog arrives as packages, so
// confirming a set only checks that it is installed.
class CatalogSyncService final : public CatalogSyncServicing {
public:
    // `provider` may be absent while the application has none; cancelling then only drops the task in flight.
    CatalogSyncService(std::shared_ptr<CatalogProvider> provider, std::shared_ptr<CatalogIngestRepository> ingest);

    std::optional<SyncProgress> currentProgress() override;
    // The job recovery loaded; otherwise the stored job, read afresh on every call. A read error gives none.
    std::optional<CatalogUpdatePersistentJob> currentJob() override;
    bool isRunning() override;
    // Fails stale runs (errors ignored), loads the stored job and derives the progress of a job that is not running.
    void recoverInterruptedJobIfNeeded() override;
    void cancel() override;
    void synchronizeSet(const SetID& id) override;
    // The provider whose pending requests a cancel stops, once the application has one.
    void attachProvider(std::shared_ptr<CatalogProvider> provider);

    // The progress shown for a stored job.
    static SyncProgress progress(const CatalogUpdatePersistentJob& job);

private:
    std::shared_ptr<CatalogProvider> m_provider;
    std::shared_ptr<CatalogIngestRepository> m_ingest;
    AppLogger m_log{AppLogCategory::sync};
    std::mutex m_mutex;
    std::optional<SyncProgress> m_progress;
    std::optional<CatalogUpdatePersistentJob> m_job;
    // A catalog sync in flight; nothing starts one yet.
    std::optional<CancellationToken> m_activeSync;
};

} // namespace tessavane
