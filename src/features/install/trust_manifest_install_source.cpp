#include "features/install/trust_manifest_install_source.h"

#include "features/trust_manifest/trust_manifest_publisher.h"

#include <QPointer>

namespace tessavane {

TrustManifestInstallSource::TrustManifestInstallSource(TrustManifestPublisher& publisher)
    : m_publisher(&publisher)
{
}

QCoro::Task<std::optional<DesktopInstallManifestEndpoint>> TrustManifestInstallSource::refreshedManifest()
{
    // Locals only after the wait: the container that owns the publisher (and this source) may be gone by then.
    const QPointer<TrustManifestPublisher> publisher(m_publisher);
    QCoro::Task<void> refreshing = publisher->refresh(false);
    co_await refreshing;
    // A local, so the coroutine's return copies it instead of moving out of the snapshot.
    std::optional<DesktopInstallManifestEndpoint> endpoint;
    if (!publisher) {
        co_return endpoint;
    }
    if (const auto& manifest = publisher->snapshot().effective) {
        endpoint = DesktopInstallManifestEndpoint{manifest->desktopInstall ? manifest->desktopInstall->registrationURL()
                                                                           : std::nullopt};
    }
    co_return endpoint;
}

} // namespace tessavane
