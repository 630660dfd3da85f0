/*
 * Runs price requests on a worker and brings the page up to date afterwards through the reloading
 * interface. The collection refresh reports its state through the build monitor, whose running
 * flag also blocks a second start. Row refreshes share one coroutine and a set of keys that marks
 * the rows in flight. After each suspension the coroutines check a guarded pointer before they
 * touch members, since the object may be destroyed while they wait.
 */
#include "features/pricing/pricing_page_refreshes.h"

#include "features/pricing/pricing_build_monitor.h"
#include "features/pricing/pricing_ledger_listing.h"
#include "features/pricing/pricing_page_reloading.h"
#include "foundation/concurrency/cancellation.h"
#include "foundation/errors/app_error.h"
#include "foundation/localization/l10n.h"
#include "models/pricing/missing_price_row_status_names.h"
#include "services/pricing/catalog_price_build_controls.h"
#include "services/pricing/collection_missing_price_refreshing.h"
#include "services/pricing/pricing_failure_error.h"
#include "services/pricing/pricing_request_coordinator.h"
#include "ui/concurrency/worker_call.h"
#include "ui/properties/assign_property.h"

#include <QPointer>

#include <utility>

namespace tessavane {
namespace {

// A request that stored nothing because its source failed is a failure to the user, not a refreshed price.
void throwWhenNothingWasPriced(const PricingCardFetchResult& result)
{
    // All three conditions must hold: a failure that still came with, say, two inserted prices
    // counts as a success, and so does a result with no failure and nothing inserted.
    if (result.failure && result.insertedCount == 0 && result.pricedVariantIDs.empty()) {
        throwPricingFailure(*result.failure);
    }
}

} // namespace

PricingPageRefreshes::PricingPageRefreshes(Services services, const PricingLedgerListing& listing,
                                           PricingBuildMonitor& monitor, PricingPageReloading& page, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_listing(listing)
    , m_monitor(monitor)
    , m_page(page)
{
}

void PricingPageRefreshes::setMissingRefreshSummary(std::optional<std::string> summary)
{
    assignProperty(this, m_missingRefreshSummary, std::move(summary),
                   &PricingPageRefreshes::missingRefreshSummaryChanged);
}

void PricingPageRefreshes::setRowRefreshing(const std::string& key, bool refreshing)
{
    // insert().second and the erase count tell whether the set really changed, so marking a marked
    // row or clearing an unmarked one emits nothing.
    const bool changed = refreshing ? m_refreshingRowIDs.insert(key).second : m_refreshingRowIDs.erase(key) > 0;
    if (changed) {
        emit refreshingRowIDsChanged();
    }
}

QCoro::Task<void> PricingPageRefreshes::refreshMissingPrices()
{
    const auto refresher = m_services.collectionRefresh;
    if (!refresher || m_listing.ledger().summary.missingItemCount <= 0 ||
        m_monitor.collectionRefreshProgress().isRunning) {
        co_return;
    }
    const QPointer<PricingPageRefreshes> self(this);
    // Taken before the work starts, because the reload below can change the ledger's count and the
    // result line needs the old one.
    const std::int64_t missingBefore = m_listing.ledger().summary.missingItemCount;
    setMissingRefreshSummary(std::nullopt);
    PricingRefreshProgress running = m_monitor.collectionRefreshProgress();
    running.isRunning = true;
    // Set before the first suspension, so a second call made meanwhile stops at the check above.
    m_monitor.setCollectionRefreshProgress(running);

    enum class Outcome { succeeded, cancelled, failed };
    Outcome outcome = Outcome::succeeded;
    try {
        auto refreshing = onWorker([refresher] { refresher->refreshMissingCollection(); });
        co_await refreshing;
    } catch (const CancellationError&) {
        outcome = Outcome::cancelled;
    } catch (const AppError& error) {
        // Cancellation can arrive as its own exception type or as an AppError of the cancelled
        // kind; both end the same way.
        outcome = error.kind() == AppError::Kind::cancelled ? Outcome::cancelled : Outcome::failed;
    } catch (...) {
        outcome = Outcome::failed;
    }
    if (!self) {
        co_return;
    }
    // Runs for every outcome, so the provisional running state set above gives way to what the
    // refresher reports, also after a cancel or a failure.
    m_monitor.setCollectionRefreshProgress(refresher->progress());
    if (outcome == Outcome::cancelled) {
        co_return;
    }
    // A failed run reloads as well, since it may have stored some prices before it stopped; it
    // just leaves no result line.
    co_await m_page.load(false);
    if (!self || outcome == Outcome::failed) {
        co_return;
    }
    // Read after the reload, so the last number is the count still missing. With 10 missing
    // before, 10 completed, 7 updated and 3 left, the line reads 10 missing, 10 checked, 7 found,
    // 3 unavailable.
    const PricingRefreshProgress& progress = m_monitor.collectionRefreshProgress();
    setMissingRefreshSummary(L10n::resolved(
        "pricing.missing_refresh_result",
        "%lld missing · %lld checked · %lld TCGplayer prices found · %lld unavailable",
        {missingBefore, progress.completed, progress.cardsUpdated, m_listing.ledger().summary.missingItemCount}));
}

QCoro::Task<void> PricingPageRefreshes::refreshCollectionRow(CollectionPricingLedgerRow row)
{
    QCoro::Task<void> refreshing = refreshCard(row.id.rawValue(), row.cardID, row.variantID, false);
    co_await refreshing;
}

QCoro::Task<void> PricingPageRefreshes::refreshMissingRow(MissingCatalogPriceRow row)
{
    QCoro::Task<void> refreshing = refreshCard(missingCatalogPriceRowID(row), row.cardID, row.variantID, true);
    co_await refreshing;
}

QCoro::Task<void> PricingPageRefreshes::refreshCard(std::string key, CardID cardID,
                                                    std::optional<CardVariantID> variantID, bool reloadsMissingFirst)
{
    // The key is the lock for a row: it is added before the first suspension and removed on each
    // path that ends with this object alive.
    if (m_refreshingRowIDs.contains(key)) {
        co_return;
    }
    const QPointer<PricingPageRefreshes> self(this);
    setRowRefreshing(key, true);
    const auto coordinator = m_services.coordinator;
    // Holds the failure past the handler, so the row can be unmarked before the caller sees the
    // exception.
    std::exception_ptr failure;
    try {
        if (!coordinator) {
            // Thrown inside the try block so that a missing coordinator takes the same path as a
            // failed request and the mark is removed.
            throw AppError::featureUnavailable();
        }
        auto requesting = onWorker([coordinator, cardID, variantID] {
            return coordinator->refreshCard(cardID, variantID, PricingNetworkSource::manualRefresh);
        });
        const PricingCardFetchResult result = co_await requesting;
        throwWhenNothingWasPriced(result);
    } catch (...) {
        failure = std::current_exception();
    }
    // With the object gone there is no mark left to clear, but the caller still gets the failure.
    if (!self) {
        if (failure) {
            std::rethrow_exception(failure);
        }
        co_return;
    }
    if (failure) {
        // Cleared before the rethrow; otherwise the key would stay in the set and later calls for
        // this row would return at once.
        setRowRefreshing(key, false);
        std::rethrow_exception(failure);
    }
    if (reloadsMissingFirst) {
        co_await m_page.reloadMissingWithNames();
        if (!self) {
            co_return;
        }
    }
    // The row stays marked during the reloads, so a second request for it can't start until they
    // are done.
    co_await m_page.load(true);
    if (!self) {
        co_return;
    }
    if (m_services.priceBuild) {
        m_monitor.setCatalogBuildSnapshot(m_services.priceBuild->currentSnapshot());
    }
    setRowRefreshing(key, false);
}

} // namespace tessavane
