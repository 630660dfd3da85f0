/*
 * Brings the image rows and the card folders on disk into agreement, and reports how much of the
 * catalog has artwork. A reconciliation first copies the registered rows into memory, then walks
 * the card folders, validating files and registering those the rows do not yet describe. Last it
 * sweeps the copied rows, clearing paths whose file is gone or corrupt and refreshing outdated
 * checksums. The walk leaves its validations in the copy, so the sweep need not hash those files
 * again. The order is fixed: the sweep depends on what the walk recorded and removed.
 */
#include "data/stores/artwork/artwork_store.h"
#include "foundation/storage/storage_path.h"
#include "services/images/local_catalog_artwork_service.h"

#include <system_error>

namespace tessavane {
namespace fs = std::filesystem;

namespace {

constexpr std::int64_t reconcileSweepPage = 128;
constexpr std::int64_t reconcileMissingCountPage = 256;

// Follows links, so a linked card folder is walked too. An entry whose type cannot be read counts
// as no folder.
bool reconcileIsDirectory(const fs::directory_entry& entry)
{
    std::error_code error;
    return entry.is_directory(error) && !error;
}

} // namespace

// Scanned, matched, registered, corrupt and skipped come from the walk, missing and cleared from
// the sweep. One corrupt file that a row names can therefore count under both corrupt and cleared.
ArtworkReconciliationResult LocalCatalogArtworkService::reconcile()
{
    ArtworkReconciliationResult result;
    auto run = startReconcileRun();
    const auto cardRoot = m_root / "Images" / "Cards";
    std::error_code error;
    if (fs::exists(cardRoot, error)) {
        fs::directory_iterator entries(cardRoot, error);
        for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
            const auto& entry = *entries;
            const auto name = entry.path().filename().string();
            // Hidden entries and loose files are passed over without being counted; a visible
            // folder with a foreign name counts as skipped.
            if (name.starts_with('.') || !reconcileIsDirectory(entry)) {
                continue;
            }
            if (!name.starts_with("card.")) {
                ++result.skipped;
                continue;
            }
            reconcileFolder(entry, result, run);
        }
    }
    // Also runs when the card root does not exist; each row whose file is gone is then cleared.
    const auto sweep = reconcileDatabaseReferences(run);
    result.missing = sweep.missing;
    result.cleared = sweep.cleared;
    m_log.info("artwork_reconcile scanned=" + std::to_string(result.scanned) +
               " matched=" + std::to_string(result.matched) + " registered=" + std::to_string(result.registered) +
               " corrupt=" + std::to_string(result.corrupt) + " missing=" + std::to_string(result.missing));
    return result;
}

LocalCatalogArtworkService::ReconcileRun LocalCatalogArtworkService::startReconcileRun()
{
    // Read once up front, so the walk asks the store only about files it must register.
    ReconcileRun run;
    // Pages follow a key, not an offset, and an empty page ends the loop. With 300 rows the pages
    // hold 128, 128 and 44, and a fourth, empty read returns the run.
    ArtworkStore store(m_database);
    std::optional<ArtworkStore::RegisteredArtworkKey> after;
    for (;;) {
        auto page = store.registeredArtworkRecordsAfter(after, reconcileSweepPage);
        if (page.records.empty()) {
            return run;
        }
        after = page.last;
        for (auto& record : page.records) {
            // Copied before the record is moved into the map, since the identifier lives inside
            // the record.
            auto key = record.imageID.rawValue();
            run.rows.emplace(std::move(key), ReconcileRun::Row{std::move(record), std::nullopt});
        }
    }
}

void LocalCatalogArtworkService::reconcileFolder(const fs::directory_entry& folder, ArtworkReconciliationResult& result,
                                                 ReconcileRun& run)
{
    std::error_code error;
    const bool linkedFolder = folder.is_symlink(error);
    // Hidden files count too: every entry of a card folder is looked at.
    fs::directory_iterator files(folder.path(), error);
    for (; !error && files != fs::directory_iterator(); files.increment(error)) {
        // Has its own error code, so an unreadable entry does not end the folder's loop; it is
        // merely treated as linked and resolved from its path.
        std::error_code entryError;
        // A plain file of a plain folder the walk listed lies inside the root; anything linked is resolved.
        const bool direct = !linkedFolder && !files->is_symlink(entryError) && !entryError;
        ++result.scanned;
        reconcileFile(folder.path().filename().string(), files->path().filename().string(),
                      direct ? std::optional(files->path()) : std::nullopt, result, run);
    }
}

// Sorts one file into a count. A file its row already names with a checksum is only validated here
// and left to the sweep; a row with no checksum or another path, or a file with no row, goes
// through registration.
void LocalCatalogArtworkService::reconcileFile(const std::string& folderName, const std::string& fileName,
                                               const std::optional<fs::path>& file, ArtworkReconciliationResult& result,
                                               ReconcileRun& run)
{
    using Status = ArtworkValidationResult::Status;
    // "Images/Cards/<card.…>/large.webp" or "small.webp", as CatalogArtworkPath reads it.
    const bool large = fileName == "large.webp";
    if ((!large && fileName != "small.webp") || !folderName.starts_with("card.") ||
        !StoragePath::isSafeFileName(folderName)) {
        ++result.skipped;
        return;
    }
    const CardID cardID(folderName);
    const auto kind = large ? ImageKind::cardLarge : ImageKind::cardSmall;
    const auto relativePath = "Images/Cards/" + folderName + "/" + fileName;
    // Must match the identifier that registration builds from the card and kind, or registered
    // files would look unknown.
    const auto row = run.rows.find(folderName + ".image." + std::string(toString(kind)));
    // A registered row belongs to a card of the catalog; only other files need the store's answer.
    if (row == run.rows.end() && !ArtworkStore(m_database).cardExists(cardID)) {
        ++result.skipped;
        return;
    }
    const auto validation = file ? validateFile(*file) : validate(relativePath);
    const bool recorded = row != run.rows.end() && row->second.record.localRelativePath == relativePath;
    if (recorded) {
        // Kept for the sweep, which would otherwise hash the same file a second time.
        row->second.validation = validation;
    }
    // Registered means the row names a valid file, not that the checksum agrees; the sweep
    // compares the checksums. A corrupt file keeps its row here and has its path cleared there. A
    // file that has just vanished matches neither case and ends as skipped below.
    if (recorded && row->second.record.checksumSHA256) {
        if (validation.status == Status::valid) {
            ++result.registered;
            return;
        }
        if (validation.status == Status::corrupt) {
            ++result.corrupt;
            return;
        }
    }
    switch (registerValidated(relativePath, cardID, kind, validation).status) {
    case Status::valid:
        ++result.matched;
        // The row now names this valid file: nothing is left to sweep.
        if (row != run.rows.end()) {
            // The copy still holds the old path or checksum. If it stayed and the old path had no
            // file, the sweep would clear the path that was just registered.
            run.rows.erase(row);
        }
        break;
    case Status::missing:
        ++result.skipped;
        break;
    case Status::corrupt:
        ++result.corrupt;
        break;
    }
}

// Missing counts paths with no file, while cleared also takes in corrupt ones. Two vanished files
// and one corrupt file give missing 2 and cleared 3.
LocalCatalogArtworkService::DatabaseSweep
LocalCatalogArtworkService::reconcileDatabaseReferences(const ReconcileRun& run)
{
    using Status = ArtworkValidationResult::Status;
    ArtworkStore store(m_database);
    DatabaseSweep sweep;
    // The rows read as the run began, less those the walk has just registered anew.
    for (const auto& [imageID, row] : run.rows) {
        const auto& record = row.record;
        // A file the walk has just read is there; any other path comes from the row and is resolved.
        const bool read = row.validation && row.validation->status != Status::missing;
        if (!read && !fileExists(record.localRelativePath)) {
            store.clearImageLocalPath(record.imageID);
            ++sweep.missing;
            ++sweep.cleared;
            continue;
        }
        const auto validation = read ? *row.validation : validate(record.localRelativePath);
        // The file existed a moment ago but was gone when it was opened, so it is treated like the
        // case above.
        if (validation.status == Status::missing) {
            store.clearImageLocalPath(record.imageID);
            ++sweep.missing;
            ++sweep.cleared;
            continue;
        }
        if (validation.status == Status::corrupt) {
            store.clearImageLocalPath(record.imageID);
            ++sweep.cleared;
            continue;
        }
        // Also true for a row that never had a checksum. Rows that agree are not written, so a
        // second run over unchanged files updates nothing here.
        if (validation.checksum != record.checksumSHA256) {
            std::optional<std::pair<std::int64_t, std::int64_t>> size;
            if (validation.width && validation.height) {
                size = std::pair{*validation.width, *validation.height};
            }
            store.markImageLocal(record.localRelativePath, validation.checksum, size, record.imageID);
        }
    }
    return sweep;
}

// Tests only whether each registered path has a file; contents are not read and no row is changed.
std::int64_t LocalCatalogArtworkService::countMissingReferencedFiles()
{
    ArtworkStore store(m_database);
    std::int64_t missing = 0;
    std::optional<ArtworkStore::RegisteredArtworkKey> after;
    for (;;) {
        const auto page = store.registeredArtworkRecordsAfter(after, reconcileMissingCountPage);
        if (page.records.empty()) {
            return missing;
        }
        after = page.last;
        for (const auto& record : page.records) {
            if (!fileExists(record.localRelativePath)) {
                ++missing;
            }
        }
    }
}

// The catalog figures come from the store, while the missing files are counted on disk with one
// check per registered row, so the cost grows with the number of rows.
ArtworkIndexStatus LocalCatalogArtworkService::status(std::string_view algorithm, std::int64_t version)
{
    ArtworkStore store(m_database);
    ArtworkIndexStatus status;
    status.catalogCards = store.catalogCardCount();
    status.artworkRegistered = store.countRegisteredArtworkCards();
    status.artworkRecords = store.countRegisteredArtworkRecords();
    status.missingArtwork = store.countMissingArtworkCards();
    const auto progress = store.visualIndexProgress(algorithm, version);
    status.featurePrints = progress.indexed;
    status.pendingFeatures = progress.pending;
    status.staleFeatures = store.countStaleFeatures(algorithm, version);
    status.missingReferencedFiles = countMissingReferencedFiles();
    return status;
}

} // namespace tessavane
