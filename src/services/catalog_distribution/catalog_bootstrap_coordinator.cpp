/*
 * Tracks whether the catalog is ready, required or used offline, and cancels running setup work.
 * The state and the active task are guarded by m_mutex, while calls to the card repository and the
 * sync service are made outside it.
 */
#include "services/catalog_distribution/catalog_bootstrap_coordinator.h"

#include "data/repositories/catalog_ingest_repository.h"
#include "data/repositories/catalog_repositories.h"
#include "services/catalog_distribution/catalog_sync_servicing.h"

namespace tessavane {

CatalogBootstrapCoordinator::CatalogBootstrapCoordinator(std::shared_ptr<CatalogSyncServicing> sync,
                                                         std::shared_ptr<CatalogIngestRepository> ingest,
                                                         std::shared_ptr<CardRepository> cards)
    : m_sync(std::move(sync))
    , m_ingest(std::move(ingest))
    , m_cards(std::move(cards))
{
}

CatalogSetupState CatalogBootstrapCoordinator::currentSetupState()
{
    std::lock_guard lock(m_mutex);
    return m_setupState;
}

void CatalogBootstrapCoordinator::syncFromCatalog()
{
    std::optional<std::int64_t> cards;
    try {
        cards = m_cards->catalogCounts().cards;
    } catch (...) {
        // A failed count is treated like an empty catalog below.
        cards.reset();
    }
    std::lock_guard lock(m_mutex);
    if (cards && *cards > 0) {
        m_setupState = CatalogSetupState::ready();
    } else if (m_setupState.kind() == CatalogSetupState::Kind::ready) {
        m_setupState = CatalogSetupState::required();
    }
}

void CatalogBootstrapCoordinator::continueOffline()
{
    // Runs before the lock is taken because cancelActiveWork locks m_mutex itself.
    cancelActiveWork();
    {
        std::lock_guard lock(m_mutex);
        m_setupState = CatalogSetupState::offline();
    }
    m_log.info("[CatalogSetup] offline_selected");
}

void CatalogBootstrapCoordinator::cancelActiveWork()
{
    m_sync->cancel();
    std::lock_guard lock(m_mutex);
    if (m_activeTask) {
        m_activeTask->cancel();
        // Dropping the task means a second call cancels only the sync service.
        m_activeTask.reset();
    }
}

} // namespace tessavane
