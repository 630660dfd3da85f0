/*
 * Keeps files received from a peer in a folder of their own below the temporary folder, and
 * deletes catalog ones again by name. Both preserve methods share preserveIn and differ only in
 * the folder. Names are cut to their last component on the way in and on the way out, so remove
 * finds what preserve kept under the same name.
 */
#include "domain/services/peer_link/peer_incoming_resource_store.h"

#include "foundation/storage/storage_path.h"

#include <system_error>

namespace tessavane {
namespace {

// "a/b.zip" and "b.zip" both give "b.zip", and "a/" gives an empty view. The result points into
// `name` and must not outlive it.
std::string_view lastComponent(std::string_view name)
{
    const auto slash = name.rfind('/');
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

std::filesystem::path preserveIn(const std::filesystem::path& temporaryFolder, std::string_view folder,
                                 const std::filesystem::path& received, std::string_view name)
{
    const auto component = lastComponent(name);
    // A rename does not create parent folders, so the target folder has to exist first.
    std::filesystem::create_directories(temporaryFolder / std::string(folder));
    // A name from the peer never leads outside the folder.
    const auto kept = StoragePath::resolveOrThrow(temporaryFolder, std::string(folder) + "/" + std::string(component));
    // An earlier file of that name is replaced, so "a/x" and "b/x" share one place and the later
    // one stays.
    std::filesystem::remove(kept);
    std::error_code renamed;
    std::filesystem::rename(received, kept, renamed);
    // A rename fails between file systems, for example, so the bytes are copied instead. A failed
    // copy throws and leaves the received file in place; a failure to delete it after the copy is
    // ignored.
    if (renamed) {
        std::filesystem::copy_file(received, kept, std::filesystem::copy_options::overwrite_existing);
        std::error_code ignored;
        std::filesystem::remove(received, ignored);
    }
    return kept;
}

} // namespace

std::filesystem::path CatalogIncomingResourceStore::preserve(const std::filesystem::path& temporaryFolder,
                                                             const std::filesystem::path& received,
                                                             std::string_view name)
{
    return preserveIn(temporaryFolder, "CatalogSyncIncoming", received, name);
}

void CatalogIncomingResourceStore::remove(const std::filesystem::path& temporaryFolder, std::string_view name)
{
    const auto component = std::string(lastComponent(name));
    // These names would point at the folder itself or its parent, and std::filesystem::remove also
    // deletes empty directories.
    if (component.empty() || component == "." || component == "..") {
        return;
    }
    std::error_code ignored;
    std::filesystem::remove(temporaryFolder / "CatalogSyncIncoming" / component, ignored);
}

std::filesystem::path LocalCollectionIncomingResourceStore::preserve(const std::filesystem::path& temporaryFolder,
                                                                     const std::filesystem::path& received,
                                                                     std::string_view name)
{
    return preserveIn(temporaryFolder, "CollectionSyncIncoming", received, name);
}

} // namespace tessavane
