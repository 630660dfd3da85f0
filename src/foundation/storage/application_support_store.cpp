/*
 * Takes the path that StorageRoot merely computes and makes it exist on disk before handing it
 * out; a folder already there is accepted.
 */
#include "foundation/storage/application_support_store.h"

#include "foundation/storage/storage_root.h"

namespace tessavane::ApplicationSupportStore {

std::filesystem::path prepareFolder()
{
    auto folder = StorageRoot::applicationSupportFolder();
    std::filesystem::create_directories(folder);
    return folder;
}

} // namespace tessavane::ApplicationSupportStore
