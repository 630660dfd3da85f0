/*
 * Asks the filesystem for a file's size through an error code, so a failed query becomes 0 instead
 * of an exception.
 */
#include "data/catalog_distribution/catalog_artifact_lifecycle.h"

#include <system_error>

namespace tessavane::CatalogArtifactLifecycle {

std::int64_t fileSize(const std::filesystem::path& path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? 0 : static_cast<std::int64_t>(size);
}

} // namespace tessavane::CatalogArtifactLifecycle
