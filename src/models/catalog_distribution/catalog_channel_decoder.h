#pragma once

#include "models/catalog_distribution/catalog_selectable_release.h"

#include <string_view>
#include <vector>

namespace tessavane::CatalogChannelDecoder {

// The selectable releases of a channel document fetched from `manifestURL`, in document order; nothing sorted or
// filtered. Throws JSONCoding::DecodingError for bytes that do not decode, and CatalogDistributionError:
// wrongSchemaVersion (document version other than 1), wrongCatalogIdentifier, or manifestUnavailable (a single-form
// document lacking a field, a malformed release identifier, or a download URL the channel may not name). One bad
// release fails the whole document.
std::vector<CatalogSelectableRelease> releases(std::string_view bytes, std::string_view manifestURL);

} // namespace tessavane::CatalogChannelDecoder
