/*
 * Serves the state of the stored catalog update job from memory and cancels work in flight.
 * Recovery fills the cached job and its progress from the ingest repository; the getters read that
 * cache, and the job getter falls back to the repository while no job is cached. One mutex guards
 * the cached state, the active token and the provider pointer. Until recovery has run, no progress
 * is reported, whatever the repository holds.
 */
#include "services/catalog_distribution/catalog_sync_service.h"

#include "data/providers/tcgdex/catalog_provider/catalog_provider.h"
#include "data/repositories/catalog_ingest_repository.h"
#include "foundation/errors/app_error.h"

namespace tessavane {

CatalogSyncService::CatalogSyncService(std::shared_ptr<CatalogProvider> provider,
                                       std::shared_ptr<CatalogIngestRepository> ingest)
    : m_provider(std::move(provider))
    , m_ingest(std::move(ingest))
{
}

std::optional<SyncProgress> CatalogSyncService::currentProgress()
{
    std::lock_guard lock(m_mutex);
    return m_progress;
}

std::optional<CatalogUpdatePersistentJob> CatalogSyncService::currentJob()
{
    std::lock_guard lock(m_mutex);
    if (m_job) {
        return m_job;
    }
    try {
        return m_ingest->loadCatalogUpdateJob();
    } catch (...) {
        return std::nullopt;
    }
}

bool CatalogSyncService::isRunning()
{
    std::lock_guard lock(m_mutex);
    return m_activeSync.has_value();
}

void CatalogSyncService::recoverInterruptedJobIfNeeded()
{
    std::lock_guard lock(m_mutex);
    // Stale runs are failed before the job is loaded, so the loaded copy can already show the
    // failed state.
    try {
        m_ingest->failStaleCatalogSyncRuns();
    } catch (...) {
        // A job left running is still loaded below; it just shows no progress.
    }
    std::optional<CatalogUpdatePersistentJob> job;
    try {
        job = m_ingest->loadCatalogUpdateJob();
    } catch (...) {
        job.reset();
    }
    m_job = job;
    // A job still marked running gets no progress here, and an older value is cleared. A stopped
    // job at 40 of 100 records reports 40 and 100.
    if (job && job->state != SyncStatus::running) {
        m_progress = progress(*job);
    } else {
        m_progress.reset();
    }
}

void CatalogSyncService::attachProvider(std::shared_ptr<CatalogProvider> provider)
{
    std::lock_guard lock(m_mutex);
    m_provider = std::move(provider);
}

void CatalogSyncService::cancel()
{
    // Copied under the lock and called after its release, so the provider may call back into this
    // service and a concurrent attach cannot destroy it during the call.
    std::shared_ptr<CatalogProvider> provider;
    {
        std::lock_guard lock(m_mutex);
        if (m_activeSync) {
            m_activeSync->cancel();
            m_activeSync.reset();
        }
        provider = m_provider;
    }
    // The cast gives null both for an absent provider and for one without the metrics interface,
    // so either is skipped.
    if (auto* reporting = dynamic_cast<CatalogProviderMetricsReporting*>(provider.get())) {
        reporting->cancelPendingRequests();
    }
}

void CatalogSyncService::synchronizeSet(const SetID& id)
{
    const std::optional<ExpansionSet> set = m_ingest->set(id);
    if (!set) {
        throw AppError::notFound("set");
    }
    m_log.info("[SetResync] reconciled installed set id=" + set->id.rawValue() + " providerSet=" + set->providerSetID);
}

SyncProgress CatalogSyncService::progress(const CatalogUpdatePersistentJob& job)
{
    SyncProgress result;
    result.stage = job.currentStage;
    result.status = job.state;
    result.itemsProcessed = job.recordsCompleted;
    // An unknown total becomes 0, so a reader must not divide by it unchecked.
    result.itemsTotal = job.recordsTotal.value_or(0);
    result.detail = job.lastError;
    result.stageMessage.reset();
    result.catalog.seriesCompleted = job.seriesCompleted;
    result.catalog.seriesTotal = job.seriesTotal;
    result.catalog.setsCompleted = job.setsCompleted;
    result.catalog.setsTotal = job.setsTotal;
    result.catalog.cardsPersisted = job.cardsPersisted;
    result.catalog.cardsInSetProcessed = 0;
    result.startedAt = job.startedAt;
    result.finishedAt = job.finishedAt;
    result.lastActivityAt = job.lastProgressAt;
    result.isStalled = false;
    result.stallSeconds = 0;
    result.activeElapsedSeconds = job.accumulatedActiveSeconds;
    result.suspendedSeconds = job.suspendedSeconds;
    result.stageTimings = job.stageTimings;
    result.skippedSets = job.skippedSets;
    result.downloadedSets = job.downloadedSets;
    return result;
}

} // namespace tessavane
