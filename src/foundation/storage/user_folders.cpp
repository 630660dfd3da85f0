/*
 * Both public functions run through one chain of sources in which an empty path means "no answer,
 * try the next one"; nothing is cached, so each call reads the environment afresh.
 */
#include "foundation/storage/user_folders.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace tessavane::UserFolders {
namespace {

std::filesystem::path absoluteFolderFromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    if (!value || *value == '\0') {
        return {};
    }
    std::filesystem::path folder(value);
    return folder.is_absolute() ? folder : std::filesystem::path();
}

std::filesystem::path home()
{
    if (auto home = absoluteFolderFromEnvironment("HOME"); !home.empty()) {
        return home;
    }
    // The entry lives in storage that a later password lookup may overwrite, so its folder is
    // copied into a path before returning.
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && *entry->pw_dir != '\0') {
        return entry->pw_dir;
    }
    return {};
}

std::filesystem::path baseFolder(const char* variable, const std::filesystem::path& underHome)
{
    if (auto folder = absoluteFolderFromEnvironment(variable); !folder.empty()) {
        return folder;
    }
    if (auto folder = home(); !folder.empty()) {
        return folder / underHome;
    }
    // With an error code this call returns an empty path instead of throwing, so an empty result
    // can reach the caller.
    std::error_code ignored;
    return std::filesystem::temp_directory_path(ignored);
}

} // namespace

std::filesystem::path data()
{
    return baseFolder("XDG_DATA_HOME", std::filesystem::path(".local") / "share");
}

std::filesystem::path config()
{
    return baseFolder("XDG_CONFIG_HOME", ".config");
}

} // namespace tessavane::UserFolders
