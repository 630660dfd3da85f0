#pragma once

#include "models/catalog_ingest/catalog_artwork_reference.h"

#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// The picture files behind the image base addresses of TCGdex records.
namespace TCGdexImageURL {

// A card base becomes its "/low.webp" or "/high.webp" file, a logo or symbol base gets ".png"; suffix tests are
// case-sensitive, and text that would not parse as a URL gives the base unchanged.
std::string resolved(std::string_view base, CatalogArtworkKind kind);
// Small and large card pictures of a base; all absent without one.
CatalogArtworkReference reference(const std::optional<std::string>& base);
CatalogArtworkReference setArtwork(const std::optional<std::string>& logo, const std::optional<std::string>& symbol);
// True when the URL can be placed on the configured picture root (TCGdexAssetRoot), where it is then fetched.
bool isServedByAssetRoot(std::string_view url);

} // namespace TCGdexImageURL

} // namespace tessavane
