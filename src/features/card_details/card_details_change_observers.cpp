/*
 * Turns notifications about collection and price changes into page reloads on the relay's thread.
 * Both observers call a function built by onMainThread, which posts the work through the relay and
 * drops it if this object is gone. Collection changes start a reload directly, while price changes
 * pass through the reload gate. A token is held for as long as its observer is registered.
 */
#include "features/card_details/card_details_change_observers.h"

#include "features/collection/presentation_reload_gate.h"
#include "foundation/notifications/notification_names.h"
#include "ui/concurrency/detached.h"

#include <QMetaObject>
#include <QPointer>

#include <utility>

namespace tessavane {

// The relay is released with deleteLater because a posting thread holds a reference for a moment
// and may drop the last one, away from the thread the relay lives on. It is set up before the
// observers are registered, since their callbacks capture it.
CardDetailsChangeObservers::CardDetailsChangeObservers(NotificationCenter* notifications, Reload reloadShowingLoading,
                                                       Reload reloadQuietly, QObject* parent)
    : QObject(parent)
    , m_notifications(notifications)
    , m_reloadShowingLoading(std::move(reloadShowingLoading))
    , m_reloadQuietly(std::move(reloadQuietly))
    , m_externalReload(new PresentationReloadGate(this))
    , m_relay(new QObject, [](QObject* relay) { relay->deleteLater(); })
{
    observeCollectionChanges();
    observePricingChanges();
}

CardDetailsChangeObservers::~CardDetailsChangeObservers()
{
    if (!m_notifications) {
        return;
    }
    if (m_collectionObserver) {
        m_notifications->removeObserver(*m_collectionObserver);
    }
    if (m_pricingObserver) {
        m_notifications->removeObserver(*m_pricingObserver);
    }
}

std::function<void()>
CardDetailsChangeObservers::onMainThread(std::function<void(CardDetailsChangeObservers&)> work) const
{
    // Held weakly, so a registered callback does not keep the relay alive after this object.
    const std::weak_ptr<QObject> relay = m_relay;
    const QPointer<const CardDetailsChangeObservers> self(this);
    return [relay, self, work = std::move(work)] {
        if (const auto target = relay.lock()) {
            QMetaObject::invokeMethod(
                target.get(),
                [self, work] {
                    // Checked again when the queued work runs, as the object may have been
                    // destroyed since the notification was posted.
                    if (self) {
                        work(const_cast<CardDetailsChangeObservers&>(*self));
                    }
                },
                Qt::QueuedConnection);
        }
    };
}

void CardDetailsChangeObservers::observeCollectionChanges()
{
    // Guards against a second registration, which would overwrite the first token and leave that
    // observer impossible to remove.
    if (m_collectionObserver || !m_notifications) {
        return;
    }
    auto reload = onMainThread(
        [](CardDetailsChangeObservers& part) { detached(part.m_reloadShowingLoading(), "load the card page"); });
    m_collectionObserver = m_notifications->addObserver(NotificationName::collectionDidChange,
                                                        [reload](const Notification&) { reload(); });
    Q_EMIT collectionObserverChanged();
}

void CardDetailsChangeObservers::observePricingChanges()
{
    if (!m_notifications) {
        return;
    }
    auto reload =
        onMainThread([](CardDetailsChangeObservers& part) { part.m_externalReload->request(part.m_reloadQuietly); });
    m_pricingObserver =
        m_notifications->addObserver(NotificationName::pricingDidChange, [reload](const Notification&) { reload(); });
    Q_EMIT pricingObserverChanged();
}

void CardDetailsChangeObservers::stopObservingCollection()
{
    if (m_collectionObserver) {
        // A token exists only if m_notifications was not null when it was stored, so no null test
        // is needed.
        m_notifications->removeObserver(*m_collectionObserver);
        m_collectionObserver.reset();
        Q_EMIT collectionObserverChanged();
    }
}

} // namespace tessavane
