/*
 * Joins a fixed relative path to the given root without touching the disk.
 */
#include "services/notices/app_notice_paths.h"

namespace tessavane::AppNoticePaths {

std::filesystem::path file(const std::filesystem::path& storageRoot)
{
    return storageRoot / "VellorCatalog" / "notices.json";
}

} // namespace tessavane::AppNoticePaths
