#pragma once

#include "features/install/desktop_install_manifest_source.h"

namespace tessavane {

class TrustManifestPublisher;

// The registration's view of the application's trust manifest. The publisher must outlive it.
class TrustManifestInstallSource : public DesktopInstallManifestSource {
public:
    explicit TrustManifestInstallSource(TrustManifestPublisher& publisher);

    QCoro::Task<std::optional<DesktopInstallManifestEndpoint>> refreshedManifest() override;

private:
    TrustManifestPublisher* m_publisher;
};

} // namespace tessavane
