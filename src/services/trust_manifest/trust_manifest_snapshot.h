#pragma once

#include "foundation/time/iso8601.h"
#include "models/trust_manifest/trust_manifest.h"
#include "services/trust_manifest/trust_public_links.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tessavane {

// The read-only view of the trust manifest published after every change: the manifest in force, its links, the
// running application beside what the service announces, and the status of the last refresh.
struct TrustManifestSnapshot {
    std::optional<TrustManifest> effective;
    TrustPublicLinks links;
    std::string installedAppVersion = "1.0.0";
    std::string installedAppBuild = "1";
    std::optional<std::string> publishedAppVersion;
    std::optional<std::string> publishedAppBuild;
    std::optional<std::string> publishedCatalogRelease;
    std::optional<std::int64_t> publishedCatalogSchema;
    std::optional<std::string> catalogChannel;
    std::optional<std::string> catalogPublishedAt;
    std::optional<Timestamp> lastSuccessfulRefresh;
    std::optional<Timestamp> lastAttemptedRefresh;
    std::optional<std::string> lastRefreshError;
    // "bundled", "cache", "remote" or "unavailable".
    std::string source = "unavailable";

    // No manifest, the default links, the fallback installed version and build.
    static const TrustManifestSnapshot& empty();

    friend bool operator==(const TrustManifestSnapshot&, const TrustManifestSnapshot&) = default;
};

} // namespace tessavane
