/*
 * Checks artwork files under the storage root and writes what it learns into the catalog's image
 * rows. A relative path passes through fileExists, then validate, which measures and hashes the
 * bytes, and registerArtwork hands a valid result to the store. The methods share just the
 * database reference, the root and the log, and those that need rows build their own ArtworkStore
 * for the call. Status figures combine store queries with a check of the disk for each registered
 * record.
 */
#include "domain/services/images/local_catalog_artwork_service.h"

#include "data/stores/artwork/artwork_store.h"
#include "domain/models/catalog/catalog_artwork_paths.h"
#include "domain/services/images/codec/platform_image_codec.h"
#include "foundation/checksum/checksum.h"
#include "foundation/storage/storage_path.h"

#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace tessavane {
namespace {

// Used both as the limit of a query and as the mark of a full page, so the two uses in
// countMissingReferencedFiles must keep the same value.
constexpr std::int64_t artworkServiceRecordPage = 256;

// Gives nullopt when the file cannot be opened. An empty file gives an empty vector instead, so
// validate tests for both.
std::optional<std::vector<std::uint8_t>> artworkServiceRead(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    if (in.bad()) {
        return std::nullopt;
    }
    return bytes;
}

} // namespace

LocalCatalogArtworkService::LocalCatalogArtworkService(SQLiteDatabase& database, std::filesystem::path storageRoot)
    : m_database(database)
    , m_root(std::move(storageRoot))
{
}

bool LocalCatalogArtworkService::fileExists(const std::string& relativePath) const
{
    const auto file = StoragePath::resolve(m_root, relativePath);
    std::error_code error;
    // The error_code overload turns a failed lookup into false instead of an exception, and the
    // path is dereferenced only once resolve has given one.
    return file && std::filesystem::is_regular_file(*file, error);
}

ArtworkValidationResult LocalCatalogArtworkService::validate(const std::string& relativePath) const
{
    using Status = ArtworkValidationResult::Status;
    if (!fileExists(relativePath)) {
        return {Status::missing, std::nullopt, std::nullopt, std::nullopt};
    }
    // fileExists returned true, which took a resolved path, so the result is dereferenced
    // directly. The whole file is loaded because the checksum covers every byte. A file that goes
    // away after the check fails to open and is reported as corrupt, not missing.
    const auto bytes = artworkServiceRead(*StoragePath::resolve(m_root, relativePath));
    if (!bytes || bytes->empty()) {
        return {Status::corrupt, std::nullopt, std::nullopt, std::nullopt};
    }
    const auto size = PlatformImageCodec::pixelSize(*bytes);
    if (!size) {
        return {Status::corrupt, std::nullopt, std::nullopt, std::nullopt};
    }
    // Views the loaded bytes as characters without copying them; the view is good only while
    // `bytes` lives.
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    return {Status::valid, Checksum::sha256(text), size->width, size->height};
}

// The returned status describes the file, not the database: valid also comes back when the row was
// already up to date.
ArtworkValidationResult LocalCatalogArtworkService::registerArtwork(const std::string& relativePath,
                                                                    const CardID& cardID, ImageKind kind)
{
    const auto validation = validate(relativePath);
    if (validation.status != ArtworkValidationResult::Status::valid) {
        return validation;
    }
    // From here the result is valid, so it carries a checksum, a width and a height, and the last
    // two can be dereferenced below.
    ArtworkStore store(m_database);
    // A card "card.x" and a kind named "k" give "card.x.image.k". reconcileFile builds the same id
    // to find the row, so both must change together.
    const ImageID imageID(cardID.rawValue() + ".image." + std::string(toString(kind)));
    const auto existing = store.imageRecord(imageID);
    // Registering an unchanged file again costs a read and a hash but no write and no log line.
    if (existing && existing->localRelativePath == relativePath && existing->checksumSHA256 == validation.checksum) {
        return validation;
    }
    // Only an existing row is updated: a card without one keeps none.
    store.markImageLocal(relativePath, validation.checksum, std::pair{*validation.width, *validation.height}, imageID);
    m_log.info("Registered catalog artwork card=" + cardID.rawValue() + " kind=" + std::string(toString(kind)));
    return validation;
}

// The two kinds are handled independently and the results are dropped, so a corrupt large image
// neither stops the small one nor reaches the caller.
void LocalCatalogArtworkService::registerLocalArtworkIfPresent(const CardID& cardID)
{
    for (const auto kind : {ImageKind::cardLarge, ImageKind::cardSmall}) {
        const auto path = CatalogArtworkPaths::relativePath(cardID, kind);
        if (fileExists(path)) {
            registerArtwork(path, cardID, kind);
        }
    }
}

std::int64_t LocalCatalogArtworkService::countMissingReferencedFiles()
{
    ArtworkStore store(m_database);
    std::int64_t missing = 0;
    for (std::int64_t offset = 0;; offset += artworkServiceRecordPage) {
        const auto records = store.registeredArtworkRecords(artworkServiceRecordPage, offset);
        for (const auto& record : records) {
            if (!fileExists(record.localRelativePath)) {
                ++missing;
            }
        }
        // A short page is the last one. With 300 rows the pages hold 256 and 44, and the second
        // ends the loop; with exactly 256 rows a second, empty page is needed to end it.
        if (static_cast<std::int64_t>(records.size()) < artworkServiceRecordPage) {
            return missing;
        }
    }
}

ArtworkIndexStatus LocalCatalogArtworkService::status(std::string_view algorithm, std::int64_t version)
{
    ArtworkStore store(m_database);
    ArtworkIndexStatus status;
    status.catalogCards = store.catalogCardCount();
    status.artworkRegistered = store.countRegisteredArtworkCards();
    status.artworkRecords = store.countRegisteredArtworkRecords();
    status.missingArtwork = store.countMissingArtworkCards();
    // The feature figures depend on the algorithm and version asked for; the card and artwork
    // figures above do not.
    const auto progress = store.visualIndexProgress(algorithm, version);
    status.featurePrints = progress.indexed;
    status.pendingFeatures = progress.pending;
    status.staleFeatures = store.countStaleFeatures(algorithm, version);
    // Looks up every registered file on disk, so the cost of a status call grows with the number
    // of records.
    status.missingReferencedFiles = countMissingReferencedFiles();
    return status;
}

} // namespace tessavane
