#include "domain/services/trust_manifest/trust_manifest_endpoint.h"

#include "domain/models/trust_manifest/manifest_url.h"
#include "foundation/environment/environment_variables.h"
#include "tessavane/build_config.h"

namespace tessavane::TrustManifestEndpoint {

std::string production()
{
    return build::releaseManifestURL;
}

std::string resolved(const std::map<std::string, std::string>& environment)
{
    if (const auto value = environment.find(overrideVariable); value != environment.end()) {
        const auto url = ManifestURL::parse(value->second);
        if (url && url->isHTTPS()) {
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
