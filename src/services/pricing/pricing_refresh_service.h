#pragma once

#include "foundation/concurrency/cancellation.h"
#include "foundation/concurrency/shared_outcome.h"
#include "foundation/ids/typed_id.h"
#include "foundation/logging/app_logger.h"
#include "foundation/time/iso8601.h"
#include "models/pricing/pricing_provider.h"
#include "models/pricing/pricing_refresh_progress.h"
#include "services/pricing/collection_missing_price_refreshing.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

class NotificationCenter;
class PricingRepository;
class PricingRequestCoordinator;

// Refreshes the market prices of one card, of every owned card, or of the owned items without a usable price; keeps
// one bookkeeping row per refresh scope and, after each collection-wide run, a valuation snapshot of the collection.
// Calls block; make them from worker threads. Collection-wide runs keep `maxConcurrent` card refreshes in flight on
// threads of their own.
class PricingRefreshService final : public CollectionMissingPriceRefreshing {
public:
    using Clock = std::function<Timestamp()>;

    // Without a coordinator the service asks the providers itself, in list order.
    PricingRefreshService(std::vector<std::shared_ptr<PricingProvider>> providers,
                          std::shared_ptr<PricingRepository> repository,
                          std::shared_ptr<PricingRequestCoordinator> coordinator, int maxConcurrent,
                          NotificationCenter& notifications, Clock now = {});
    ~PricingRefreshService() override;
    PricingRefreshService(const PricingRefreshService&) = delete;
    PricingRefreshService& operator=(const PricingRefreshService&) = delete;

    // Writes the "card:<id>" row. Without a coordinator, a failing provider is counted and the next one asked, and a
    // card that cannot be priced ends the call quietly without a row. Returns why nothing was stored when a price
    // source failed; none when prices were stored or no source failed.
    std::optional<PricingFailureCategory> refresh(const CardID& cardID, const CancellationToken& cancellation = {});
    // Every owned card once, whatever its copies and variants; a failing card is counted, never fails the run. Writes
    // the "collection" row at the start and at the end, then a valuation snapshot.
    void refreshCollection(const CancellationToken& cancellation = {});
    // The owned items without a usable price, one refresh per card; a call while a run is in flight joins it and
    // receives its outcome. Logs its counts, and posts the pricing change when prices were found.
    void refreshMissingCollection() override;

    PricingRefreshProgress progress() const override;
    // Callers that started or joined the missing-price run in flight; 0 when none runs.
    std::size_t missingRefreshCallers() const;

private:
    struct MissingPriceAttempt {
        std::int64_t inserted = 0;
        std::int64_t primary = 0;
        std::int64_t secondary = 0;
    };
    class RunningScope;

    void performRefreshMissingCollection();
    MissingPriceAttempt refreshMissingItem(const CardID& cardID, const std::optional<CardVariantID>& variantID);
    // The observations stored for the card; 0 when it cannot be priced. The first error fails the card.
    std::int64_t refreshOwnedCard(const CardID& cardID, const CancellationToken& cancellation);
    // Asks every provider in list order and stores each answer.
    std::int64_t storeQuotesFromEveryProvider(const PricingRequest& request, const CancellationToken& cancellation);
    // Takes the progress lock: the variants of a refresh that failed.
    void countFailedVariants(std::int64_t count);
    // Under the progress lock: one more failed refresh, the first one's reason kept.
    void countFailure(PricingFailureCategory category);
    static std::vector<std::optional<CardVariantID>> variantTargets(const PricingRequest& request);
    void markVariantsFailed(const PricingRequest& request, PricingFailureCategory category,
                            const std::string& description);
    // A card that refreshed again is no longer a failure of an earlier run.
    void clearFailedVariants(const PricingRequest& request);
    std::optional<std::int64_t> missingItemCount();
    void startRun(std::int64_t total);
    void writeStartRow(const std::string& scope);
    void persistState(const std::string& scope);
    void recordValuationSnapshot();
    // Calls `work` for 0..count-1 with at most `maxConcurrent` calls in flight; `work` must not throw.
    void runWindow(std::size_t count, const std::function<void(std::size_t)>& work) const;

    std::vector<std::shared_ptr<PricingProvider>> m_providers;
    std::shared_ptr<PricingRepository> m_repository;
    std::shared_ptr<PricingRequestCoordinator> m_coordinator;
    int m_maxConcurrent;
    NotificationCenter& m_notifications;
    Clock m_now;
    AppLogger m_log{AppLogCategory::pricing};

    mutable std::mutex m_progressLock;
    PricingRefreshProgress m_progress;
    mutable std::mutex m_runningLock;
    // A failure reaches each joined caller as its own copy of the error.
    std::optional<std::shared_future<SharedOutcome<void>>> m_running;
    std::size_t m_runningCallers = 0;
};

} // namespace tessavane
