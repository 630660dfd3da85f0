/*
 * Works through the queue of owned cards whose provider data is due, on one worker thread that
 * sleeps between passes. A pass runs batch after batch; in a batch up to three short-lived threads
 * claim cards in the store, fetch their documents and write back classification, variants and
 * prices. What changed is collected in flags under m_mutex and posted afterwards without that
 * lock. A separate wake object with its own mutex carries the kick from a notification to the
 * worker.
 */
#include "services/owned_variants/owned_card_variant_hydrator.h"

#include "data/database/sqlite_database.h"
#include "data/stores/owned_variants/owned_variant_store.h"
#include "foundation/errors/app_error.h"
#include "foundation/notifications/notification_names.h"
#include "models/catalog_ingest/catalog_provider_error.h"

#include <algorithm>
#include <atomic>

namespace tessavane {

OwnedCardVariantHydrator::OwnedCardVariantHydrator(std::shared_ptr<SQLiteDatabase> database,
                                                   std::shared_ptr<OwnedCardDetailFetching> details,
                                                   std::shared_ptr<OwnedCardPricingApplying> pricing,
                                                   NotificationCenter& notifications, Clock now)
    : m_database(std::move(database))
    , m_details(std::move(details))
    , m_pricing(std::move(pricing))
    , m_notifications(notifications)
    , m_now(now ? std::move(now) : Clock([] { return Timestamp(std::chrono::system_clock::now()); }))
{
}

// The order matters: the observer goes first, the cancellation then keeps the lanes from taking
// further cards, and the join comes last. Without the cancellation the join would wait for the
// whole chain of batches. The token is copied out so that m_mutex is not held during the call into
// the notification center.
OwnedCardVariantHydrator::~OwnedCardVariantHydrator()
{
    std::optional<NotificationCenter::Token> observer;
    {
        std::lock_guard lock(m_mutex);
        observer = m_observer;
    }
    if (observer) {
        m_notifications.removeObserver(*observer);
    }
    m_cancellation.cancel();
    if (m_worker.joinable()) {
        m_worker.request_stop();
        m_wake->signal.notify_all();
        m_worker.join();
    }
}

void OwnedCardVariantHydrator::start()
{
    // Held over both steps below, so the worker's first drain, which needs this mutex, waits until
    // m_worker is assigned.
    std::lock_guard lock(m_mutex);
    if (m_observer) {
        return;
    }
    m_observer = m_notifications.addObserver(NotificationName::ownedVariantHydrationNeeded,
                                             [wake = m_wake](const Notification&) {
                                                 {
                                                     std::lock_guard wakeLock(wake->mutex);
                                                     wake->kicked = true;
                                                 }
                                                 wake->signal.notify_all();
                                             });
    m_worker = std::jthread([this](std::stop_token stop) { run(stop); });
}

bool OwnedCardVariantHydrator::isStarted() const
{
    std::lock_guard lock(m_mutex);
    return m_observer.has_value();
}

void OwnedCardVariantHydrator::run(std::stop_token stop)
{
    while (!stop.stop_requested()) {
        drain(m_now());
        std::unique_lock lock(m_wake->mutex);
        // A kick that arrives during a drain stays set, so the wait returns at once and a new pass
        // picks up the cards it was about.
        const auto woken = [&] { return m_wake->kicked; };
        if (const auto delay = armedRetryDelay()) {
            m_wake->signal.wait_for(lock, stop, *delay, woken);
        } else {
            m_wake->signal.wait(lock, stop, woken);
        }
        // Several kicks during one drain collapse into this one flag and cost a single further
        // pass.
        m_wake->kicked = false;
    }
}

void OwnedCardVariantHydrator::drain(Timestamp now, const std::optional<CardID>& forceCardID)
{
    // A forced card goes straight to its claim, past the due queue, the set of given-up cards and
    // the m_draining guard.
    if (forceCardID) {
        hydrate(*forceCardID, now, true);
        announcePricingChange();
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        if (m_draining) {
            return;
        }
        m_draining = true;
    }
    // Cards tried once in this chain are not tried again in it, whatever their row says afterwards.
    std::set<std::string> attempted;
    while (drainBatch(now, attempted) && !m_cancellation.isCancelled()) {
    }
    // Prices are announced once for the whole chain, while classification changes are announced
    // after each batch.
    announcePricingChange();
    std::lock_guard lock(m_mutex);
    m_draining = false;
}

bool OwnedCardVariantHydrator::drainBatch(Timestamp now, std::set<std::string>& attempted)
{
    OwnedVariantStore store(*m_database);
    try {
        store.resetInFlightVariantHydration();
    } catch (const std::exception&) {
        // The claims left over stay; the candidates still include in-flight rows.
    }
    const auto batch = dueCards(now, batchSize, attempted);
    // Marked before the lanes start, so a card that fails or is released cannot come back in this
    // chain and keep the loop in drain going.
    for (const auto& card : batch) {
        attempted.insert(card.rawValue());
    }
    std::atomic<std::size_t> cursor = 0;
    {
        // The threads join at the end of this scope, so the lanes are done with their cards before
        // the retry time and the follow-up query are read. A batch of 2 starts 2 lanes, an empty
        // one none.
        std::vector<std::jthread> lanes;
        for (std::size_t lane = 0; lane < std::min(cardsInFlight, batch.size()); ++lane) {
            lanes.emplace_back([&] {
                // The atomic increment hands out each index once, so no two lanes get the same
                // card; a lane ends when its index reaches the batch size.
                for (auto index = cursor++; index < batch.size() && !m_cancellation.isCancelled(); index = cursor++) {
                    hydrate(batch[index], now, false);
                }
            });
        }
    }
    scheduleRetry(now);
    const bool more = !dueCards(now, 1, attempted).empty();
    bool classificationChanged = false;
    {
        std::lock_guard lock(m_mutex);
        std::swap(classificationChanged, m_classificationChanged);
    }
    if (classificationChanged) {
        m_notifications.post(NotificationName::catalogClassificationDidChange);
    }
    return more;
}

std::vector<CardID> OwnedCardVariantHydrator::dueCards(Timestamp now, std::int64_t limit,
                                                       const std::set<std::string>& attempted)
{
    std::set<std::string> skipped;
    {
        std::lock_guard lock(m_mutex);
        skipped = m_classificationGaveUp;
    }
    // With 200 cards tried and none given up, the follow-up query with limit 1 asks for 201 rows,
    // so an untried due card cannot be hidden behind the tried ones.
    skipped.insert(attempted.begin(), attempted.end());
    std::vector<CardID> candidates;
    try {
        // Enough rows that skipping the cards already settled still leaves a full batch.
        candidates =
            OwnedVariantStore(*m_database)
                .ownedVariantHydrationCandidates(now, limit + static_cast<std::int64_t>(skipped.size()), false);
    } catch (const std::exception&) {
        // A failed query counts as nothing due, which ends the chain instead of repeating it.
        return {};
    }
    std::erase_if(candidates, [&](const CardID& card) { return skipped.contains(card.rawValue()); });
    if (candidates.size() > static_cast<std::size_t>(limit)) {
        candidates.resize(static_cast<std::size_t>(limit));
    }
    return candidates;
}

// Takes one card from claim to stored result. Nothing is fetched unless the claim succeeds, and
// the claim ends in one of three ways: the answer is applied, a cancellation releases it, or an
// error is recorded as a temporary or permanent failure. Lanes run this at the same time, so
// shared members are touched under m_mutex only, and never across the fetch.
void OwnedCardVariantHydrator::hydrate(const CardID& cardID, Timestamp now, bool force)
{
    if (m_cancellation.isCancelled()) {
        return;
    }
    OwnedVariantStore store(*m_database);
    std::optional<OwnedVariantHydrationRecord> claimed;
    try {
        claimed = store.claimOwnedVariantHydration(cardID, now, force);
    } catch (const std::exception&) {
        return;
    }
    if (!claimed) {
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        ++m_fetches;
    }
    std::optional<CatalogRemotePricingSnapshot> pricing;
    try {
        auto document = m_details->fetchOwnedCardDetail(claimed->providerCardID, m_cancellation);
        const auto row = store.ownedVariantHydration(cardID);
        if (!row || row->status != OwnedVariantHydrationStatus::inFlight) {
            // Something else settled the card meanwhile (a marker from sync): its answer wins.
            return;
        }
        const bool changed = store.applyOwnedCatalogClassification(cardID, claimed->provider, document.card);
        {
            std::lock_guard lock(m_mutex);
            if (changed) {
                m_classificationChanged = true;
            } else {
                // A card whose classification stayed the same is left out of later regular drains
                // for the life of this object; a forced drain still reaches it.
                m_classificationGaveUp.insert(cardID.rawValue());
            }
        }
        store.applyOwnedProviderVariants(
            cardID,
            OwnedProviderVariantsAnswer{.provider = claimed->provider,
                                        .providerCardID = claimed->providerCardID,
                                        .variants = document.variants,
                                        .variantsWereReported = document.variantsWereReported,
                                        .hydratedAt = now,
                                        .providerUpdatedAt = document.providerUpdatedAt,
                                        .documentChecksum = document.documentChecksum},
            true);
        pricing = std::move(document.pricing);
    } catch (const CancellationError&) {
        // Being cancelled says nothing about the card, so its claim is given back and no failure
        // is recorded.
        try {
            store.releaseOwnedVariantHydrationClaim(cardID);
        } catch (const std::exception&) {
        }
        return;
    } catch (const std::exception& error) {
        try {
            store.failOwnedVariantHydration(cardID, isPermanent(std::current_exception()), describeError(error), now);
        } catch (const std::exception&) {
        }
        return;
    }
    // Outside the try block, so trouble with the prices cannot mark the card itself as failed.
    if (m_pricing->applyPricing(cardID, *pricing)) {
        std::lock_guard lock(m_mutex);
        m_pricingDirty = true;
    }
}

void OwnedCardVariantHydrator::scheduleRetry(Timestamp now)
{
    std::optional<std::chrono::seconds> delay;
    try {
        if (const auto next = OwnedVariantStore(*m_database).nextOwnedVariantHydrationRetry(now)) {
            // Rounded up to whole seconds, so the worker does not wake before the card is due: 1.2
            // s gives 2,199,999,999 / 1,000,000,000 = 2 s. The minimum of 1 keeps a time that is
            // already reached from making the worker spin.
            const auto nanoseconds = static_cast<std::int64_t>((*next - now).count());
            delay = std::chrono::seconds(std::max<std::int64_t>(1, (nanoseconds + 999'999'999) / 1'000'000'000));
        }
    } catch (const std::exception&) {
        delay.reset();
    }
    std::lock_guard lock(m_mutex);
    m_retryDelay = delay;
}

void OwnedCardVariantHydrator::announcePricingChange()
{
    bool dirty = false;
    {
        std::lock_guard lock(m_mutex);
        // Takes and clears the flag in one step under the lock. The post follows outside it, so an
        // observer may call back into fetchCount or armedRetryDelay without a deadlock.
        std::swap(dirty, m_pricingDirty);
    }
    if (dirty) {
        m_notifications.post(NotificationName::pricingDidChange);
    }
}

// Rethrows the failure to sort it by type. A provider error such as notFound is permanent, since
// asking again would bring the same answer; other provider kinds and foreign exceptions count as
// temporary and may be retried.
bool OwnedCardVariantHydrator::isPermanent(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const CatalogProviderError& error) {
        using Kind = CatalogProviderError::Kind;
        const auto kind = error.kind();
        return kind == Kind::unsupportedData || kind == Kind::invalidRequest || kind == Kind::unauthorized ||
               kind == Kind::notFound;
    } catch (...) {
        return false;
    }
}

std::int64_t OwnedCardVariantHydrator::fetchCount() const
{
    std::lock_guard lock(m_mutex);
    return m_fetches;
}

std::optional<std::chrono::seconds> OwnedCardVariantHydrator::armedRetryDelay() const
{
    std::lock_guard lock(m_mutex);
    return m_retryDelay;
}

} // namespace tessavane
