#pragma once

#include "foundation/time/iso8601.h"
#include "models/trust_manifest/trust_manifest.h"

#include <cstdint>
#include <optional>

namespace tessavane {

// Whether one copy of the trust manifest replaces another: the generation time decides first, the release
// number breaks ties, and a copy that newly offers a registration endpoint must be strictly newer.
namespace TrustManifestSelection {

// "generatedAt" read with a fraction and then without; none when absent, empty or unreadable.
std::optional<Timestamp> generationTime(const TrustManifest& manifest);
// The six digits of a well-formed release, else 0.
std::int64_t releaseNumber(const TrustManifest& manifest);

bool isAtLeastAsNew(const TrustManifest& candidate, const TrustManifest& baseline);
bool canArmRegistration(const TrustManifest& candidate, const TrustManifest& baseline);
bool replaces(const TrustManifest& candidate, const TrustManifest& baseline);

// The registration endpoint of a manifest's desktop-install section, if any.
std::optional<std::string> registrationURL(const TrustManifest& manifest);

} // namespace TrustManifestSelection

} // namespace tessavane
