#pragma once

#include <filesystem>

namespace tessavane::AppNoticePaths {

// "VellorCatalog/notices.json" under the storage root.
std::filesystem::path file(const std::filesystem::path& storageRoot);

} // namespace tessavane::AppNoticePaths
