#pragma once

#include <filesystem>

namespace tessavane {

// Where the cached trust manifest and its refresh state live under the storage root. Nothing here creates them.
namespace TrustManifestPaths {

inline constexpr const char* cachedFileName = "trust-manifest.json";
inline constexpr const char* stateFileName = "trust-manifest-state.json";

std::filesystem::path directory(const std::filesystem::path& storageRoot);
std::filesystem::path cachedManifest(const std::filesystem::path& storageRoot);
std::filesystem::path stateFile(const std::filesystem::path& storageRoot);

} // namespace TrustManifestPaths

} // namespace tessavane
