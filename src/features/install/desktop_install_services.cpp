/*
 * Builds the registration coordinators and lets their worker-thread code ask for a trust manifest
 * that is refreshed on the main thread. Each coordinator gets a callback that posts a request to
 * the main thread, where a coroutine awaits the refresh and fulfils a promise that the worker is
 * polling. The callback holds the source weakly, so a source that was never set or is already gone
 * gives no manifest at once instead of a wait.
 */
#include "features/install/desktop_install_services.h"

#include "ui/concurrency/detached.h"
#include "ui/concurrency/thread_pool_start.h"

#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <future>

namespace tessavane {
namespace {

// Longer than any refresh, which its own time-outs bound; reached only when the main thread has stopped.
constexpr std::chrono::seconds mainThreadAnswerLimit{120};

// Sets the promise on every path, a vanished source or an exception included; otherwise the worker
// would wait out its whole limit. Both parameters are values, so they live in the coroutine frame
// across the await.
QCoro::Task<void> answer(std::weak_ptr<DesktopInstallManifestSource> source,
                         std::shared_ptr<std::promise<std::optional<DesktopInstallManifestEndpoint>>> promise)
{
    std::optional<DesktopInstallManifestEndpoint> manifest;
    try {
        if (const auto strong = source.lock()) {
            manifest = co_await strong->refreshedManifest();
        }
    } catch (...) {
        manifest.reset();
    }
    promise->set_value(std::move(manifest));
}

} // namespace

std::optional<DesktopInstallManifestEndpoint>
refreshedManifestFromWorker(const std::weak_ptr<DesktopInstallManifestSource>& source)
{
    QCoreApplication* application = QCoreApplication::instance();
    // Waiting on the main thread would block the very thread that has to answer.
    if (source.expired() || !application || QThread::currentThread() == application->thread()) {
        return std::nullopt;
    }
    // Shared because the worker may give up first; a late answer then still has a promise to write
    // to.
    auto promise = std::make_shared<std::promise<std::optional<DesktopInstallManifestEndpoint>>>();
    auto future = promise->get_future();
    postToMainThread([source, promise] {
        detached(answer(source, promise), "answer the trust manifest request of the registration");
    });
    // Polled, so that a worker still waiting when the application closes does not hold up its exit.
    const auto deadline = std::chrono::steady_clock::now() + mainThreadAnswerLimit;
    while (future.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
        if (QCoreApplication::closingDown() || std::chrono::steady_clock::now() >= deadline) {
            return std::nullopt;
        }
    }
    return future.get();
}

DesktopInstallRegistrationCoordinator makeDesktopInstallCoordinator(const DesktopInstallIdentityStore& store,
                                                                    const DesktopInstallServices& services)
{
    std::weak_ptr<DesktopInstallManifestSource> source = services.trustManifest;
    return DesktopInstallRegistrationCoordinator(store, services.secrets, services.client,
                                                 !services.policy.startsBackgroundWork, services.versions,
                                                 [source] { return refreshedManifestFromWorker(source); });
}

} // namespace tessavane
