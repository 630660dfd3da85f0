/*
 * Maps a release kind to fixed text; anything except incremental reads "full".
 */
#include "models/catalog_distribution/catalog_selectable_release.h"

namespace tessavane {

std::string_view catalogReleaseKindName(CatalogReleaseKind kind)
{
    return kind == CatalogReleaseKind::incremental ? "incremental" : "full";
}

} // namespace tessavane
