/*
 * Refuses every set-editing request: each of the three operations throws a not-found AppError
 * whose message carries the raw set ID, so nothing is changed and importLogo never gets to return
 * a string.
 */
#include "domain/services/catalog_browser/catalog_set_editing.h"

#include "foundation/errors/app_error.h"

namespace tessavane {

void UnbuiltCatalogSetEditing::refreshInstalledSet(const SetID& setID)
{
    throw AppError::notFound("set editing is not available: " + setID.rawValue());
}

void UnbuiltCatalogSetEditing::removeLocalLogo(const SetID& setID)
{
    throw AppError::notFound("set editing is not available: " + setID.rawValue());
}

std::string UnbuiltCatalogSetEditing::importLogo(const SetID& setID, const std::vector<std::uint8_t>&,
                                                 const std::string&)
{
    throw AppError::notFound("set editing is not available: " + setID.rawValue());
}

} // namespace tessavane
