/*
 * Moves received files into a named folder under the temporary folder and returns where each was
 * kept. Both stores share `preserveIn`, which reduces the given name to its last component,
 * prepares the folder, then renames or copies. Names that differ only in their leading path
 * therefore share one file, and the later arrival replaces the earlier.
 */
#include "services/peer_link/peer_incoming_resource_store.h"

#include "foundation/files/file_move.h"
#include "foundation/storage/storage_path.h"

#include <system_error>

namespace tessavane {
namespace {

std::string_view lastComponent(std::string_view name)
{
    // "covers/7.jpg" gives "7.jpg". A name ending in a slash gives an empty component, which
    // `isPlainName` rejects.
    const auto slash = name.rfind('/');
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

bool isPlainName(std::string_view component)
{
    // "." and ".." would name the store's folder or its parent instead of a file inside it.
    return !component.empty() && component != "." && component != "..";
}

// The store's folder, made when missing. One that is a symbolic link must lead to a place inside the temporary
// folder; the kept name itself is replaced by a rename, never followed.
std::filesystem::path storeFolder(const std::filesystem::path& temporaryFolder, std::string_view folder)
{
    auto directory = temporaryFolder / std::string(folder);
    std::error_code error;
    // `symlink_status` looks at the entry itself; `status` would follow a link and report its
    // target, and the link branch below would never be taken.
    const auto type = std::filesystem::symlink_status(directory, error).type();
    if (type == std::filesystem::file_type::not_found) {
        std::filesystem::create_directories(directory);
    } else if (type == std::filesystem::file_type::symlink) {
        directory = StoragePath::resolveOrThrow(temporaryFolder, folder);
    }
    return directory;
}

std::filesystem::path preserveIn(const std::filesystem::path& temporaryFolder, std::string_view folder,
                                 const std::filesystem::path& received, std::string_view name)
{
    const auto component = lastComponent(name);
    // Checked before the folder is touched, so a refused name creates nothing and leaves the
    // received file where it was.
    if (!isPlainName(component)) {
        throw std::filesystem::filesystem_error("invalid resource name", received,
                                                std::make_error_code(std::errc::invalid_argument));
    }
    const auto kept = storeFolder(temporaryFolder, folder) / std::string(component);
    // A rename replaces a file of that name at once; across volumes the file is copied instead.
    std::error_code renamed;
    moveFile(received, kept, renamed);
    if (renamed) {
        // `copy_file` would write through a symbolic link of that name to its target. Removing the
        // entry first deletes the link itself, so the copy makes a new file.
        std::filesystem::remove(kept);
        std::filesystem::copy_file(received, kept, std::filesystem::copy_options::overwrite_existing);
        // The copy is complete by now, so a source that cannot be deleted does not fail the call.
        // Errors from the two steps above do throw.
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
    // Reduced the same way as in `preserve`, so the name a file was kept under finds it again.
    // Unlike there, an unusable name is passed over in silence.
    const auto component = std::string(lastComponent(name));
    if (!isPlainName(component)) {
        return;
    }
    // Cleaning up is best effort: a file already gone or one that cannot be deleted is not
    // reported.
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
