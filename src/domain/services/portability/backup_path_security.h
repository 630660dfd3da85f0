#pragma once

#include <filesystem>
#include <string_view>

namespace tessavane {

// The one way from a relative path of a backup folder to a file: nothing a manifest names reaches outside the
// folder. Every refusal is AppError::database("path").
namespace BackupPathSecurity {

// Trimmed, with "\" read as "/"; refuses an empty path, NUL, "file:", "http:" and "https:" forms, paths beginning
// with "/" or "~", drive letters ("C:x"), empty, "." and ".." components, and a path whose real location (symbolic
// links followed) lies outside the real location of the root.
std::filesystem::path resolvedURL(std::string_view relativePath, const std::filesystem::path& root);
// Whether the real location lies inside the real root, component by component (the root itself included).
bool isContained(const std::filesystem::path& location, const std::filesystem::path& root);

} // namespace BackupPathSecurity

} // namespace tessavane
