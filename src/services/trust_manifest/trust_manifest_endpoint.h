#pragma once

#include <map>
#include <string>

namespace tessavane {

// The URL fresh copies of the trust manifest are fetched from.
namespace TrustManifestEndpoint {

inline constexpr const char* overrideVariable = "TESSAVANE_TRUST_MANIFEST_URL";

// "/release/manifest.json" on the release host.
std::string production();
// The override variable's value when it is an https URL, or an http URL on a loopback host, taken as written;
// otherwise production.
std::string resolved(const std::map<std::string, std::string>& environment);
// resolved() over this process's environment.
std::string resolvedForProcess();

} // namespace TrustManifestEndpoint

} // namespace tessavane
