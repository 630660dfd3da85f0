#pragma once

#include "features/collection/presentation_reload_gate.h"
#include "foundation/notifications/notification_center.h"

#include <QCoroTask>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace tessavane {

// What a card details page hears of changes made elsewhere: a collection change reloads it showing the loading
// state, price changes reload it quietly through one coalescing gate. Notifications posted on any thread run their
// reload on the main thread, and none once the part is gone. Main thread only.
class CardDetailsChangeObservers : public QObject {
    Q_OBJECT

public:
    using Reload = std::function<QCoro::Task<void>()>;

    // Registers both observers on `notifications`; none when it is null.
    CardDetailsChangeObservers(NotificationCenter* notifications, Reload reloadShowingLoading, Reload reloadQuietly,
                               QObject* parent = nullptr);
    // Removes both observers: a notification that arrives later does nothing.
    ~CardDetailsChangeObservers() override;

    bool observesCollection() const { return m_collectionObserver.has_value(); }
    bool observesPricing() const { return m_pricingObserver.has_value(); }
    // Coalesces the reloads that price changes cause.
    const PresentationReloadGate& externalReload() const { return *m_externalReload; }

    // Registers the collection observer again (a page that comes back); nothing when it is registered.
    void observeCollectionChanges();
    // The price observer stays: price changes still reload.
    void stopObservingCollection();

Q_SIGNALS:
    void collectionObserverChanged();
    void pricingObserverChanged();

private:
    void observePricingChanges();
    // Runs `work` on the relay's thread while the part is there.
    std::function<void()> onMainThread(std::function<void(CardDetailsChangeObservers&)> work) const;

    NotificationCenter* m_notifications;
    Reload m_reloadShowingLoading;
    Reload m_reloadQuietly;
    std::optional<NotificationCenter::Token> m_collectionObserver;
    std::optional<NotificationCenter::Token> m_pricingObserver;
    PresentationReloadGate* m_externalReload;
    // Lives on the main thread for as long as the part; observers reach the part only through it, so a notification
    // posted on any thread runs its work on the main thread and none once the part is gone.
    std::shared_ptr<QObject> m_relay;
};

} // namespace tessavane
