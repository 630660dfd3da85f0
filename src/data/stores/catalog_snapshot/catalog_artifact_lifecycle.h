#pragma once

#include <filesystem>

namespace tessavane {

namespace CatalogArtifactLifecycle {

// Removes the file's "-wal" and "-shm" companions where present; errors are ignored.
void removeSidecars(const std::filesystem::path& databasePath);

} // namespace CatalogArtifactLifecycle

} // namespace tessavane
