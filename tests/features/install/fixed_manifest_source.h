#pragma once

#include "features/install/desktop_install_manifest_source.h"

namespace tessavane::testing {

// A trust manifest that is always the same; counts the refreshes asked of it.
class FixedManifestSource : public DesktopInstallManifestSource {
public:
    explicit FixedManifestSource(std::optional<DesktopInstallManifestEndpoint> manifest)
        : manifest(std::move(manifest))
    {
    }

    QCoro::Task<std::optional<DesktopInstallManifestEndpoint>> refreshedManifest() override
    {
        ++refreshes;
        // A copy: GCC 12 moves from a member named in co_return.
        std::optional<DesktopInstallManifestEndpoint> answer = manifest;
        co_return answer;
    }

    std::optional<DesktopInstallManifestEndpoint> manifest;
    int refreshes = 0;
};

} // namespace tessavane::testing
