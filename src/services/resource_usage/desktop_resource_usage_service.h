#pragma once

#include "foundation/logging/app_logger.h"

#include <cstdint>
#include <filesystem>
#include <optional>

namespace tessavane::DesktopResourceUsageService {

// The disk space allocated to the regular files below `root`, hidden ones included. Symbolic links are never
// followed and add nothing; entries and subfolders that cannot be read are skipped silently, so the total is then a
// lower bound. None, with one error line, when the root is missing, is not a directory or cannot be listed.
// Blocking: call it off the UI thread.
std::optional<std::int64_t> workspaceDiskUsage(const std::filesystem::path& root);

// Whether `entry` is `root` or lies below it, after removing "." and ".." components (links are not resolved).
// "/a/work" does not contain "/a/workshop".
bool isWithinWorkspace(const std::filesystem::path& entry, const std::filesystem::path& root);

// The logger of the disk usage and resource usage figures (category "app").
const AppLogger& log();

} // namespace tessavane::DesktopResourceUsageService
