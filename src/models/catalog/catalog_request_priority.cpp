/*
 * Sorts request priorities into two scheduling classes: background work runs as utility, every
 * other priority as userInitiated.
 */
#include "models/catalog/catalog_request_priority.h"

namespace tessavane {

bool isInteractive(CatalogRequestPriority priority)
{
    return priority != CatalogRequestPriority::background;
}

CatalogTaskPriority taskPriority(CatalogRequestPriority priority)
{
    return isInteractive(priority) ? CatalogTaskPriority::userInitiated : CatalogTaskPriority::utility;
}

} // namespace tessavane
