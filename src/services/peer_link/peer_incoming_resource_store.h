#pragma once

#include <filesystem>
#include <string_view>

namespace tessavane {

// Where received catalog files (and photos) are kept for their receiver: "CatalogSyncIncoming" in the temporary
// folder, under the resource name's last path component, replacing a file of that name. The received file is moved
// (copied across volumes, then removed). Throws std::filesystem::filesystem_error when it cannot be kept.
namespace CatalogIncomingResourceStore {
std::filesystem::path preserve(const std::filesystem::path& temporaryFolder, const std::filesystem::path& received,
                               std::string_view name);
// Deletes the kept file of that name, if any; never fails.
void remove(const std::filesystem::path& temporaryFolder, std::string_view name);
} // namespace CatalogIncomingResourceStore

// The same for collection files, in "CollectionSyncIncoming".
namespace LocalCollectionIncomingResourceStore {
std::filesystem::path preserve(const std::filesystem::path& temporaryFolder, const std::filesystem::path& received,
                               std::string_view name);
} // namespace LocalCollectionIncomingResourceStore

} // namespace tessavane
