#include "services/trust_manifest/trust_manifest_endpoint.h"

#include "foundation/environment/environment_variables.h"
#include "foundation/network/url_reference.h"
#include "models/trust_manifest/manifest_url.h"
#include "tessavane/build_config.h"

namespace tessavane::TrustManifestEndpoint {

namespace {

// https anywhere, or plain http on a loopback host (tests and local mirrors), as the other deployment settings take.
bool isAcceptedOverride(const std::string& value)
{
    const auto url = ManifestURL::parse(value);
    if (!url) {
        return false;
    }
    if (url->isHTTPS()) {
        return true;
    }
    const auto host = URLReference::host(value);
    return URLReference::scheme(value) == "http" && host && URLReference::isLoopbackHost(*host);
}

} // namespace

std::string production()
{
    return build::releaseManifestURL;
}

std::string resolved(const std::map<std::string, std::string>& environment)
{
    if (const auto value = environment.find(overrideVariable); value != environment.end()) {
        if (isAcceptedOverride(value->second)) {
            return value->second;
        }
    }
    return production();
}

std::string resolvedForProcess()
{
    return resolved(EnvironmentVariables::values({overrideVariable}));
}

} // namespace tessavane::TrustManifestEndpoint
