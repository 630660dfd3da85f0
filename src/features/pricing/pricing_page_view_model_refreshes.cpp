/*
 * Runs the pricing page's manual price refreshes and the timed pass that follows background price
 * work. Slow calls go to a worker through onWorker, and a coroutine that needs members after a
 * co_await first checks a QPointer, because the page can be destroyed while it waits. Row
 * refreshes and the monitor both write the catalog build snapshot, and the monitor compares it
 * with a baseline that startBuildMonitor must have set. Results reach the page through loadMissing
 * and load, which reread the lists.
 */
#include "features/pricing/pricing_page_view_model.h"
#include "foundation/concurrency/cancellation.h"
#include "foundation/errors/app_error.h"
#include "foundation/localization/l10n.h"
#include "models/pricing/missing_price_row_status_names.h"
#include "services/pricing/catalog_price_build_controls.h"
#include "services/pricing/collection_missing_price_refreshing.h"
#include "services/pricing/pricing_failure_error.h"
#include "services/pricing/pricing_page_repository.h"
#include "services/pricing/pricing_request_coordinator.h"
#include "ui/concurrency/worker_call.h"

#include <QPointer>
#include <QTimer>

namespace tessavane {
namespace {

// A request that stored nothing because its source failed is a failure to the user, not a refreshed price.
void throwWhenNothingWasPriced(const PricingCardFetchResult& result)
{
    // All three conditions must hold: a fetch that reports a failure but inserted 2 prices still
    // counts as a success.
    if (result.failure && result.insertedCount == 0 && result.pricedVariantIDs.empty()) {
        throwPricingFailure(*result.failure);
    }
}

} // namespace

QCoro::Task<void> PricingPageViewModel::refreshMissingPrices()
{
    const auto refresher = m_dependencies.collectionRefresh;
    // Besides a missing refresher or an empty missing count, a run already marked as running ends
    // the call, so a second click starts nothing.
    if (!refresher || m_ledger.summary.missingItemCount <= 0 || m_collectionRefreshProgress.isRunning) {
        co_return;
    }
    const QPointer<PricingPageViewModel> self(this);
    // Taken before the run because the reload below renews the ledger summary. With 12 missing
    // before and 9 after, the message opens with 12 and closes with 9.
    const std::int64_t missingBefore = m_ledger.summary.missingItemCount;
    setMissingRefreshSummary(std::nullopt);
    // Set before the first suspension, so the guard above already sees the run while the worker
    // has yet to report progress.
    PricingRefreshProgress running = m_collectionRefreshProgress;
    running.isRunning = true;
    setCollectionRefreshProgress(running);

    enum class Outcome { succeeded, cancelled, failed };
    Outcome outcome = Outcome::succeeded;
    try {
        auto refreshing = onWorker([refresher] { refresher->refreshMissingCollection(); });
        co_await refreshing;
    } catch (const CancellationError&) {
        outcome = Outcome::cancelled;
    } catch (const AppError& error) {
        // A cancellation can also arrive as an AppError of kind cancelled; both forms must end
        // quietly instead of counting as a failure.
        outcome = error.kind() == AppError::Kind::cancelled ? Outcome::cancelled : Outcome::failed;
    } catch (...) {
        outcome = Outcome::failed;
    }
    if (!self) {
        co_return;
    }
    // The refresher's own progress replaces the provisional running flag on every outcome,
    // including cancellation and failure.
    setCollectionRefreshProgress(refresher->progress());
    if (outcome == Outcome::cancelled) {
        co_return;
    }
    // A failed run reloads too, so any prices stored before the failure show; only its result
    // message is withheld.
    co_await load(false);
    if (!self || outcome == Outcome::failed) {
        co_return;
    }
    setMissingRefreshSummary(
        L10n::resolved("pricing.missing_refresh_result",
                       "%lld missing · %lld checked · %lld TCGplayer prices found · %lld unavailable",
                       {missingBefore, m_collectionRefreshProgress.completed, m_collectionRefreshProgress.cardsUpdated,
                        m_ledger.summary.missingItemCount}));
}

QCoro::Task<void> PricingPageViewModel::refreshCollectionRow(CollectionPricingLedgerRow row)
{
    QCoro::Task<void> refreshing = refreshCard(row.id.rawValue(), row.cardID, row.variantID, false);
    co_await refreshing;
}

// Passes true so that the missing list, where this row stands, is reloaded ahead of the full load.
QCoro::Task<void> PricingPageViewModel::refreshRow(MissingCatalogPriceRow row)
{
    QCoro::Task<void> refreshing = refreshCard(missingCatalogPriceRowID(row), row.cardID, row.variantID, true);
    co_await refreshing;
}

// The parameters are taken by value because the coroutine frame has to own them across its
// suspensions. The key identifies the row in the set of refreshing rows, and a second call with a
// key still in it returns without an error.
QCoro::Task<void> PricingPageViewModel::refreshCard(std::string key, CardID cardID,
                                                    std::optional<CardVariantID> variantID, bool reloadsMissingFirst)
{
    if (m_refreshingRowIDs.contains(key)) {
        co_return;
    }
    const QPointer<PricingPageViewModel> self(this);
    setRowRefreshing(key, true);
    const auto coordinator = m_dependencies.coordinator;
    // Held rather than thrown at once, so that the row's mark is cleared before the caller gets
    // the exception. If the page is gone, the caller still gets it.
    std::exception_ptr failure;
    try {
        if (!coordinator) {
            // Thrown inside the try, so a missing coordinator takes the same clean-up path as a
            // failed request.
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
    if (!self) {
        if (failure) {
            std::rethrow_exception(failure);
        }
        co_return;
    }
    if (failure) {
        setRowRefreshing(key, false);
        std::rethrow_exception(failure);
    }
    if (reloadsMissingFirst) {
        m_namesFilter.reset();
        co_await loadMissing();
        if (!self) {
            co_return;
        }
    }
    co_await load(true);
    if (!self) {
        co_return;
    }
    if (m_dependencies.priceBuild) {
        setCatalogBuildSnapshot(m_dependencies.priceBuild->currentSnapshot());
    }
    // Cleared only after the reloads, so the row stays marked until its new data is in place.
    setRowRefreshing(key, false);
}

PricingPageViewModel::MonitorBaseline PricingPageViewModel::currentBaseline() const
{
    return {m_catalogBuildSnapshot.record.completedCount, m_catalogBuildSnapshot.record.status,
            m_collectionRefreshProgress};
}

void PricingPageViewModel::startBuildMonitor()
{
    // Set before the timer starts, so the first pass reacts only to changes made since this call.
    m_monitorBaseline = currentBaseline();
    m_monitorTimer->start();
}

void PricingPageViewModel::stopBuildMonitor()
{
    // Stops further ticks only; a pass already suspended in a read runs on to its end.
    m_monitorTimer->stop();
}

QCoro::Task<void> PricingPageViewModel::monitorPass()
{
    const QPointer<PricingPageViewModel> self(this);
    // Stays true across every suspension of the pass. The early returns leave it alone because the
    // object no longer exists there.
    m_monitorPassRunning = true;
    if (m_dependencies.priceBuild) {
        setCatalogBuildSnapshot(m_dependencies.priceBuild->currentSnapshot());
    }
    if (m_dependencies.collectionRefresh) {
        setCollectionRefreshProgress(m_dependencies.collectionRefresh->progress());
    }
    const MonitorBaseline before = m_monitorBaseline;
    const MonitorBaseline now = currentBaseline();
    const bool countChanged = now.completedCount != before.completedCount;
    const bool statusChanged = now.status != before.status;
    const bool refreshChanged = !(now.progress == before.progress);

    if (countChanged || statusChanged) {
        // While the build runs, a count going from 40 to 41 reloads the missing list alone. A
        // status that leaves running also reloads the ledger below, even at the same count. A
        // change to running with an equal count reloads nothing.
        if (countChanged || now.status != CatalogPriceBuildStatus::running) {
            m_namesFilter.reset();
            co_await loadMissing();
            if (!self) {
                co_return;
            }
        }
        if (statusChanged && now.status != CatalogPriceBuildStatus::running) {
            // Claims the newest generation before reading. If this read takes 6 and a later one
            // raises the counter to 7, the result is dropped below, so older data can't overwrite
            // newer.
            const std::int64_t generation = ++m_ledgerGeneration;
            const auto repository = m_dependencies.repository;
            std::optional<CollectionPricingLedger> ledger;
            try {
                auto reading = onWorker([repository] { return repository->collectionPricingLedger(); });
                ledger = co_await reading;
            } catch (...) {
                // The next change of status tries again.
            }
            if (!self) {
                co_return;
            }
            if (ledger && generation == m_ledgerGeneration) {
                setLedger(std::move(*ledger));
                syncWindows(false);
            }
        }
    }
    // Progress steps during a collection refresh cause no reload; only the change that ends it
    // does.
    if (refreshChanged && !m_collectionRefreshProgress.isRunning) {
        co_await load(false);
        if (!self) {
            co_return;
        }
    }
    // Moved only when a pass completes, so the next pass compares with the state this one left.
    m_monitorBaseline = currentBaseline();
    m_monitorPassRunning = false;
}

} // namespace tessavane
