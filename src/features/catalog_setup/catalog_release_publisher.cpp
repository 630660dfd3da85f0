/*
 * Turns the controller's callbacks into Qt terms: its observer becomes the changed signal, and the
 * completion of an evaluation finishes a future that a coroutine can await. Manifest refreshes are
 * passed on to the manifest publisher.
 */
#include "features/catalog_setup/catalog_release_publisher.h"

#include "features/trust_manifest/trust_manifest_publisher.h"
#include "ui/concurrency/pool_dispatch.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QFuture>
#include <QPromise>

namespace tessavane {

CatalogReleasePublisher::CatalogReleasePublisher(std::unique_ptr<CatalogReleaseController> controller,
                                                 TrustManifestPublisher& manifests, QObject* parent)
    : QObject(parent)
    , m_controller(std::move(controller))
    , m_manifests(manifests)
{
    m_controller->setObserver([this] { emit changed(); });
}

CatalogReleasePublisher::~CatalogReleasePublisher()
{
    // The observer captures this object, so it is removed while the controller and the signal
    // still exist.
    m_controller->setObserver({});
}

CatalogReleaseController::Dispatch
CatalogReleasePublisher::mainThreadDispatch(std::shared_ptr<BackgroundWork> background)
{
    return poolDispatchCompletingOnMainThread(std::move(background));
}

CatalogReleaseController::Post CatalogReleasePublisher::mainThreadPost()
{
    return [](std::function<void()> function) {
        // Queued even when the caller is already on the main thread, so the function never runs
        // inside the post itself.
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(function), Qt::QueuedConnection);
    };
}

QCoro::Task<void> CatalogReleasePublisher::evaluate()
{
    // A QPromise can only be moved; sharing it makes the completion copyable and keeps the promise
    // alive until the controller calls it.
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> finished = promise->future();
    promise->start();
    m_controller->evaluate([promise] { promise->finish(); });
    co_await finished;
}

QCoro::Task<void> CatalogReleasePublisher::refreshManifest(bool force)
{
    co_await m_manifests.refresh(force);
}

} // namespace tessavane
