#pragma once

#include <string>
#include <string_view>

namespace tessavane {

// Primary keys of the catalog rows the provider writes: stable across syncs, built from provider and identifier.
namespace CatalogRowKeys {

// "series." + provider + "." + identifier with every "/" as "-".
std::string series(std::string_view provider, std::string_view providerSeriesID);
std::string set(std::string_view provider, std::string_view providerSetID);
std::string card(std::string_view provider, std::string_view providerCardID);
// Lookup-row slug: trimmed, lower-cased, " " and "/" as "-", "&" as "and"; nothing else removed
// ("Rare Holo V" gives "rare-holo-v", "Fire & Water" gives "fire-and-water").
std::string slug(std::string_view text);
// The abbreviation a series or set gets when the source names none: its identifier upper-cased.
std::string defaultAbbreviation(std::string_view providerID);

} // namespace CatalogRowKeys

} // namespace tessavane
