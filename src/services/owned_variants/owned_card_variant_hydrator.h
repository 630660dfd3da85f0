#pragma once

#include "foundation/concurrency/cancellation.h"
#include "foundation/ids/typed_id.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/time/iso8601.h"
#include "services/owned_variants/owned_card_detail_fetching.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stop_token>
#include <thread>
#include <vector>

namespace tessavane {

class SQLiteDatabase;

// Keeps the owned cards' provider data current: takes due cards of the hydration queue in batches, fetches each
// card's provider document, applies its classification, print variants and prices, and announces what changed.
// One long-lived worker thread, woken by "ownedVariantHydrationNeeded" and by its own retry time.
class OwnedCardVariantHydrator {
public:
    using Clock = std::function<Timestamp()>;

    static constexpr std::int64_t batchSize = 200;
    static constexpr std::size_t cardsInFlight = 3;

    OwnedCardVariantHydrator(std::shared_ptr<SQLiteDatabase> database, std::shared_ptr<OwnedCardDetailFetching> details,
                             std::shared_ptr<OwnedCardPricingApplying> pricing, NotificationCenter& notifications,
                             Clock now = {});
    // Stops the worker, waiting for the cards in flight.
    ~OwnedCardVariantHydrator();
    OwnedCardVariantHydrator(const OwnedCardVariantHydrator&) = delete;
    OwnedCardVariantHydrator& operator=(const OwnedCardVariantHydrator&) = delete;

    // Registers for the wake-up notification and starts the worker, which drains at once; later calls do nothing.
    void start();
    bool isStarted() const;

    // Hydrates the due queue at `now` until no due card is left (every follow-up pass keeps the same `now`), or
    // one card whatever its state. A regular drain started while another runs returns at once.
    void drain(Timestamp now, const std::optional<CardID>& forceCardID = std::nullopt);

    // Provider fetches made since creation.
    std::int64_t fetchCount() const;
    // The wait the last regular drain armed before retrying temporary failures; none when nothing waits.
    std::optional<std::chrono::seconds> armedRetryDelay() const;

private:
    // Shared with the notification observer, which may still run after the hydrator is gone.
    struct Wake {
        std::mutex mutex;
        std::condition_variable_any signal;
        bool kicked = false;
    };

    void run(std::stop_token stop);
    // One batch of the chain; returns whether more due cards wait.
    bool drainBatch(Timestamp now, std::set<std::string>& attempted);
    void hydrate(const CardID& cardID, Timestamp now, bool force);
    void scheduleRetry(Timestamp now);
    // Due cards not given up on and not yet tried in this chain.
    std::vector<CardID> dueCards(Timestamp now, std::int64_t limit, const std::set<std::string>& attempted);
    void announcePricingChange();
    static bool isPermanent(const std::exception_ptr& failure);

    std::shared_ptr<SQLiteDatabase> m_database;
    std::shared_ptr<OwnedCardDetailFetching> m_details;
    std::shared_ptr<OwnedCardPricingApplying> m_pricing;
    NotificationCenter& m_notifications;
    Clock m_now;
    std::shared_ptr<Wake> m_wake = std::make_shared<Wake>();
    CancellationToken m_cancellation;

    mutable std::mutex m_mutex;
    std::optional<NotificationCenter::Token> m_observer;
    bool m_draining = false;
    std::int64_t m_fetches = 0;
    bool m_pricingDirty = false;
    bool m_classificationChanged = false;
    std::set<std::string> m_classificationGaveUp;
    std::optional<std::chrono::seconds> m_retryDelay;

    // Last: stopped and joined first when the hydrator goes.
    std::jthread m_worker;
};

} // namespace tessavane
