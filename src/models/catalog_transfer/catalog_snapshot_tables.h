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

} // namespace CatalogSnapshotTables

// The files of catalog transfers, beside the live database or in the sender's snapshot folder.
namespace CatalogFileNames {
inline constexpr const char* live = "catalog.sqlite";
// The previous database file kept beside the live one by the catalog swap.
inline constexpr const char* previous = "catalog-prev.sqlite";
// The sealed snapshot offered to the peer, and its name while it is built.
inline constexpr const char* snapshot = "catalog-sync.sqlite";
inline constexpr const char* snapshotBuilding = "catalog-sync.building.sqlite";
// Rejected snapshots, as "rejected-<UUID>.sqlite".
inline constexpr const char* quarantineFolder = "catalog-quarantine";
// Present from the begin of a receive until the install succeeded.
inline constexpr const char* incomingMarker = "catalog-next.inprogress";
// The snapshot being received or awaiting install.
inline constexpr const char* incoming = "catalog-next.sqlite";
} // namespace CatalogFileNames

} // namespace tessavane
