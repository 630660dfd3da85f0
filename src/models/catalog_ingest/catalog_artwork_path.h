#pragma once

#include <optional>
#include <string>
#include <string_view>

// Kept apart from the application's artwork paths, which share the name.
namespace tessavane::catalog_provider {

namespace CatalogArtworkPath {

// The series of a TCGdex picture address (path: language / series / set / file), when the address has one.
std::optional<std::string> seriesID(std::optional<std::string_view> remoteURL);

} // namespace CatalogArtworkPath

} // namespace tessavane::catalog_provider
