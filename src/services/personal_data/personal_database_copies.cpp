/*
 * Deletes the whole copies of the database that lie beside it, and retries those that could not be
 * deleted. Both ways go through one removal routine, which records a failure under the bare file
 * name. That name is the link between the runs: the retry recognises it and joins it to the
 * database's folder again.
 */
#include "services/personal_data/personal_database_copies.h"

#include "data/stores/catalog_snapshot/catalog_snapshot_store.h"
#include "models/catalog_transfer/catalog_snapshot_tables.h"
#include "services/portability/restore_safety_copies.h"

namespace tessavane::PersonalDatabaseCopies {
namespace {

namespace fs = std::filesystem;

// Removes the file and the side files SQLite may have left beside it.
void removeCopy(const fs::path& file, PersonalDataFileCleanupResult& result)
{
    std::error_code error;
    // For a missing file remove returns false without an error, so a copy already gone is neither
    // counted nor a failure.
    const bool removed = fs::remove(file, error);
    if (error) {
        const auto name = file.filename().string();
        result.failures.push_back({PersonalDataPurgeFileCategory::unknown, name, name, error.message()});
        return;
    }
    result.removedCount += removed ? 1 : 0;
    // Reached once the copy itself is gone. The side files are extras: they are not counted, and
    // an error on them is ignored.
    for (const char* side : {"-wal", "-shm", "-journal"}) {
        std::error_code ignored;
        fs::remove(file.string() + side, ignored);
    }
}

std::vector<fs::path> copiesBeside(const fs::path& databasePath)
{
    const auto folder = databasePath.parent_path();
    auto copies = RestoreSafetyCopies::inFolder(folder);
    if (!fs::exists(CatalogSnapshotStore::swapInProgressMarkPath(databasePath))) {
        copies.push_back(folder / CatalogFileNames::previous);
    }
    return copies;
}

} // namespace

PersonalDataFileCleanupResult removeAll(const fs::path& databasePath)
{
    PersonalDataFileCleanupResult result;
    for (const auto& copy : copiesBeside(databasePath)) {
        removeCopy(copy, result);
    }
    return result;
}

PersonalDataFileCleanupResult retry(const fs::path& databasePath,
                                    const std::vector<PersonalDataPurgeFileCleanupFailure>& failures)
{
    PersonalDataFileCleanupResult result;
    for (const auto& failure : failures) {
        // The list may also hold picture failures, which the caller passes to the picture cleaner
        // instead.
        if (isCopyName(failure.relativePath)) {
            removeCopy(databasePath.parent_path() / failure.relativePath, result);
        }
    }
    return result;
}

bool isCopyName(std::string_view relativePath)
{
    return RestoreSafetyCopies::isSafetyCopyName(relativePath) || relativePath == CatalogFileNames::previous;
}

} // namespace tessavane::PersonalDatabaseCopies
