#pragma once

#include "foundation/time/iso8601.h"

#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// The refresh state kept beside the cached trust manifest. Only the three refresh fields feed decisions; the
// rest records what happened.
struct TrustManifestState {
    std::optional<std::string> bundledGeneratedAt;
    std::optional<std::string> cachedGeneratedAt;
    std::optional<std::string> bundledCatalogRelease;
    std::optional<std::string> cachedCatalogRelease;
    std::optional<Timestamp> lastSuccessfulRefresh;
    std::optional<Timestamp> lastAttemptedRefresh;
    std::optional<std::string> lastRefreshError;
    std::optional<std::string> selectedCatalogRelease;
    std::optional<std::string> localCatalogRelease;
    std::optional<std::string> expectedChecksum;
    std::optional<std::string> downloadPhase;
    // Never set by the application; kept as read.
    std::optional<std::string> lastAnnouncedUpdateRelease;

    // Any key present is read; a file that is not such an object, a member of the wrong type or an instant not
    // in the form yyyy-MM-ddTHH:mm:ssZ gives the empty state as a whole.
    static TrustManifestState decode(std::string_view bytes);
    // Compact JSON with sorted keys; absent fields are left out, instants to the second in UTC.
    std::string encode() const;

    friend bool operator==(const TrustManifestState&, const TrustManifestState&) = default;
};

} // namespace tessavane
