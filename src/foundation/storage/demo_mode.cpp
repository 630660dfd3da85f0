#include "foundation/storage/demo_mode.h"

#include "foundation/storage/product_brand.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace tessavane::DemoMode {
namespace {

std::filesystem::path absoluteFolderFromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    if (!value || *value == '\0') {
        return {};
    }
    std::filesystem::path folder(value);
    // The base directory rules ignore relative values.
    return folder.is_absolute() ? folder : std::filesystem::path();
}

std::filesystem::path homeFolder()
{
    if (auto home = absoluteFolderFromEnvironment("HOME"); !home.empty()) {
        return home;
    }
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && *entry->pw_dir != '\0') {
        return entry->pw_dir;
    }
    return {};
}

std::filesystem::path userDataFolder()
{
    if (auto dataHome = absoluteFolderFromEnvironment("XDG_DATA_HOME"); !dataHome.empty()) {
        return dataHome;
    }
    if (auto home = homeFolder(); !home.empty()) {
        return home / ".local" / "share";
    }
    std::error_code ignored;
    return std::filesystem::temp_directory_path(ignored);
}

} // namespace

bool isTestHost()
{
    return std::getenv(testHostVariable) != nullptr;
}

std::filesystem::path applicationSupportFolder()
{
    // A test host and a normal run resolve alike here: the only alternative root, the earlier identity's
    // sandbox container, does not exist on this platform.
    return userDataFolder() / ProductBrand::applicationSupportFolderName;
}

} // namespace tessavane::DemoMode
