#include "models/catalog/catalog_request_priority.h"

namespace tessavane {

std::optional<CatalogRequestPriority> catalogRequestPriorityFromRawValue(int rawValue)
{
    if (rawValue < 0 || rawValue > 2) {
        return std::nullopt;
    }
    return static_cast<CatalogRequestPriority>(rawValue);
}

bool isInteractive(CatalogRequestPriority priority)
{
    return priority != CatalogRequestPriority::background;
}

CatalogTaskPriority taskPriority(CatalogRequestPriority priority)
{
    return isInteractive(priority) ? CatalogTaskPriority::userInitiated : CatalogTaskPriority::utility;
}

} // namespace tessavane
