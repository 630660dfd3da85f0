#pragma once

#include "foundation/concurrency/cancellation.h"
#include "foundation/ids/typed_id.h"
#include "foundation/logging/app_logger.h"
#include "models/pricing/catalog_price_build_policy.h"
#include "models/pricing/catalog_price_build_snapshot.h"
#include "models/pricing/catalog_price_build_work_item.h"
#include "models/pricing/pricing_card_fetch_result.h"
#include "services/pricing/catalog_price_build_clock.h"
#include "services/pricing/catalog_price_build_controls.h"
#include "services/scene/application_background_listener.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <vector>

namespace tessavane {

class NotificationCenter;
class PricingRepository;
class PricingRequestCoordinator;

// Prices the whole catalog in the background, one card at a time, at most one card per 180 s and 20 an hour. Keeps
// one persisted build record and, per variant, whether a price was found, is unavailable or failed (retried later
// with growing delays). Started, paused, resumed and stopped by the user; paused when the application goes to the
// background; a build left running is found paused at the next launch and nothing resumes it by itself.
//
// An actor: its operations run one at a time, from any thread. The work runs on one worker thread at a time, which
// never holds the actor's lock across a refresh or a wait; pausing or stopping ends its waits at once.
class CatalogPriceBuildService final : public ApplicationBackgroundListener, public CatalogPriceBuildControls {
public:
    // One card's price refresh for the build; `preferredVariantID` is the variant whose unavailability a provider
    // reports. Provider failures arrive in the result; a throw is a failure of the refresh itself.
    using CardRefresh = std::function<PricingCardFetchResult(
        const CardID& cardID, const std::optional<CardVariantID>& preferredVariantID, const CancellationToken&)>;

    // The coordinator's refresh with the source catalogBuild and no skipped provider.
    static CardRefresh refreshThrough(std::shared_ptr<PricingRequestCoordinator> coordinator);

    // Reads nothing. Without `workersAllowed` (a test host) the build's state changes but no worker ever runs.
    CatalogPriceBuildService(CardRefresh refresh, std::shared_ptr<PricingRepository> repository,
                             CatalogPriceBuildPolicy policy, std::shared_ptr<CatalogPriceBuildClock> clock,
                             NotificationCenter& notifications, bool workersAllowed = true);
    // Stops the worker and waits for it to leave.
    ~CatalogPriceBuildService() override;
    CatalogPriceBuildService(const CatalogPriceBuildService&) = delete;
    CatalogPriceBuildService& operator=(const CatalogPriceBuildService&) = delete;

    // Once at launch: a build left running becomes paused; no worker starts.
    void reconcileLaunchState();
    // Starts (or continues a paused) run when something is missing, else records the build completed; nothing
    // while running.
    void start() override;
    void resume() override;
    void pause() override;
    // Ends the run; a later start begins a new one.
    void stop() override;
    // The state last read, without reading the store.
    CatalogPriceBuildSnapshot currentSnapshot() const override;
    CatalogPriceBuildSnapshot refreshedSnapshot() override;
    // Pauses a running build.
    void applicationDidEnterBackground() override;

    // Whether a worker is current.
    bool hasWorker() const;
    // Blocks until every worker has ended; for shutdown and tests.
    void waitForWorkers();

private:
    struct Worker;

    void launchWorker();
    void runLoop(const std::stop_token& stop, const CancellationToken& cancellation);
    // One pass of the loop: false when the worker should end.
    bool runIteration(const std::stop_token& stop, const CancellationToken& cancellation);
    std::optional<CatalogPriceBuildWorkItem> nextWorkItem();
    void apply(const PricingCardFetchResult& result, const CatalogPriceBuildWorkItem& item);
    void applyVariant(const PricingCardFetchResult& result, const CardID& cardID,
                      const std::optional<CardVariantID>& variantID, Timestamp now);
    void persistProgress(const CardID& lastCard, const std::optional<CardVariantID>& lastVariant);
    void markCompleted();
    void refreshSnapshot();
    // Hands the actor's snapshot to currentSnapshot().
    void publishSnapshot();
    void persistRecord(CatalogPriceBuildRecord record);
    // Cancels the current worker, if any, and forgets it; it may still finish the item it is in.
    void cancelWorker();
    void reapFinishedWorkers();

    CardRefresh m_refresh;
    std::shared_ptr<PricingRepository> m_repository;
    CatalogPriceBuildPolicy m_policy;
    std::shared_ptr<CatalogPriceBuildClock> m_clock;
    NotificationCenter& m_notifications;
    bool m_workersAllowed;
    AppLogger m_log{AppLogCategory::network};

    // The actor's lock; recursive, since operations call each other.
    mutable std::recursive_mutex m_mutex;
    std::unique_ptr<Worker> m_worker;
    // Cancelled workers that may still be finishing an item.
    std::vector<std::unique_ptr<Worker>> m_retired;
    CatalogPriceBuildSnapshot m_snapshot = CatalogPriceBuildSnapshot::idle();
    // A copy of m_snapshot under a lock of its own, so polling never waits for the store reads of the actor.
    mutable std::mutex m_publishedMutex;
    CatalogPriceBuildSnapshot m_published = CatalogPriceBuildSnapshot::idle();
    std::optional<Timestamp> m_lastBackgroundStart;
};

} // namespace tessavane
