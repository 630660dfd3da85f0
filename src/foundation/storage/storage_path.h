#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace tessavane::StoragePath {

// Joins a relative path of '/'-separated components onto `root`. Refuses (none) an empty path, an absolute
// one, empty, "." or ".." components, NUL bytes and backslashes, and a path whose real location (symbolic links
// followed through its deepest existing entry) falls outside the real location of `root`.
std::optional<std::filesystem::path> resolve(const std::filesystem::path& root, std::string_view relative);
// As `resolve`, but throws AppError::cache("Invalid storage path") for a refused path.
std::filesystem::path resolveOrThrow(const std::filesystem::path& root, std::string_view relative);

// Whether an identifier may serve as one file or folder name: 1 to 255 visible ASCII characters, no '/' or
// '\', and neither "." nor "..".
bool isSafeFileName(std::string_view identifier);

} // namespace tessavane::StoragePath
