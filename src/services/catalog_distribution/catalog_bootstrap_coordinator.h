#pragma once

#include "foundation/concurrency/cancellation.h"
#include "foundation/logging/app_logger.h"
#include "models/catalog_distribution/catalog_setup_state.h"

#include <memory>
#include <mutex>
#include <optional>

namespace tessavane {

class CardRepository;
class CatalogIngestRepository;
class CatalogSyncServicing;

// Keeps the catalog setup state the root and the first-launch setup screen read: ready once the database holds
// a card, offline when the user chose to go on without a catalog. Safe to call from any thread; calls run one at
// a time.
class CatalogBootstrapCoordinator {
public:
    CatalogBootstrapCoordinator(std::shared_ptr<CatalogSyncServicing> sync,
                                std::shared_ptr<CatalogIngestRepository> ingest, std::shared_ptr<CardRepository> cards);

    CatalogSetupState currentSetupState();
    // Ready when the catalog counts a card; otherwise, and when counting fails, ready falls back to required and
    // every other state stays.
    void syncFromCatalog();
    // Cancels the sync work, then records the choice.
    void continueOffline();

private:
    void cancelActiveWork();

    std::shared_ptr<CatalogSyncServicing> m_sync;
    std::shared_ptr<CatalogIngestRepository> m_ingest;
    std::shared_ptr<CardRepository> m_cards;
    AppLogger m_log{AppLogCategory::sync};
    std::mutex m_mutex;
    CatalogSetupState m_setupState = CatalogSetupState::required();
    // The coordinator's own set-up work; nothing starts one yet.
    std::optional<CancellationToken> m_activeTask;
};

} // namespace tessavane
