#include "features/trust_manifest/trust_manifest_publisher.h"

#include "ui/concurrency/pool_dispatch.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QFuture>
#include <QPromise>

namespace tessavane {

TrustManifestPublisher::TrustManifestPublisher(std::unique_ptr<TrustManifestCoordinator> coordinator, QObject* parent)
    : QObject(parent)
    , m_coordinator(std::move(coordinator))
{
    m_coordinator->setSnapshotObserver([this](const TrustManifestSnapshot&) { emit snapshotChanged(); });
}

TrustManifestPublisher::~TrustManifestPublisher()
{
    m_coordinator->setSnapshotObserver({});
}

TrustManifestTransport::Dispatch TrustManifestPublisher::mainThreadDispatch(std::shared_ptr<BackgroundWork> background)
{
    return poolDispatchCompletingOnMainThread(std::move(background));
}

QCoro::Task<void> TrustManifestPublisher::refresh(bool force)
{
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> finished = promise->future();
    promise->start();
    m_coordinator->refresh(force, [promise] { promise->finish(); });
    co_await finished;
}

} // namespace tessavane
