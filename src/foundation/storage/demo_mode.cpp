#include "foundation/storage/demo_mode.h"

#include "foundation/storage/product_brand.h"
#include "foundation/storage/user_folders.h"

#include <cstdlib>

namespace tessavane::DemoMode {

bool isTestHost()
{
    return std::getenv(testHostVariable) != nullptr;
}

std::filesystem::path applicationSupportFolder()
{
    // A test host and a normal run resolve alike here: the only alternative root, the earlier identity's
    // sandbox container, does not exist on this platform.
    return UserFolders::data() / ProductBrand::applicationSupportFolderName;
}

} // namespace tessavane::DemoMode
