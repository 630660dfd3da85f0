#include "foundation/storage/application_support_store.h"

#include "foundation/storage/demo_mode.h"

namespace tessavane::ApplicationSupportStore {

std::filesystem::path prepareFolder()
{
    auto folder = DemoMode::applicationSupportFolder();
    std::filesystem::create_directories(folder);
    return folder;
}

} // namespace tessavane::ApplicationSupportStore
