#include "services/trust_manifest/trust_manifest_snapshot.h"

namespace tessavane {

const TrustManifestSnapshot& TrustManifestSnapshot::empty()
{
    static const TrustManifestSnapshot snapshot = [] {
        TrustManifestSnapshot value;
        value.links = TrustPublicLinks::resolve(std::nullopt, std::nullopt);
        return value;
    }();
    return snapshot;
}

} // namespace tessavane
