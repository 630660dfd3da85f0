/*
 * Asks the price sources for quotes, stores them and keeps a tally that other threads can read
 * while it runs. The three public refreshes share that single tally: startRun resets it, the
 * workers add to it under m_progressLock, a RunningScope ends it and persistState copies it into
 * the scope's row. The collection-wide runs first reduce their items to distinct cards, then let
 * runWindow spread these over threads, where a card's error becomes a count instead of ending the
 * run. The missing-price run in flight is guarded separately by m_runningLock, and neither lock is
 * held while a source is asked.
 */
#include "services/pricing/pricing_refresh_service.h"

#include "data/database/sqlite_error.h"
#include "data/repositories/pricing_repository.h"
#include "foundation/errors/app_error.h"
#include "foundation/ids/uuid.h"
#include "foundation/network/http_transport.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/notifications/notification_names.h"
#include "models/pricing/catalog_price_build_policy.h"
#include "models/pricing/collection_valuation_snapshot.h"
#include "models/pricing/pricing_refresh_state.h"
#include "models/pricing/pricing_variant_attempt.h"
#include "models/pricing/unique_owned_card.h"
#include "services/pricing/pricing_request_coordinator.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <unordered_set>

namespace tessavane {
namespace {

constexpr const char* pricingRefreshCollectionScope = "collection";
constexpr const char* pricingRefreshMissingScope = "collection-missing";
constexpr const char* pricingRefreshSnapshotSource = "pricing_refresh";

PricingRefreshState pricingRefreshStateRow(const std::string& scope)
{
    auto state = PricingRefreshState::empty();
    state.scope = scope;
    return state;
}

} // namespace

// Marks the tally as no longer running on every way out of an operation that has its work list.
class PricingRefreshService::RunningScope {
public:
    explicit RunningScope(PricingRefreshService& service)
        : m_service(service)
    {
    }
    // Takes the progress lock, which is not recursive, so a guard on it must be gone before the
    // scope ends. The operations keep their guards in inner blocks declared after the scope for
    // this reason.
    ~RunningScope()
    {
        const std::lock_guard lock(m_service.m_progressLock);
        m_service.m_progress.isRunning = false;
    }
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;

private:
    PricingRefreshService& m_service;
};

// At least one worker is kept: with a limit of 0, runWindow would start no thread and return with
// no card refreshed. An empty clock is replaced by the system clock, so m_now can be called
// without a check.
PricingRefreshService::PricingRefreshService(std::vector<std::shared_ptr<PricingProvider>> providers,
                                             std::shared_ptr<PricingRepository> repository,
                                             std::shared_ptr<PricingRequestCoordinator> coordinator, int maxConcurrent,
                                             NotificationCenter& notifications, Clock now)
    : m_providers(std::move(providers))
    , m_repository(std::move(repository))
    , m_coordinator(std::move(coordinator))
    , m_maxConcurrent(std::max(1, maxConcurrent))
    , m_notifications(notifications)
    , m_now(now ? std::move(now) : Clock([] { return Timestamp(std::chrono::system_clock::now()); }))
{
}

PricingRefreshService::~PricingRefreshService() = default;

PricingRefreshProgress PricingRefreshService::progress() const
{
    const std::lock_guard lock(m_progressLock);
    return m_progress;
}

// Replaces the whole tally, so counts and the first failure of the operation before do not leak
// into this one.
void PricingRefreshService::startRun(std::int64_t total)
{
    const std::lock_guard lock(m_progressLock);
    m_progress = PricingRefreshProgress{};
    m_progress.isRunning = true;
    m_progress.total = total;
}

std::optional<PricingFailureCategory> PricingRefreshService::refresh(const CardID& cardID,
                                                                     const CancellationToken& cancellation)
{
    startRun(1);
    const RunningScope running(*this);
    cancellation.throwIfCancelled();
    // Kept apart from the shared tally, which another operation may reset meanwhile.
    std::optional<PricingFailureCategory> unrefreshed;
    if (m_coordinator) {
        const auto result =
            m_coordinator->refreshCard(cardID, std::nullopt, PricingNetworkSource::refresh, {}, cancellation);
        // A failure counts only when nothing was stored. With 3 quotes inserted and one source
        // failing, the card is updated and the call returns none; with 0 inserted, the failure is
        // counted and returned.
        if (result.failure && result.insertedCount == 0) {
            unrefreshed = result.failure;
        }
        const std::lock_guard lock(m_progressLock);
        // The tally counts cards, not quotes: 3 inserted quotes still set cardsUpdated to 1.
        m_progress.completed = 1;
        (result.insertedCount > 0 ? m_progress.cardsUpdated : m_progress.cardsMissing) = 1;
        if (unrefreshed) {
            countFailure(*unrefreshed);
        }
    } else {
        const auto request = m_repository->cardPricingContext(cardID);
        if (!request) {
            return std::nullopt;
        }
        const PricingRequestContext context{std::nullopt, std::nullopt, cancellation};
        std::int64_t stored = 0;
        std::optional<PricingFailureCategory> firstFailure;
        for (const auto& provider : m_providers) {
            cancellation.throwIfCancelled();
            try {
                stored += m_repository->insertQuotes(provider->quotes(*request, context), request->variants);
            } catch (const CancellationError&) {
                throw AppError::cancelled();
            } catch (...) {
                const auto category = classifyPricingFailure(std::current_exception());
                // Keeps the reason of the first provider that failed; later ones only add to the
                // error count.
                firstFailure = firstFailure.value_or(category);
                const std::lock_guard lock(m_progressLock);
                countFailure(category);
            }
        }
        // When the first provider fails and the second stores 4 quotes, the tally shows 1 error
        // and 1 updated card, and the call returns none.
        if (stored == 0) {
            unrefreshed = firstFailure;
        }
        const std::lock_guard lock(m_progressLock);
        m_progress.completed = 1;
        (stored > 0 ? m_progress.cardsUpdated : m_progress.cardsMissing) = 1;
    }
    persistState("card:" + cardID.rawValue());
    return unrefreshed;
}

void PricingRefreshService::refreshCollection(const CancellationToken& cancellation)
{
    // Read before the tally is reset, so a failure here leaves the previous tally as it was.
    const auto owned = m_repository->uniqueOwnedCards();
    startRun(static_cast<std::int64_t>(owned.size()));
    const RunningScope running(*this);
    writeStartRow(pricingRefreshCollectionScope);

    std::vector<CardID> cards;
    std::unordered_set<CardID> seen;
    for (const auto& row : owned) {
        // insert reports false for a card already seen, so rows of the same card lead to one
        // refresh and the order of first appearance is kept.
        if (seen.insert(row.cardID).second) {
            cards.push_back(row.cardID);
        }
    }
    {
        // The total started as the number of rows and is now the number of distinct cards: 5 rows
        // over 3 cards go from 5 to 3, which lets completed reach total.
        const std::lock_guard lock(m_progressLock);
        m_progress.total = static_cast<std::int64_t>(cards.size());
    }
    // Runs on the worker threads, where an escaping exception would terminate the process, so
    // anything thrown becomes a category. After a cancellation the remaining cards fail at the
    // check in refreshOwnedCard and the run still reaches its closing row.
    runWindow(cards.size(), [&](std::size_t index) {
        std::optional<std::int64_t> stored;
        std::optional<PricingFailureCategory> failure;
        try {
            stored = refreshOwnedCard(cards[index], cancellation);
        } catch (...) {
            failure = classifyPricingFailure(std::current_exception());
        }
        const std::lock_guard lock(m_progressLock);
        ++m_progress.completed;
        // Empty only when the refresh threw. A stored count of 0 is a card without new prices,
        // counted as missing and not as an error.
        if (!stored) {
            countFailure(failure.value_or(PricingFailureCategory::unknown));
        } else {
            ++(*stored > 0 ? m_progress.cardsUpdated : m_progress.cardsMissing);
        }
    });
    // Saved before the snapshot, so the row of the finished run stands even if reading the ledger
    // or recording the snapshot throws.
    persistState(pricingRefreshCollectionScope);
    recordValuationSnapshot();
}

std::int64_t PricingRefreshService::refreshOwnedCard(const CardID& cardID, const CancellationToken& cancellation)
{
    cancellation.throwIfCancelled();
    std::optional<PricingRequest> request;
    try {
        request = m_repository->cardPricingContext(cardID);
    } catch (...) {
        // Without the card's context its variants are unknown, so the card counts as one failed
        // variant.
        countFailedVariants(1);
        throw;
    }
    if (!request) {
        return 0;
    }
    std::int64_t stored = 0;
    try {
        stored = storeQuotesFromEveryProvider(*request, cancellation);
    } catch (...) {
        // The error is kept before the bookkeeping and then thrown on for the caller to count. A
        // card with 3 variants adds 3 to failedVariants here and 1 to errors in refreshCollection.
        const auto failure = std::current_exception();
        markVariantsFailed(*request, classifyPricingFailure(failure), describeError(failure));
        countFailedVariants(static_cast<std::int64_t>(variantTargets(*request).size()));
        throw;
    }
    // Reached whenever no provider threw, even with 0 quotes stored: the card was asked
    // successfully, so an earlier failure mark no longer applies.
    clearFailedVariants(*request);
    return stored;
}

void PricingRefreshService::countFailedVariants(std::int64_t count)
{
    const std::lock_guard lock(m_progressLock);
    m_progress.failedVariants += count;
}

// Does not lock by itself, because its callers already hold the progress lock and taking it twice
// would block.
void PricingRefreshService::countFailure(PricingFailureCategory category)
{
    ++m_progress.errors;
    if (!m_progress.firstFailure) {
        m_progress.firstFailure = category;
    }
}

// The variant keys under which attempts are stored. A card without variants yields one empty key,
// so it can still be marked and counted: 2 variants give 2 targets, 0 give 1.
std::vector<std::optional<CardVariantID>> PricingRefreshService::variantTargets(const PricingRequest& request)
{
    std::vector<std::optional<CardVariantID>> targets;
    for (const auto& variant : request.variants) {
        targets.emplace_back(variant.id);
    }
    if (targets.empty()) {
        targets.emplace_back(std::nullopt);
    }
    return targets;
}

// The card's variants join the page's failed prices, so they are counted and can be tried again from there.
void PricingRefreshService::markVariantsFailed(const PricingRequest& request, PricingFailureCategory category,
                                               const std::string& description)
{
    // A cancelled refresh says nothing about the source, so it neither raises the attempt count
    // nor delays the next try.
    if (category == PricingFailureCategory::cancelled) {
        return;
    }
    try {
        const Timestamp now = m_now();
        for (const auto& variantID : variantTargets(request)) {
            const auto previous = m_repository->pricingVariantAttempt(request.cardID, variantID);
            PricingVariantAttempt attempt;
            attempt.cardID = request.cardID;
            attempt.variantID = variantID;
            attempt.classification = PricingVariantClassification::failed;
            // The count continues from the stored attempt, and the retry delay is worked out from
            // the new number: after 2 earlier attempts this is the 3rd. An attempt not yet stored
            // starts at 1.
            attempt.attemptCount = (previous ? previous->attemptCount : 0) + 1;
            attempt.lastAttemptedAt = now;
            attempt.nextEligibleAt = now + CatalogPriceBuildPolicy::retryDelay(attempt.attemptCount, category);
            attempt.failureCategory = category;
            attempt.retryEligible = true;
            attempt.lastError = description;
            m_repository->upsertPricingVariantAttempt(attempt);
        }
    } catch (...) {
        // The failure is still counted in the run's tally.
        m_log.error("could not record the failed price refresh of " + request.cardID.rawValue());
    }
}

void PricingRefreshService::clearFailedVariants(const PricingRequest& request)
{
    try {
        for (const auto& variantID : variantTargets(request)) {
            const auto previous = m_repository->pricingVariantAttempt(request.cardID, variantID);
            // Attempts with another classification were not written by markVariantsFailed and
            // stay.
            if (previous && previous->classification == PricingVariantClassification::failed) {
                m_repository->deletePricingVariantAttempt(request.cardID, variantID);
            }
        }
    } catch (...) {
        // The prices are stored; a stale failure mark is cleared by the next refresh.
        m_log.error("could not clear the failed price refresh of " + request.cardID.rawValue());
    }
}

std::int64_t PricingRefreshService::storeQuotesFromEveryProvider(const PricingRequest& request,
                                                                 const CancellationToken& cancellation)
{
    const PricingRequestContext context{std::nullopt, std::nullopt, cancellation};
    std::int64_t stored = 0;
    for (const auto& provider : m_providers) {
        // Each answer is stored before the next provider is asked. If the second provider throws,
        // the first one's quotes stay stored although the card counts as failed.
        stored += m_repository->insertQuotes(provider->quotes(request, context), request.variants);
    }
    return stored;
}

void PricingRefreshService::refreshMissingCollection()
{
    std::promise<SharedOutcome<void>> promise;
    std::shared_future<SharedOutcome<void>> shared;
    bool starts = false;
    {
        // Looking for a run and registering a new one happen under one lock, so two simultaneous
        // calls cannot both start. The starter sets the caller count to 0 and then adds itself,
        // giving 1; a joining call makes it 2.
        const std::lock_guard lock(m_runningLock);
        if (m_running) {
            shared = *m_running;
        } else {
            shared = promise.get_future().share();
            m_running = shared;
            m_runningCallers = 0;
            starts = true;
        }
        ++m_runningCallers;
    }
    // A joined caller waits outside the lock, so others can still join and the starter can take
    // the lock to end the run. Its own promise stays unused.
    if (!starts) {
        shared.get().valueOrRaise();
        return;
    }
    std::exception_ptr failure;
    try {
        performRefreshMissingCollection();
        // The outcome is set before m_running is cleared, so a call arriving in between joins the
        // ended run and gets its result at once.
        promise.set_value(SharedOutcome<void>());
    } catch (...) {
        failure = std::current_exception();
        // The joined callers each throw a copy; this caller throws the error itself.
        promise.set_value(SharedFailure::keep<CancellationError, AppError, URLError, SQLiteError>(failure));
    }
    {
        // Done after failures as well, otherwise later calls would keep joining the ended run and
        // receive its old error. Waiting callers hold their own copies of the shared future, so
        // the reset does not affect them.
        const std::lock_guard lock(m_runningLock);
        m_running.reset();
        m_runningCallers = 0;
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

std::size_t PricingRefreshService::missingRefreshCallers() const
{
    const std::lock_guard lock(m_runningLock);
    return m_running ? m_runningCallers : 0;
}

// A ledger that cannot be read gives no count instead of an error, so that this figure alone does
// not fail the run.
std::optional<std::int64_t> PricingRefreshService::missingItemCount()
{
    try {
        return m_repository->collectionPricingLedger().summary.missingItemCount;
    } catch (...) {
        return std::nullopt;
    }
}

void PricingRefreshService::performRefreshMissingCollection()
{
    // Has to be read before any price is stored, since the difference to the count afterwards
    // becomes the number of items found.
    const std::int64_t before = missingItemCount().value_or(0);
    const auto items = m_repository->itemsMissingPricing();
    std::vector<std::pair<CardID, std::optional<CardVariantID>>> selected;
    std::unordered_set<CardID> seen;
    for (const auto& item : items) {
        // The first item of a card decides which variant is passed on; further items of that card
        // are skipped.
        if (seen.insert(item.cardID).second) {
            selected.emplace_back(item.cardID, item.variantID);
        }
    }
    startRun(static_cast<std::int64_t>(selected.size()));
    const RunningScope running(*this);
    // With nothing to refresh the run writes just its closing row, without a start row,
    // notification or snapshot. The inner block releases the lock first, because persistState
    // takes it again through progress().
    if (selected.empty()) {
        {
            const std::lock_guard lock(m_progressLock);
            m_progress.cardsMissing = before;
        }
        persistState(pricingRefreshMissingScope);
        return;
    }
    writeStartRow(pricingRefreshMissingScope);
    runWindow(selected.size(), [&](std::size_t index) {
        std::optional<MissingPriceAttempt> attempt;
        std::optional<PricingFailureCategory> failure;
        try {
            attempt = refreshMissingItem(selected[index].first, selected[index].second);
        } catch (...) {
            failure = classifyPricingFailure(std::current_exception());
        }
        const std::lock_guard lock(m_progressLock);
        ++m_progress.completed;
        // Returning here ends this card's work only; the worker goes on with the next index.
        if (!attempt) {
            countFailure(failure.value_or(PricingFailureCategory::unknown));
            return;
        }
        m_progress.primarySourceAttempts += attempt->primary;
        m_progress.secondarySourceAttempts += attempt->secondary;
        ++(attempt->inserted != 0 ? m_progress.cardsUpdated : m_progress.cardsMissing);
    });

    // Once the run is over the counts speak of owned items rather than refreshes.
    if (const auto after = missingItemCount()) {
        const std::lock_guard lock(m_progressLock);
        m_progress.cardsUpdated = std::max<std::int64_t>(0, before - *after);
        m_progress.cardsMissing = *after;
    }
    const auto tally = progress();
    m_log.info("missing-price refresh selected=" + std::to_string(selected.size()) + " checked=" +
               std::to_string(tally.completed) + " tcgdex=" + std::to_string(tally.primarySourceAttempts) +
               " secondary=" + std::to_string(tally.secondarySourceAttempts) +
               " found=" + std::to_string(tally.cardsUpdated) + " unavailable=" + std::to_string(tally.cardsMissing));
    if (tally.cardsUpdated > 0) {
        // No lock is held here; the application's dispatcher delivers on the main thread.
        m_notifications.post(NotificationName::pricingDidChange);
    }
    persistState(pricingRefreshMissingScope);
    recordValuationSnapshot();
}

PricingRefreshService::MissingPriceAttempt
PricingRefreshService::refreshMissingItem(const CardID& cardID, const std::optional<CardVariantID>& variantID)
{
    if (m_coordinator) {
        const auto result = m_coordinator->refreshCard(cardID, variantID, PricingNetworkSource::refresh, {});
        // The two flags become 0 or 1, so summing them over the run gives the number of cards for
        // which each source was consulted.
        return {result.insertedCount, result.consultedPrimarySource ? 1 : 0, result.consultedSecondarySource ? 1 : 0};
    }
    const auto request = m_repository->cardPricingContext(cardID);
    // An attempt of zeros is still an attempt, so the card is counted as missing and not as an
    // error.
    if (!request) {
        return {};
    }
    // The providers together count as one primary attempt, however many there are; if one throws,
    // the attempt is not tallied.
    return {storeQuotesFromEveryProvider(*request, {}), 1, 0};
}

// Holds just the scope and the start time, with the remaining fields as the empty state has them,
// until persistState saves the results under the same scope.
void PricingRefreshService::writeStartRow(const std::string& scope)
{
    auto state = pricingRefreshStateRow(scope);
    state.lastStartedAt = m_now();
    m_repository->saveRefreshState(state);
}

void PricingRefreshService::persistState(const std::string& scope)
{
    // Works on a copy taken under the progress lock, so the caller must not hold that lock, and
    // the database write happens outside it.
    const auto tally = progress();
    auto state = pricingRefreshStateRow(scope);
    const Timestamp now = m_now();
    state.lastStartedAt = now;
    state.lastCompletedAt = now;
    state.cardsChecked = tally.completed;
    state.cardsUpdated = tally.cardsUpdated;
    state.cardsMissing = tally.cardsMissing;
    state.errorCount = tally.errors;
    if (tally.firstFailure) {
        // The name of the first failure's category, not the message of the error.
        state.lastError = std::string(toString(*tally.firstFailure));
    }
    m_repository->saveRefreshState(state);
}

void PricingRefreshService::recordValuationSnapshot()
{
    // Read anew after the run, so the snapshot includes the prices just stored.
    const auto summary = m_repository->collectionPricingLedger().summary;
    CollectionValuationSnapshot snapshot;
    snapshot.id = CollectionValuationSnapshotID(UUID::random().lowercasedString());
    snapshot.capturedAt = m_now();
    snapshot.estimatedValue = summary.catalogValue;
    snapshot.currency = summary.currency;
    snapshot.pricedItemCount = summary.pricedItemCount;
    snapshot.ownedCopyCount = summary.ownedCopyCount;
    snapshot.uniqueCardCount = summary.ownedItemCount;
    snapshot.missingItemCount = summary.missingItemCount;
    snapshot.source = pricingRefreshSnapshotSource;
    m_repository->recordCollectionValuationSnapshot(snapshot, false);
}

// Workers draw indexes from a shared counter, so a slow card holds up one thread while the others
// go on. With 5 cards and a limit of 2, two threads share indexes 0 to 4, and each stops at the
// first index it draws that is 5 or more.
void PricingRefreshService::runWindow(std::size_t count, const std::function<void(std::size_t)>& work) const
{
    std::atomic<std::size_t> next{0};
    const auto drain = [&] {
        for (std::size_t index = next.fetch_add(1); index < count; index = next.fetch_add(1)) {
            work(index);
        }
    };
    // No more threads than cards: 3 cards with a limit of 8 start 3 threads, and 0 cards start
    // none.
    const auto workers = std::min(count, static_cast<std::size_t>(m_maxConcurrent));
    std::vector<std::thread> threads;
    threads.reserve(workers);
    for (std::size_t worker = 0; worker < workers; ++worker) {
        threads.emplace_back(drain);
    }
    // The threads use the counter and the work by reference, so they must all have ended before
    // this call returns; callers also rely on the tally being complete by then.
    for (auto& thread : threads) {
        thread.join();
    }
}

} // namespace tessavane
