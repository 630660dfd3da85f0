#include "data/stores/catalog_snapshot/catalog_artifact_lifecycle.h"

namespace tessavane::CatalogArtifactLifecycle {

void removeSidecars(const std::filesystem::path& databasePath)
{
    for (const auto* suffix : {"-wal", "-shm"}) {
        std::error_code ignored;
        std::filesystem::remove(databasePath.string() + suffix, ignored);
    }
}

} // namespace tessavane::CatalogArtifactLifecycle
