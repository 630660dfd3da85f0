/*
 * Composes the catalog's paths below a given storage root by joining names only; the current and
 * previous slots share one layout and differ in the folder name.
 */
#include "models/catalog_distribution/catalog_distribution_paths.h"

namespace tessavane::CatalogDistributionPaths {

namespace {

std::filesystem::path slotCatalog(const std::filesystem::path& storageRoot, const char* slot)
{
    return storageRoot / "VellorCatalog" / slot / "catalog.sqlite";
}

} // namespace

std::filesystem::path currentCatalog(const std::filesystem::path& storageRoot)
{
    return slotCatalog(storageRoot, "current");
}

std::filesystem::path previousCatalog(const std::filesystem::path& storageRoot)
{
    return slotCatalog(storageRoot, "previous");
}

std::filesystem::path stagingDirectory(const std::filesystem::path& storageRoot)
{
    // Appending the empty component is what produces the trailing separator.
    return storageRoot / "VellorCatalog" / "staging" / "";
}

std::filesystem::path incomingCatalog(const std::filesystem::path& storageRoot)
{
    // Lies in the same folder as the current catalog, so renaming it into place does not leave
    // that folder.
    return storageRoot / "VellorCatalog" / "current" / "catalog.sqlite.incoming";
}

} // namespace tessavane::CatalogDistributionPaths
