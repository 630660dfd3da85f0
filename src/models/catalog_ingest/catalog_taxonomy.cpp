/*
 * Ranks energy type names by their place in the wheel: Grass gives 1, Colorless 11, and names
 * outside it tie.
 */
#include "models/catalog_ingest/catalog_taxonomy.h"

namespace tessavane::CatalogTypeDisplay {

int order(std::string_view typeName)
{
    for (std::size_t index = 0; index < energyWheel.size(); ++index) {
        if (energyWheel[index] == typeName) {
            return static_cast<int>(index) + 1;
        }
    }
    return 1000;
}

} // namespace tessavane::CatalogTypeDisplay
