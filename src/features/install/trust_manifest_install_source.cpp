#include "features/install/trust_manifest_install_source.h"

#include "features/trust_manifest/trust_manifest_publisher.h"

namespace tessavane {

TrustManifestInstallSource::TrustManifestInstallSource(TrustManifestPublisher& publisher)
    : m_publisher(&publisher)
{
}

QCoro::Task<std::optional<DesktopInstallManifestEndpoint>> TrustManifestInstallSource::refreshedManifest()
{
    co_await m_publisher->refresh(false);
    // A local, so the coroutine's return copies it instead of moving out of the snapshot.
    std::optional<DesktopInstallManifestEndpoint> endpoint;
    if (const auto& manifest = m_publisher->snapshot().effective) {
        endpoint = DesktopInstallManifestEndpoint{manifest->desktopInstall ? manifest->desktopInstall->registrationURL()
                                                                           : std::nullopt};
    }
    co_return endpoint;
}

} // namespace tessavane
