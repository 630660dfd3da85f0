#include "foundation/storage/storage_root.h"

#include "foundation/storage/product_brand.h"
#include "foundation/storage/user_folders.h"

#include <cstdlib>

namespace tessavane::StorageRoot {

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

} // namespace tessavane::StorageRoot
