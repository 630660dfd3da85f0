/*
 * Counts the personal rows of the open database and the personal picture files on disk, without
 * changing either. The catalog swap takes these counts before and after and refuses a file whose
 * counts show a loss. Each capture holds the database's exclusive access throughout; the swap
 * already holds it when it calls them, so it must be possible to take it again on the same thread.
 */
#include "data/database/statement_values.h"
#include "data/stores/catalog_snapshot/catalog_snapshot_store.h"
#include "models/personal_data/personal_data_integrity_snapshot.h"

#include <array>

namespace tessavane {
namespace {

struct FileTally {
    std::int64_t count = 0;
    std::int64_t bytes = 0;
};

bool isHidden(const std::filesystem::path& path)
{
    const auto name = path.filename().string();
    return !name.empty() && name.front() == '.';
}

// Regular files below the folder, hidden files and folders skipped; what cannot be read is passed over.
FileTally countFiles(const std::filesystem::path& folder, bool scanOriginalsOnly)
{
    FileTally tally;
    std::error_code error;
    // A folder that does not exist, or whose existence cannot be determined, counts as zero files
    // and is no error.
    if (!std::filesystem::exists(folder, error)) {
        return tally;
    }
    std::filesystem::recursive_directory_iterator entries(
        folder, std::filesystem::directory_options::skip_permission_denied, error);
    if (error) {
        return tally;
    }
    for (auto entry = entries; entry != std::filesystem::recursive_directory_iterator(); entry.increment(error)) {
        // A failed step ends the walk, and what was counted up to there is returned.
        if (error) {
            break;
        }
        const auto& path = entry->path();
        if (isHidden(path)) {
            if (entry->is_directory(error)) {
                // Must come before the loop's increment, which would otherwise enter the hidden
                // folder and count the files in it.
                entry.disable_recursion_pending();
            }
            continue;
        }
        // Folders are passed over here too but still entered, so an "original.jpg" at any depth is
        // found while other files beside it are not counted.
        if (scanOriginalsOnly && path.filename() != "original.jpg") {
            continue;
        }
        std::error_code attributeError;
        if (!entry->is_regular_file(attributeError) || attributeError) {
            continue;
        }
        const auto size = entry->file_size(attributeError);
        tally.count += 1;
        // A file whose size cannot be read still counts as a file, with 0 bytes. The value
        // file_size returns on failure is the largest unsigned number and would spoil the sum.
        tally.bytes += attributeError ? 0 : static_cast<std::int64_t>(size);
    }
    return tally;
}

} // namespace

PersonalDataIntegritySnapshot CatalogSnapshotStore::capturePersonalDataIntegritySnapshot()
{
    const auto lock = m_db.exclusiveAccess();
    // Looked up first because SQLite refuses a query that names a missing table. A file without
    // this table reports 0 chains; the other tables get no such check and have to exist.
    const bool hasUserChains = m_db.scalarInt("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' "
                                              "AND name = 'user_evolution_chains';") != 0;
    PersonalDataIntegritySnapshot snapshot;
    snapshot.collectionRows = m_db.scalarInt("SELECT COUNT(*) FROM collection_items;");
    // SUM over no rows is NULL, hence the COALESCE. Two rows with quantities 3 and 1 give 2
    // collection rows and a quantity of 4.
    snapshot.collectionQuantity = m_db.scalarInt("SELECT COALESCE(SUM(quantity), 0) FROM collection_items;");
    snapshot.wishlistItems = m_db.scalarInt("SELECT COUNT(*) FROM wishlist_items;");
    snapshot.decks = m_db.scalarInt("SELECT COUNT(*) FROM battle_decks;");
    snapshot.trackedSets = m_db.scalarInt("SELECT COUNT(*) FROM set_goals;");
    snapshot.userCreatedCards = m_db.scalarInt("SELECT COUNT(*) FROM cards WHERE primary_provider = ?;",
                                               [](SQLiteStatement& statement) { bindAll(statement, "user"); });
    snapshot.scanHistory = m_db.scalarInt("SELECT COUNT(*) FROM scan_history;");
    snapshot.activityEvents = m_db.scalarInt("SELECT COUNT(*) FROM collection_activity;");
    snapshot.collectionPhotos = m_db.scalarInt("SELECT COUNT(*) FROM card_images WHERE kind = 'collectionPhoto';");
    snapshot.userEvolutionChains = hasUserChains ? m_db.scalarInt("SELECT COUNT(*) FROM user_evolution_chains;") : 0;
    snapshot.valuations = m_db.scalarInt("SELECT COUNT(*) FROM collection_item_valuations;");
    snapshot.priceAlerts = m_db.scalarInt("SELECT COUNT(*) FROM price_alerts;");
    return snapshot;
}

// Row counts come from the database and file counts from the folder, so they can disagree. The
// swap passes the live file's folder for the incoming file as well, so between those two captures
// the file counts change only if the pictures on disk do.
PersonalAssetIntegritySnapshot
CatalogSnapshotStore::capturePersonalAssetIntegritySnapshot(const std::filesystem::path& imageRoot)
{
    const auto lock = m_db.exclusiveAccess();
    PersonalAssetIntegritySnapshot snapshot;
    snapshot.collectionPhotoReferences =
        m_db.scalarInt("SELECT COUNT(*) FROM card_images WHERE kind = 'collectionPhoto';");
    snapshot.scanOriginalReferences = m_db.scalarInt("SELECT COUNT(*) FROM card_images WHERE kind = 'scanOriginal';");
    const auto photos = countFiles(imageRoot / "Images" / "Collection", false);
    const auto scans = countFiles(imageRoot / "Images" / "Scans", true);
    snapshot.collectionPhotoFiles = photos.count;
    snapshot.scanOriginalFiles = scans.count;
    // The swap's check compares the file and row counts and does not look at these bytes.
    snapshot.fileBytes = photos.bytes + scans.bytes;
    return snapshot;
}

} // namespace tessavane
