#include "services/resource_usage/desktop_resource_usage_service.h"

#include <string>
#include <sys/stat.h>
#include <system_error>
#include <vector>

namespace tessavane::DesktopResourceUsageService {
namespace {

namespace fs = std::filesystem;

// The path text without "." and ".." components and without a trailing "/" (the root "/" stays as it is).
std::string standardized(const fs::path& path)
{
    std::string text = path.lexically_normal().native();
    while (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    return text;
}

// `prefix` is the standardized root with one "/" at its end.
bool isWithin(const std::string& entry, const std::string& root, const std::string& prefix)
{
    return entry == root || entry.starts_with(prefix);
}

std::string childPrefix(const std::string& root)
{
    return root.ends_with('/') ? root : root + '/';
}

// The blocks allocated to a regular file, so a sparse file counts what it really occupies.
std::optional<std::int64_t> allocatedSize(const fs::path& file)
{
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(info.st_blocks) * 512;
}

} // namespace

const AppLogger& log()
{
    static const AppLogger logger{AppLogCategory::app};
    return logger;
}

bool isWithinWorkspace(const fs::path& entry, const fs::path& root)
{
    const std::string rootText = standardized(root);
    return isWithin(standardized(entry), rootText, childPrefix(rootText));
}

std::optional<std::int64_t> workspaceDiskUsage(const fs::path& root)
{
    std::error_code error;
    const fs::file_status status = fs::status(root, error);
    if (!fs::exists(status)) {
        log().error("Workspace directory is missing at " + root.native());
        return std::nullopt;
    }
    if (!fs::is_directory(status)) {
        log().error("Workspace path is not a directory: " + root.native());
        return std::nullopt;
    }

    const fs::path start = standardized(root);
    fs::directory_iterator first(start, error);
    if (error) {
        log().error("Unable to enumerate workspace at " + root.native());
        return std::nullopt;
    }

    std::int64_t total = 0;
    const std::string& rootText = start.native();
    const std::string rootPrefix = childPrefix(rootText);
    std::vector<fs::path> pending;
    const auto walk = [&](fs::directory_iterator entries) {
        std::error_code stepError;
        for (; entries != fs::directory_iterator(); entries.increment(stepError)) {
            if (stepError) {
                // A folder that stops being readable midway keeps what was counted so far.
                return;
            }
            const fs::directory_entry& entry = *entries;
            // The listing reports each entry's type, so these tests rarely cost a call; a symbolic link is told
            // apart before anything could follow it.
            std::error_code typeError;
            if (entry.is_symlink(typeError) || typeError || !isWithin(entry.path().native(), rootText, rootPrefix)) {
                continue;
            }
            if (entry.is_regular_file(typeError)) {
                if (const auto size = allocatedSize(entry.path())) {
                    total += *size;
                }
            } else if (entry.is_directory(typeError)) {
                pending.push_back(entry.path());
            }
        }
    };

    walk(std::move(first));
    while (!pending.empty()) {
        const fs::path folder = std::move(pending.back());
        pending.pop_back();
        std::error_code openError;
        fs::directory_iterator entries(folder, fs::directory_options::skip_permission_denied, openError);
        if (!openError) {
            walk(std::move(entries));
        }
    }
    return total;
}

} // namespace tessavane::DesktopResourceUsageService
