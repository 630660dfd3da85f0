/*
 * Cleans up catalog files left in the transfer folders and finds an incoming file that can be used
 * again. Removing a database file also removes its -wal and -shm sidecars. File errors are
 * ignored, so a file that cannot be deleted does not stop the rest of the cleanup. The mobile
 * cleanup ends by pruning the quarantine folder by age and then by count.
 */
#include "data/stores/catalog_snapshot/catalog_artifact_lifecycle.h"

#include "data/catalog_distribution/catalog_artifact_lifecycle.h"
#include "models/catalog_transfer/catalog_snapshot_tables.h"
#include "models/catalog_transfer/catalog_sync_log.h"

#include <algorithm>
#include <chrono>
#include <system_error>
#include <vector>

namespace tessavane::CatalogArtifactLifecycle {
namespace {

namespace fs = std::filesystem;

struct QuarantineEntry {
    fs::path path;
    fs::file_time_type modified;
};

// An entry whose date cannot be read counts as the oldest.
fs::file_time_type quarantineEntryTime(const fs::path& path)
{
    std::error_code error;
    const auto time = fs::last_write_time(path, error);
    return error ? fs::file_time_type::min() : time;
}

std::vector<fs::path> quarantineEntries(const fs::path& folder)
{
    std::vector<fs::path> entries;
    std::error_code error;
    // The error code keeps the iteration from throwing; on a failure the entries found so far are
    // still returned.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const auto name = it->path().filename().string();
        // A file's sidecars go with it; they are not entries of their own.
        if (!name.starts_with('.') && !name.ends_with("-wal") && !name.ends_with("-shm")) {
            entries.push_back(it->path());
        }
    }
    // Directory order is unspecified. Sorting by path gives the stable sort in pruneQuarantine a
    // fixed order for entries with equal times.
    std::sort(entries.begin(), entries.end());
    return entries;
}

} // namespace

void removeSidecars(const fs::path& databasePath)
{
    for (const auto* suffix : {"-wal", "-shm"}) {
        std::error_code ignored;
        fs::remove(databasePath.string() + suffix, ignored);
    }
}

// A missing path is no error, and the sidecars are removed even when the main file is already
// gone.
void removeIfExists(const fs::path& path)
{
    std::error_code ignored;
    fs::remove(path, ignored);
    removeSidecars(path);
}

// Only file type and size are compared, not the content. The preferred path is tried before the
// canonical one, and an expected size below 1 matches nothing, so an empty file is not reused.
std::optional<fs::path> reusableIncomingFile(const std::optional<fs::path>& preferred, const fs::path& canonical,
                                             std::int64_t expectedByteCount)
{
    if (expectedByteCount < 1) {
        return std::nullopt;
    }
    std::error_code error;
    if (preferred && fs::is_regular_file(*preferred, error) && fileSize(*preferred) == expectedByteCount) {
        return preferred;
    }
    if (fs::is_regular_file(canonical, error) && fileSize(canonical) == expectedByteCount) {
        return canonical;
    }
    return std::nullopt;
}

void pruneQuarantine(const fs::path& folder)
{
    const auto quarantine = folder / CatalogFileNames::quarantineFolder;
    std::error_code error;
    if (!fs::is_directory(quarantine, error)) {
        return;
    }
    const auto cutoff = fs::file_time_type::clock::now() - std::chrono::seconds(quarantineMaximumAgeSeconds);
    std::vector<QuarantineEntry> young;
    for (const auto& entry : quarantineEntries(quarantine)) {
        const auto modified = quarantineEntryTime(entry);
        // An entry with an unreadable date has the minimum time, so it falls before the cutoff and
        // is removed.
        if (modified < cutoff) {
            removeIfExists(entry);
        } else {
            young.push_back({entry, modified});
        }
    }
    std::stable_sort(young.begin(), young.end(),
                     [](const QuarantineEntry& a, const QuarantineEntry& b) { return a.modified > b.modified; });
    // Newest entries come first, so those past the limit are the oldest. With a limit of 3 and
    // five young entries, indexes 3 and 4 are removed, and the count logged below is the 3 that
    // remain.
    for (std::size_t index = quarantineKeptCount; index < young.size(); ++index) {
        removeIfExists(young[index].path);
    }
    CatalogSyncLog::logger().notice("[catalog.sync.cleanup] quarantine pruned count=" +
                                    std::to_string(std::min(young.size(), quarantineKeptCount)));
}

void cleanupInterruptedMobileTransfer(const fs::path& directory)
{
    const auto marker = directory / CatalogFileNames::incomingMarker;
    const auto incoming = directory / CatalogFileNames::incoming;
    std::error_code error;
    // The marker is deleted after the incoming file, so if the process stops in between, the next
    // run still finds the marker and repeats the cleanup.
    if (fs::exists(marker, error)) {
        removeIfExists(incoming);
        std::error_code ignored;
        fs::remove(marker, ignored);
        CatalogSyncLog::logger().notice("[catalog.sync.cleanup] removed interrupted incoming snapshot");
    } else if (fs::exists(incoming, error)) {
        removeIfExists(incoming);
        CatalogSyncLog::logger().notice("[catalog.sync.cleanup] removed abandoned incoming snapshot");
    }
    pruneQuarantine(directory);
}

// Removes the snapshotBuilding file and its sidecars; keeping affects only whether the notice is
// logged.
void cleanupDesktopSnapshotDirectory(const fs::path& directory, const std::optional<fs::path>& keeping)
{
    removeIfExists(directory / CatalogFileNames::snapshotBuilding);
    std::error_code error;
    if (!keeping || *keeping == directory / CatalogFileNames::snapshot || fs::exists(*keeping, error)) {
        CatalogSyncLog::logger().notice("[catalog.sync.cleanup] desktop snapshot directory pruned");
    }
}

} // namespace tessavane::CatalogArtifactLifecycle
