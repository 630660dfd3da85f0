#pragma once

#include <filesystem>
#include <functional>
#include <optional>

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

// Swaps a validated catalog into the current slot of the catalog folder, keeping the former one in the previous
// slot, and puts that copy back when the projection that follows fails.
class CatalogInstaller {
public:
    // Returns the previous slot's catalog when a former current catalog was saved there. File errors are thrown;
    // up to the replacement the current catalog is untouched, and the replacement itself is one rename.
    static std::optional<std::filesystem::path>
    installReference(const std::filesystem::path& validatedCatalog, const std::filesystem::path& storageRoot,
                     const CatalogFileOperations& files = CatalogFileOperations::standard());

    // Deletes the current catalog and copies the previous one back when there is one; otherwise the slot stays
    // empty. The previous slot keeps its copy.
    static void restoreReference(const std::optional<std::filesystem::path>& previous,
                                 const std::filesystem::path& storageRoot,
                                 const CatalogFileOperations& files = CatalogFileOperations::standard());
};

} // namespace tessavane
