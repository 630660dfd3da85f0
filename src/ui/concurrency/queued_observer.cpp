/*
 * Turns each posting into a queued call on the receiver's thread, so two postings before its event
 * loop turns give two runs.
 */
#include "ui/concurrency/queued_observer.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <utility>

namespace tessavane {

NotificationCenter::Token addQueuedObserver(NotificationCenter& center, std::string_view name, QObject* receiver,
                                            std::function<void()> run)
{
    return center.addObserver(name, [self = QPointer<QObject>(receiver), run = std::move(run)](const Notification&) {
        QMetaObject::invokeMethod(
            self,
            [self, run] {
                // The pointer clears itself when the receiver is destroyed, so `run` may rely on
                // it.
                if (self) {
                    run();
                }
            },
            Qt::QueuedConnection);
    });
}

} // namespace tessavane
