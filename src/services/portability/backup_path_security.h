#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace tessavane {

// The one way from a relative path of a backup folder to a file: nothing a manifest names reaches outside the
// folder. Every refusal is AppError::database("path").
namespace BackupPathSecurity {

// Trimmed, with "\" read as "/"; refuses an empty path, NUL, "file:", "http:" and "https:" forms, paths beginning
// with "/" or "~", drive letters ("C:x"), empty, "." and ".." components, and a path whose real location (symbolic
// links followed) lies outside the real location of the root.
std::filesystem::path resolvedURL(std::string_view relativePath, const std::filesystem::path& root);

// resolvedURL for the many paths of one folder, whose real location is found once. Folders below it already seen
// to be real folders (no link) are remembered, so a path through them costs one look at each new component; a link
// anywhere sends the path through the whole resolution.
class Resolver {
public:
    explicit Resolver(const std::filesystem::path& root);
    std::filesystem::path operator()(std::string_view relativePath) const;

private:
    std::optional<std::filesystem::path> throughKnownFolders(const std::string& relative) const;

    std::filesystem::path m_realRoot;
    std::vector<std::string> m_rootParts;
    // Relative paths of folders found to be real folders, each with its parents.
    mutable std::unordered_set<std::string> m_realFolders;
};

// Whether the real location lies inside the real root, component by component (the root itself included).
bool isContained(const std::filesystem::path& location, const std::filesystem::path& root);

} // namespace BackupPathSecurity

} // namespace tessavane
