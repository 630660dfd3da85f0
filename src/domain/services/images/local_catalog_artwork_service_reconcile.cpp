/*
 * Brings the card folders and the image rows into agreement in two passes. The first starts from
 * the disk: reconcile walks the card folders, reconcileFolder their entries, and reconcileFile
 * registers or counts each one, adding to a result passed by reference. The second,
 * reconcileDatabaseReferences, starts from the rows, clears references to missing or corrupt files
 * and refreshes changed checksums. The disk goes first so that a row moved on to a file that
 * exists is not then counted as missing for its old path.
 */
#include "data/stores/artwork/artwork_store.h"
#include "domain/models/artwork/catalog_artwork_path.h"
#include "domain/services/images/local_catalog_artwork_service.h"
#include "foundation/storage/storage_path.h"

#include <system_error>

namespace tessavane {
namespace fs = std::filesystem;

namespace {

// Sets only how many rows one query asks for: the sweep advances by the number returned, so
// another positive value changes no result.
constexpr std::int64_t reconcileSweepPage = 128;
constexpr std::int64_t reconcileMissingCountPage = 256;

// An entry whose type cannot be read counts as no directory, so reconcile passes over it without
// an exception.
bool reconcileIsDirectory(const fs::directory_entry& entry)
{
    std::error_code error;
    return entry.is_directory(error) && !error;
}

} // namespace

ArtworkReconciliationResult LocalCatalogArtworkService::reconcile()
{
    ArtworkReconciliationResult result;
    const auto cardRoot = m_root / "Images" / "Cards";
    std::error_code error;
    // Without this folder the first pass is left out, but the sweep below still runs and clears
    // rows whose files are gone.
    if (fs::exists(cardRoot, error)) {
        fs::directory_iterator entries(cardRoot, error);
        // Errors land in `error` and end the loop instead of throwing. What was handled up to then
        // stays in the result, and the sweep follows all the same.
        for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
            const auto& entry = *entries;
            const auto name = entry.path().filename().string();
            // Hidden entries and plain files at this level are not counted at all, while a visible
            // folder without the prefix is. So ".cache" changes nothing, a folder "misc" adds one
            // to skipped, and "card.x" is opened.
            if (name.starts_with('.') || !reconcileIsDirectory(entry)) {
                continue;
            }
            if (!name.starts_with("card.")) {
                ++result.skipped;
                continue;
            }
            reconcileFolder(entry.path(), result);
        }
    }
    const auto sweep = reconcileDatabaseReferences();
    // The sweep reports these two figures separately. A row it clears because of a corrupt file
    // raises cleared, not the corrupt count of the first pass.
    result.missing = sweep.missing;
    result.cleared = sweep.cleared;
    m_log.info("artwork_reconcile scanned=" + std::to_string(result.scanned) +
               " matched=" + std::to_string(result.matched) + " registered=" + std::to_string(result.registered) +
               " corrupt=" + std::to_string(result.corrupt) + " missing=" + std::to_string(result.missing));
    return result;
}

void LocalCatalogArtworkService::reconcileFolder(const fs::path& folder, ArtworkReconciliationResult& result)
{
    // Hidden files count too: every entry of a card folder is looked at.
    std::error_code error;
    fs::directory_iterator files(folder, error);
    for (; !error && files != fs::directory_iterator(); files.increment(error)) {
        ++result.scanned;
        // The path is rebuilt with forward slashes, as in "Images/Cards/card.x/a.png", because
        // reconcileFile compares it as text with the path stored in the row.
        reconcileFile("Images/Cards/" + folder.filename().string() + "/" + files->path().filename().string(), result);
    }
}

// Each call raises one counter: registered for a file its row already named, matched for one that
// validates on the way through registerArtwork, corrupt for one that fails validation, and skipped
// for the rest.
void LocalCatalogArtworkService::reconcileFile(const std::string& relativePath, ArtworkReconciliationResult& result)
{
    using Status = ArtworkValidationResult::Status;
    const auto parsed = CatalogArtworkPath::parse(relativePath);
    // A path that does not parse, or whose card id is refused as an identifier, is counted before
    // the database is asked anything.
    if (!parsed || !StoragePath::isSafeIdentifier(parsed->cardID.rawValue())) {
        ++result.skipped;
        return;
    }
    ArtworkStore store(m_database);
    if (!store.cardExists(parsed->cardID)) {
        ++result.skipped;
        return;
    }
    const auto row =
        store.imageRecord(ImageID(parsed->cardID.rawValue() + ".image." + std::string(toString(parsed->kind))));
    // A row that already names this file and has a checksum needs no registration. A changed
    // checksum is not compared here; the sweep does that later. A row without a checksum goes on
    // to registerArtwork, which fills it in.
    if (row && row->localRelativePath == relativePath && row->checksumSHA256) {
        const auto status = validate(relativePath).status;
        if (status == Status::valid) {
            ++result.registered;
            return;
        }
        if (status == Status::corrupt) {
            ++result.corrupt;
            return;
        }
    }
    switch (registerArtwork(relativePath, parsed->cardID, parsed->kind).status) {
    case Status::valid:
        ++result.matched;
        break;
    // Reached by an entry that is no regular file, such as a subfolder whose name parses, or by a
    // file that went away after the listing.
    case Status::missing:
        ++result.skipped;
        break;
    case Status::corrupt:
        ++result.corrupt;
        break;
    }
}

LocalCatalogArtworkService::DatabaseSweep LocalCatalogArtworkService::reconcileDatabaseReferences()
{
    using Status = ArtworkValidationResult::Status;
    ArtworkStore store(m_database);
    DatabaseSweep sweep;
    std::int64_t offset = 0;
    for (;;) {
        const auto records = store.registeredArtworkRecords(reconcileSweepPage, offset);
        if (records.empty()) {
            return sweep;
        }
        // A cleared row leaves the listing, so the next page starts that much earlier and skips no row.
        offset += static_cast<std::int64_t>(records.size());
        for (const auto& record : records) {
            if (!fileExists(record.localRelativePath)) {
                store.clearImageLocalPath(record.imageID);
                // A missing file counts as both missing and cleared, a corrupt one below only as
                // cleared.
                ++sweep.missing;
                ++sweep.cleared;
                // Takes back this row's share of the advance. If 3 rows of a first page of 128 are
                // cleared, offset goes from 0 to 128 and ends at 125, the number of rows kept.
                --offset;
                continue;
            }
            const auto validation = validate(record.localRelativePath);
            if (validation.status == Status::corrupt) {
                store.clearImageLocalPath(record.imageID);
                ++sweep.cleared;
                --offset;
                continue;
            }
            // Catches a file replaced under the same path: the row takes the new checksum and size
            // and stays in the listing, so offset is left alone.
            if (validation.checksum != record.checksumSHA256) {
                std::optional<std::pair<std::int64_t, std::int64_t>> size;
                if (validation.width && validation.height) {
                    size = std::pair{*validation.width, *validation.height};
                }
                store.markImageLocal(record.localRelativePath, validation.checksum, size, record.imageID);
            }
        }
    }
}

// Changes no rows, so unlike the sweep it can advance by a full page each time. It stops at an
// empty page: 300 rows take three queries, returning 256, 44 and 0.
std::int64_t LocalCatalogArtworkService::countMissingReferencedFiles()
{
    ArtworkStore store(m_database);
    std::int64_t missing = 0;
    for (std::int64_t offset = 0;; offset += reconcileMissingCountPage) {
        const auto records = store.registeredArtworkRecords(reconcileMissingCountPage, offset);
        if (records.empty()) {
            return missing;
        }
        for (const auto& record : records) {
            if (!fileExists(record.localRelativePath)) {
                ++missing;
            }
        }
    }
}

// Reports without repairing: a reference to a missing file is counted on each call until reconcile
// clears it or the file returns.
ArtworkIndexStatus LocalCatalogArtworkService::status(std::string_view algorithm, std::int64_t version)
{
    ArtworkStore store(m_database);
    ArtworkIndexStatus status;
    status.catalogCards = store.catalogCardCount();
    status.artworkRegistered = store.countRegisteredArtworkCards();
    status.artworkRecords = store.countRegisteredArtworkRecords();
    status.missingArtwork = store.countMissingArtworkCards();
    // One call supplies both the indexed and the pending figure; stale features take a query of
    // their own.
    const auto progress = store.visualIndexProgress(algorithm, version);
    status.featurePrints = progress.indexed;
    status.pendingFeatures = progress.pending;
    status.staleFeatures = store.countStaleFeatures(algorithm, version);
    status.missingReferencedFiles = countMissingReferencedFiles();
    return status;
}

} // namespace tessavane
