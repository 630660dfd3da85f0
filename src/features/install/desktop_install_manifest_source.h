#pragma once

#include "models/install/desktop_install_manifest_endpoint.h"

#include <QCoroTask>

#include <optional>

namespace tessavane {

// The trust manifest as the installation registration reads it. Main thread only.
class DesktopInstallManifestSource {
public:
    virtual ~DesktopInstallManifestSource() = default;

    // Awaits a non-forced refresh (joining one under way), then gives the effective manifest of the current snapshot;
    // none when there is none. Never throws.
    virtual QCoro::Task<std::optional<DesktopInstallManifestEndpoint>> refreshedManifest() = 0;
};

} // namespace tessavane
