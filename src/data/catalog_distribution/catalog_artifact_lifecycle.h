#pragma once

#include <cstdint>
#include <filesystem>

namespace tessavane::CatalogArtifactLifecycle {

// The size of the file at `path`; 0 when it does not exist or its size cannot be read. Never throws.
std::int64_t fileSize(const std::filesystem::path& path);

} // namespace tessavane::CatalogArtifactLifecycle
