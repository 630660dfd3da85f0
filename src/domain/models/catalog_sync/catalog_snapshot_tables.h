#pragma once

#include <set>
#include <string>
#include <string_view>

namespace tessavane {

// The fixed groups of tables and metadata keys that decide what a catalog snapshot carries, strips or keeps.
namespace CatalogSnapshotTables {

using NameSet = std::set<std::string, std::less<>>;

const NameSet& publicCatalogTables();
const NameSet& deviceJobTables();
const NameSet& competitiveCacheTables();
// Tables made from the others (the kept newest price observations): not personal data, emptied by the strip and made
// again by the transplant from the tables they describe.
const NameSet& derivedTables();
const NameSet& installationMetadataKeys();
const NameSet& deviceLocalMetadataKeys();
const NameSet& metadataKeysToPreserveOnImport();

// True when every character is a Unicode letter or digit or "_"; callers reject the empty name themselves.
bool isSafeIdentifier(std::string_view name);

} // namespace CatalogSnapshotTables

namespace CatalogFileNames {
// The previous database file kept beside the live one by the catalog swap.
inline constexpr const char* previous = "catalog-prev.sqlite";
} // namespace CatalogFileNames

} // namespace tessavane
