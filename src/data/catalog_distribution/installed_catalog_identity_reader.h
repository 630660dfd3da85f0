#pragma once

#include "models/catalog_distribution/installed_catalog_identity.h"

#include <filesystem>
#include <optional>

namespace tessavane::InstalledCatalogIdentityReader {

// The identity of the catalog file at `path` (in practice the current slot), read on a short-lived read-only
// connection of its own in defensive mode; none when there is no file, it does not open, the read fails or it
// names no release identifier. Never throws.
std::optional<InstalledCatalogIdentity> readIfPresent(const std::filesystem::path& path);

} // namespace tessavane::InstalledCatalogIdentityReader
