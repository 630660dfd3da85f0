#include "services/trust_manifest/trust_manifest_paths.h"

namespace tessavane::TrustManifestPaths {

std::filesystem::path directory(const std::filesystem::path& storageRoot)
{
    return storageRoot / "VellorCatalog" / "manifest";
}

std::filesystem::path cachedManifest(const std::filesystem::path& storageRoot)
{
    return directory(storageRoot) / cachedFileName;
}

std::filesystem::path stateFile(const std::filesystem::path& storageRoot)
{
    return directory(storageRoot) / stateFileName;
}

} // namespace tessavane::TrustManifestPaths
