#pragma once

#include "foundation/concurrency/background_work.h"
#include "services/trust_manifest/trust_manifest_coordinator.h"

#include <QCoroTask>
#include <QObject>

#include <memory>

namespace tessavane {

// Hands the trust manifest coordinator to the Qt side: refreshes as awaitable tasks, and a signal after every
// snapshot the coordinator publishes. Lives on the main thread with the coordinator it owns.
class TrustManifestPublisher : public QObject {
    Q_OBJECT

public:
    explicit TrustManifestPublisher(std::unique_ptr<TrustManifestCoordinator> coordinator, QObject* parent = nullptr);
    ~TrustManifestPublisher() override;

    // Runs `work` on the thread pool, then `completion` on the main thread, through `background` when given so that its
    // owner can wait for the work. A coordinator gone by then ignores the completion.
    static TrustManifestTransport::Dispatch mainThreadDispatch(std::shared_ptr<BackgroundWork> background = nullptr);

    TrustManifestCoordinator& coordinator() const { return *m_coordinator; }
    const TrustManifestSnapshot& snapshot() const { return m_coordinator->snapshot(); }

    void activate() { m_coordinator->activate(); }
    // Ends when the refresh it started or joined has ended.
    QCoro::Task<void> refresh(bool force);

signals:
    void snapshotChanged();

private:
    std::unique_ptr<TrustManifestCoordinator> m_coordinator;
};

} // namespace tessavane
