#include "data/catalog_distribution/catalog_installer.h"

#include "domain/models/catalog_distribution/catalog_distribution_paths.h"

#include <system_error>

namespace tessavane {

CatalogFileOperations CatalogFileOperations::standard()
{
    return {
        .copy =
            [](const std::filesystem::path& from, const std::filesystem::path& to) {
                std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
            },
        .replace = [](const std::filesystem::path& replacement,
                      const std::filesystem::path& target) { std::filesystem::rename(replacement, target); },
        .removeIfPresent =
            [](const std::filesystem::path& item) {
                std::error_code error;
                std::filesystem::remove_all(item, error);
                if (error && error != std::errc::no_such_file_or_directory) {
                    throw std::filesystem::filesystem_error("remove", item, error);
                }
            },
    };
}

std::optional<std::filesystem::path> CatalogInstaller::installReference(const std::filesystem::path& validatedCatalog,
                                                                        const std::filesystem::path& storageRoot,
                                                                        const CatalogFileOperations& files)
{
    const auto current = CatalogDistributionPaths::currentCatalog(storageRoot);
    const auto previous = CatalogDistributionPaths::previousCatalog(storageRoot);
    std::filesystem::create_directories(current.parent_path());
    std::filesystem::create_directories(previous.parent_path());

    const auto incoming = CatalogDistributionPaths::incomingCatalog(storageRoot);
    files.removeIfPresent(incoming);
    files.copy(validatedCatalog, incoming);

    std::optional<std::filesystem::path> result;
    if (std::filesystem::exists(current)) {
        files.removeIfPresent(previous);
        files.copy(current, previous);
        result = previous;
    }
    files.replace(incoming, current);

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
    if (previous && std::filesystem::exists(*previous)) {
        files.copy(*previous, current);
    }
}

} // namespace tessavane
