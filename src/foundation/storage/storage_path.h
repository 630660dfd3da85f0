#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace tessavane::StoragePath {

// Joins a relative path of '/'-separated components onto `root`. Refuses (none) an empty path, an absolute
// one, empty, "." or ".." components, NUL bytes and backslashes, and a path whose real location (symbolic links
// followed through its deepest existing entry) falls outside the real location of `root`. The user may keep the
// picture folder "Images", or one of its kind folders ("Images/Cards"), elsewhere through a symbolic link: a path
// through that link may lie anywhere inside its target. A path refused for where it leads on disk is counted, and
// the first one through each entry that leads away is logged.
std::optional<std::filesystem::path> resolve(const std::filesystem::path& root, std::string_view relative);
// As `resolve`, but throws AppError::cache("Invalid storage path") for a refused path.
std::filesystem::path resolveOrThrow(const std::filesystem::path& root, std::string_view relative);

// How many paths `resolve` has refused since start because their real location lies outside the storage.
std::uint64_t refusedOutsideCount();

// Whether an identifier may serve as one file or folder name: 1 to 255 visible ASCII characters, no '/' or
// '\', and neither "." nor "..".
bool isSafeFileName(std::string_view identifier);

} // namespace tessavane::StoragePath
