#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// The one way from a relative path of a backup folder to a file: nothing a manifest names reaches outside the
// folder. Every refusal is AppError::database("path").
namespace BackupPathSecurity {

// Trimmed, with "\" read as "/"; refuses an empty path, NUL, "file:", "http:" and "https:" forms, paths beginning
// with "/" or "~", drive letters ("C:x"), empty, "." and ".." components, and a path whose real location (symbolic
// links followed) lies outside the real location of the root.
std::filesystem::path resolvedURL(std::string_view relativePath, const std::filesystem::path& root);

// resolvedURL for the many paths of one folder, whose real location is found once.
class Resolver {
public:
    explicit Resolver(const std::filesystem::path& root);
    std::filesystem::path operator()(std::string_view relativePath) const;

private:
    std::filesystem::path m_realRoot;
    std::vector<std::string> m_rootParts;
};

// Whether the real location lies inside the real root, component by component (the root itself included).
bool isContained(const std::filesystem::path& location, const std::filesystem::path& root);

} // namespace BackupPathSecurity

} // namespace tessavane
