#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tessavane {

// The file operations the slot swap uses; tests replace one to fail at a chosen step.
struct CatalogFileOperations {
    // Copies a file over whatever is at the target.
    std::function<void(const std::filesystem::path& from, const std::filesystem::path& to)> copy;
    // Puts the replacement in the target's place in one step (a rename on one file system).
    std::function<void(const std::filesystem::path& replacement, const std::filesystem::path& target)> replace;
    // Deletes a file or folder; a missing item is not an error.
    std::function<void(const std::filesystem::path& item)> removeIfPresent;

    static CatalogFileOperations standard();
};

// Swaps a validated catalog into the current slot of the catalog folder, keeping the last projected one in the
// previous slot, and puts that copy back when the projection that follows fails.
class CatalogInstaller {
public:
    // `projectedRelease` is the release the main database says it holds ("vellor_catalog_release"; none before the
    // first projection). The current catalog is copied into the previous slot unless the main database names a
    // release the current catalog is not: then an install was cut short after its swap, the current slot holds a
    // catalog that was never projected, and the previous slot keeps the last projected one as it is. Returns the
    // previous slot's catalog when it holds the copy to restore (saved now, or kept), otherwise none. File errors are
    // thrown; up to the replacement the current catalog is untouched, and the replacement itself is one rename.
    static std::optional<std::filesystem::path>
    installReference(const std::filesystem::path& validatedCatalog, const std::filesystem::path& storageRoot,
                     const std::optional<std::string>& projectedRelease,
                     const CatalogFileOperations& files = CatalogFileOperations::standard());

    // Deletes the current catalog and copies the previous one back when there is one; otherwise the slot stays
    // empty. The previous slot keeps its copy.
    static void restoreReference(const std::optional<std::filesystem::path>& previous,
                                 const std::filesystem::path& storageRoot,
                                 const CatalogFileOperations& files = CatalogFileOperations::standard());
};

} // namespace tessavane
