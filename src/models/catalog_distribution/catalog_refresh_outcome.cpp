/*
 * Reads the release out of the shared payload, giving an empty text when that holds an error.
 */
#include "models/catalog_distribution/catalog_refresh_outcome.h"

namespace tessavane {

std::string CatalogRefreshOutcome::release() const
{
    const auto* text = std::get_if<std::string>(&m_payload);
    return text ? *text : std::string();
}

} // namespace tessavane
