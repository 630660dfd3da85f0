#pragma once

#include "models/trust_manifest/trust_manifest.h"

#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// What the catalog "sha256" is computed over.
enum class ChecksumSubject { downloadedArtifact, catalogDatabase };

// Decoding and validation every copy of the trust manifest passes before it is trusted. Failures throw
// TrustManifestRejection.
namespace TrustManifestValidator {

// The desktop-install section is split off and read leniently; anything else that is not a well-typed
// document throws malformedJSON, and a missing required member missingField with its name.
TrustManifest decode(std::string_view bytes);
// The rules in order; throws the first rejection met.
void validate(const TrustManifest& manifest, bool requiresProductionEnvironment);
// Throws invalidURL(field) for text that is no URL or has no scheme, insecureURL(field) for another scheme.
void requireHTTPS(std::string_view text, const std::string& field);
// requireHTTPS on each non-empty link.
void validateLinks(const TrustManifest::Links& links);
// Exactly 64 hexadecimal digits.
bool isSHA256(std::string_view text);
std::optional<ChecksumSubject> checksumSubject(std::string_view contentType,
                                               const std::optional<std::string>& compression);
// "r" and six decimal digits.
bool isReleaseID(std::string_view release);

} // namespace TrustManifestValidator

} // namespace tessavane
