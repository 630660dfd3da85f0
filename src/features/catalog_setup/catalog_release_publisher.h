#pragma once

#include "foundation/concurrency/background_work.h"
#include "services/catalog_distribution/catalog_release_controller.h"

#include <QCoroTask>
#include <QObject>

#include <memory>

namespace tessavane {

class TrustManifestPublisher;

// Hands the release controller to the Qt side: evaluations and manifest refreshes as awaitable tasks, and a signal
// after every change of the phase or the installed release. Owns the controller; lives on the main thread.
class CatalogReleasePublisher : public QObject {
    Q_OBJECT

public:
    CatalogReleasePublisher(std::unique_ptr<CatalogReleaseController> controller, TrustManifestPublisher& manifests,
                            QObject* parent = nullptr);
    ~CatalogReleasePublisher() override;

    // Runs work on the thread pool, then its completion on the main thread; through `background` when given, so that
    // its owner can wait for the work.
    static CatalogReleaseController::Dispatch mainThreadDispatch(std::shared_ptr<BackgroundWork> background = nullptr);
    // Queues a function on the main thread, in the order posted.
    static CatalogReleaseController::Post mainThreadPost();

    CatalogReleaseController& controller() const { return *m_controller; }
    const CatalogReleasePhase& phase() const { return m_controller->phase(); }

    QCoro::Task<void> evaluate();
    // The trust manifest's refresh; forced skips the check interval.
    QCoro::Task<void> refreshManifest(bool force);

signals:
    void changed();

private:
    std::unique_ptr<CatalogReleaseController> m_controller;
    TrustManifestPublisher& m_manifests;
};

} // namespace tessavane
