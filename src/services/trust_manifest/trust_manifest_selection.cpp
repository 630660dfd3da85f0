#include "services/trust_manifest/trust_manifest_selection.h"

#include "foundation/time/internet_date_time.h"
#include "models/trust_manifest/trust_manifest_validator.h"

namespace tessavane::TrustManifestSelection {

std::optional<Timestamp> generationTime(const TrustManifest& manifest)
{
    if (!manifest.generatedAt || manifest.generatedAt->empty()) {
        return std::nullopt;
    }
    if (auto withFraction = ISO8601::internetDateTime(*manifest.generatedAt, true)) {
        return withFraction;
    }
    return ISO8601::internetDateTime(*manifest.generatedAt, false);
}

std::int64_t releaseNumber(const TrustManifest& manifest)
{
    if (!TrustManifestValidator::isReleaseID(manifest.catalog.release)) {
        return 0;
    }
    return std::stoll(manifest.catalog.release.substr(1));
}

bool isAtLeastAsNew(const TrustManifest& candidate, const TrustManifest& baseline)
{
    const auto candidateTime = generationTime(candidate);
    const auto baselineTime = generationTime(baseline);
    if (candidateTime && baselineTime && *candidateTime != *baselineTime) {
        return *candidateTime > *baselineTime;
    }
    return releaseNumber(candidate) >= releaseNumber(baseline);
}

bool canArmRegistration(const TrustManifest& candidate, const TrustManifest& baseline)
{
    const auto candidateTime = generationTime(candidate);
    const auto baselineTime = generationTime(baseline);
    if (!candidateTime || !baselineTime) {
        return false;
    }
    if (*candidateTime != *baselineTime) {
        return *candidateTime > *baselineTime;
    }
    return releaseNumber(candidate) > releaseNumber(baseline);
}

bool replaces(const TrustManifest& candidate, const TrustManifest& baseline)
{
    if (!isAtLeastAsNew(candidate, baseline)) {
        return false;
    }
    if (!registrationURL(candidate) || registrationURL(baseline)) {
        return true;
    }
    return canArmRegistration(candidate, baseline);
}

std::optional<std::string> registrationURL(const TrustManifest& manifest)
{
    return manifest.desktopInstall ? manifest.desktopInstall->registrationURL() : std::nullopt;
}

} // namespace tessavane::TrustManifestSelection
