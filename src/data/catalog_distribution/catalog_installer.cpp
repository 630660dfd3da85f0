/*
 * Swaps a new catalog into the current slot by way of an incoming copy, and can copy the previous
 * one back afterwards. Installing keeps a fixed order: fill the incoming slot, settle what the
 * previous slot holds, then replace the current file. Both entry points derive their slot paths
 * from the storage root and send the catalog copies through the file operations they are given.
 * The path that installing returns is what restoring takes.
 */
#include "data/catalog_distribution/catalog_installer.h"

#include "data/catalog_distribution/installed_catalog_identity_reader.h"
#include "foundation/files/file_move.h"
#include "models/catalog_distribution/catalog_distribution_paths.h"

#include <system_error>

namespace tessavane {

namespace {

// An empty string counts as no release, just like an absent value.
bool namesRelease(const std::optional<std::string>& projectedRelease)
{
    return projectedRelease && !projectedRelease->empty();
}

// Whether the current catalog is the one the main database was projected from, as far as can be told: any current
// catalog counts while the main database names no release.
bool currentWasProjected(const std::filesystem::path& current, const std::optional<std::string>& projectedRelease)
{
    if (!std::filesystem::exists(current)) {
        return false;
    }
    if (!namesRelease(projectedRelease)) {
        return true;
    }
    // A current file whose identity cannot be read gives false, so it is not copied over the
    // previous slot.
    const auto identity = InstalledCatalogIdentityReader::readIfPresent(current);
    return identity && identity->release == projectedRelease;
}

} // namespace

CatalogFileOperations CatalogFileOperations::standard()
{
    return {
        .copy =
            [](const std::filesystem::path& from, const std::filesystem::path& to) {
                std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
            },
        .replace = [](const std::filesystem::path& replacement,
                      const std::filesystem::path& target) { moveFile(replacement, target); },
        .removeIfPresent =
            [](const std::filesystem::path& item) {
                // The error code lets a missing item pass, while other failures are still thrown
                // together with the path.
                std::error_code error;
                std::filesystem::remove_all(item, error);
                if (error && error != std::errc::no_such_file_or_directory) {
                    throw std::filesystem::filesystem_error("remove", item, error);
                }
            },
    };
}

std::optional<std::filesystem::path> CatalogInstaller::installReference(
    const std::filesystem::path& validatedCatalog, const std::filesystem::path& storageRoot,
    const std::optional<std::string>& projectedRelease, const CatalogFileOperations& files)
{
    const auto current = CatalogDistributionPaths::currentCatalog(storageRoot);
    const auto previous = CatalogDistributionPaths::previousCatalog(storageRoot);
    std::filesystem::create_directories(current.parent_path());
    std::filesystem::create_directories(previous.parent_path());

    const auto incoming = CatalogDistributionPaths::incomingCatalog(storageRoot);
    // Clears whatever sits at the incoming path, a folder included, which copy_file could not
    // overwrite.
    files.removeIfPresent(incoming);
    // The long copy comes first: if the disk fills up here, the current and previous slots are
    // still as they were.
    files.copy(validatedCatalog, incoming);

    std::optional<std::filesystem::path> result;
    // With release A projected and A in the current slot, A is saved as previous. With A projected
    // but B in the current slot, the previous slot is left alone and returned if it has a file.
    if (currentWasProjected(current, projectedRelease)) {
        files.removeIfPresent(previous);
        files.copy(current, previous);
        result = previous;
    } else if (namesRelease(projectedRelease) && std::filesystem::exists(previous)) {
        result = previous;
    }
    // The previous slot has to be settled before this step, because the old catalog is no longer
    // in the current slot after it.
    files.replace(incoming, current);

    // SQLite keeps its write-ahead log and shared memory beside the database under these suffixes.
    // Ones left by the replaced catalog do not belong to the new file; a failed removal does not
    // fail the install.
    for (const auto* suffix : {"-wal", "-shm"}) {
        std::error_code ignored;
        std::filesystem::remove(current.string() + suffix, ignored);
    }
    return result;
}

void CatalogInstaller::restoreReference(const std::optional<std::filesystem::path>& previous,
                                        const std::filesystem::path& storageRoot, const CatalogFileOperations& files)
{
    const auto current = CatalogDistributionPaths::currentCatalog(storageRoot);
    if (std::filesystem::exists(current)) {
        files.removeIfPresent(current);
    }
    // Covers a returned path whose file has since gone: the current slot then stays empty.
    if (previous && std::filesystem::exists(*previous)) {
        files.copy(*previous, current);
    }
}

} // namespace tessavane
