#include "features/collection/presentation_reload_gate.h"

#include "foundation/logging/app_logger.h"
#include "ui/concurrency/detached.h"

#include <QPointer>

#include <exception>
#include <utility>

namespace tessavane {

PresentationReloadGate::PresentationReloadGate(QObject* parent)
    : QObject(parent)
{
}

void PresentationReloadGate::request(Operation operation)
{
    if (m_active) {
        m_pending = true;
        return;
    }
    m_active = true;
    // The task runs on by itself; the flag stands for its handle until it ends.
    detached(perform(std::move(operation)), "reload the collection presentation");
}

QCoro::Task<void> PresentationReloadGate::perform(Operation operation)
{
    const QPointer<PresentationReloadGate> self(this);
    ++m_runCount;
    try {
        co_await operation();
    } catch (const std::exception& error) {
        // A failed reload must not leave the gate closed for good.
        AppLogger(AppLogCategory::ui).error("Reload failed", error);
    }
    // The screen that owns the gate may have closed while the reload ran.
    if (!self) {
        co_return;
    }
    m_active = false;
    if (m_pending) {
        m_pending = false;
        request(std::move(operation));
    }
}

} // namespace tessavane
