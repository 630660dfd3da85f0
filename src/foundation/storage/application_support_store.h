#pragma once

#include <filesystem>

namespace tessavane::ApplicationSupportStore {

// Resolves the storage root and creates it with any missing parents; throws std::filesystem::filesystem_error
// when it cannot be created.
std::filesystem::path prepareFolder();

} // namespace tessavane::ApplicationSupportStore
