#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace tessavane {

// Keeping and clearing the files catalog transfers leave: incoming snapshots and their marker, the sender's unsealed
// snapshot, sidecars and the quarantine. Nothing here throws; a file that cannot go is met by the next clean-up.
// The file size is CatalogArtifactLifecycle::fileSize of the catalog distribution.
namespace CatalogArtifactLifecycle {

// Quarantined files older than this are removed; of the younger, the newest few stay.
inline constexpr std::int64_t quarantineMaximumAgeSeconds = 604'800;
inline constexpr std::size_t quarantineKeptCount = 3;

// Removes the file's "-wal" and "-shm" companions where present; errors are ignored.
void removeSidecars(const std::filesystem::path& databasePath);
// Removes the file where present, then its sidecars.
void removeIfExists(const std::filesystem::path& path);
// The first of the preferred and the canonical file holding exactly the expected bytes; none below 1 byte.
std::optional<std::filesystem::path> reusableIncomingFile(const std::optional<std::filesystem::path>& preferred,
                                                          const std::filesystem::path& canonical,
                                                          std::int64_t expectedByteCount);
// In folder/"catalog-quarantine": drops entries older than seven days, then all but the three newest.
void pruneQuarantine(const std::filesystem::path& folder);
// Removes an unfinished or abandoned "catalog-next.sqlite" and its marker, then prunes the quarantine.
void cleanupInterruptedMobileTransfer(const std::filesystem::path& directory);
// Removes the snapshot left half built in the sender's snapshot folder.
void cleanupDesktopSnapshotDirectory(const std::filesystem::path& directory,
                                     const std::optional<std::filesystem::path>& keeping);

} // namespace CatalogArtifactLifecycle

} // namespace tessavane
