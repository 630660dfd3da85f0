#pragma once

#include <QCoroTask>
#include <QObject>

#include <cstdint>
#include <functional>

namespace tessavane {

// Coalesces a screen's reloads: never two at once, and any burst of requests during one run costs exactly one
// further run. Main thread only.
class PresentationReloadGate : public QObject {
    Q_OBJECT

public:
    using Operation = std::function<QCoro::Task<void>()>;

    explicit PresentationReloadGate(QObject* parent = nullptr);

    // Starts the operation now, or, while a reload runs, marks one further run (of the running operation) pending.
    void request(Operation operation);

    bool isActive() const { return m_active; }
    bool isPending() const { return m_pending; }
    // Reloads started so far; diagnostics only.
    std::int64_t runCount() const { return m_runCount; }

private:
    QCoro::Task<void> perform(Operation operation);

    bool m_active = false;
    bool m_pending = false;
    std::int64_t m_runCount = 0;
};

} // namespace tessavane
