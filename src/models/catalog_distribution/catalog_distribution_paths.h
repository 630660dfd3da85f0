#pragma once

#include <filesystem>

namespace tessavane::CatalogDistributionPaths {

// Where the reference catalog and its transient files live below the storage root. Nothing here touches the
// file system: the folders are created by the operations that write into them.

// <root>/VellorCatalog/current/catalog.sqlite
std::filesystem::path currentCatalog(const std::filesystem::path& storageRoot);
// <root>/VellorCatalog/previous/catalog.sqlite
std::filesystem::path previousCatalog(const std::filesystem::path& storageRoot);
// <root>/VellorCatalog/staging/ (a folder: the path ends in a separator and has no file name).
std::filesystem::path stagingDirectory(const std::filesystem::path& storageRoot);
// The copy being swapped into the current slot: <root>/VellorCatalog/current/catalog.sqlite.incoming
std::filesystem::path incomingCatalog(const std::filesystem::path& storageRoot);

} // namespace tessavane::CatalogDistributionPaths
