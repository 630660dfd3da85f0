/*
 * Turns scan images into files plus matching image rows, and removes those files again when
 * retention or a rejected scan calls for it. Storing goes from a scan id and image kind to a
 * relative path, through the image cache for the file and checksum, and then to the artwork store
 * for the row. Removal first checks that the scan's folder is reachable, then deletes by fixed
 * file names. The methods that take a scan record change only its image references in memory, so
 * the caller still has to write the scan row.
 */
#include "services/scanning/scan_persistence_service.h"

#include "data/stores/artwork/artwork_store.h"
#include "data/stores/recognition/recognition_catalog_store.h"
#include "data/stores/scanning/scan_store.h"
#include "data/stores/settings/settings_store.h"
#include "foundation/errors/app_error.h"
#include "foundation/storage/storage_path.h"
#include "services/images/codec/platform_image_codec.h"
#include "services/images/image_cache_manager.h"
#include "services/recognition/visual/perceptual_hash.h"

#include <chrono>
#include <filesystem>
#include <unordered_set>

namespace tessavane {
namespace {

// Each kind maps to one fixed name, so storing a kind again targets the same file. Any kind other
// than the two named cases lands on original.jpg.
std::string_view scanImageFileName(ImageKind kind)
{
    switch (kind) {
    case ImageKind::scanNormalized:
        return "normalized.jpg";
    case ImageKind::scanRecognition:
        return "recognition.jpg";
    default:
        return "original.jpg";
    }
}

// Stored times carry milliseconds, so a record read back equals the one written.
Timestamp scanPersistenceNow()
{
    return std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now());
}

} // namespace

// The database must not be null, because each store is built from the dereferenced pointer.
// m_database is declared before the stores, so it is initialised first and released last.
ScanPersistenceService::ScanPersistenceService(std::shared_ptr<SQLiteDatabase> database,
                                               std::shared_ptr<ImageCacheManager> imageCache)
    : m_database(std::move(database))
    , m_imageCache(std::move(imageCache))
    , m_scans(std::make_unique<ScanStore>(*m_database))
    , m_artwork(std::make_unique<ArtworkStore>(*m_database))
    , m_settings(std::make_unique<SettingsStore>(*m_database))
    , m_catalog(std::make_unique<RecognitionCatalogStore>(*m_database))
{
}

// Defined here because the header only forward-declares the stores, and destroying a unique_ptr
// needs the complete type.
ScanPersistenceService::~ScanPersistenceService() = default;

// ---- Paths and rules ----

std::optional<std::string> ScanPersistenceService::scanFileRelativePath(const ScanID& scanID, std::string_view fileName)
{
    // Scan ids reach here from rows that import and sync fill: one that is not a single folder name has no files.
    if (!StoragePath::isSafeFileName(scanID.rawValue())) {
        return std::nullopt;
    }
    return "Images/Scans/" + scanID.rawValue() + "/" + std::string(fileName);
}

ImageID ScanPersistenceService::scanImageID(const ScanID& scanID, ImageKind kind)
{
    return ImageID(scanID.rawValue() + "." + std::string(toString(kind)));
}

// Tries the oriented decode first and falls back to a thumbnail decode when that yields nothing.
// Data that neither can decode, or an image without a hash, gives none rather than an error.
std::optional<std::string> ScanPersistenceService::perceptualHashText(const Bytes& imageData)
{
    auto image = PlatformImageCodec::orientedImage(imageData);
    if (!image) {
        image = PlatformImageCodec::thumbnail(imageData, 4096);
    }
    if (!image) {
        return std::nullopt;
    }
    const auto hash = PerceptualHash::dHash(*image);
    if (!hash) {
        return std::nullopt;
    }
    return PerceptualHash::text(*hash);
}

std::vector<ScanCandidateRecord>
ScanPersistenceService::candidateRows(const ScanID& scanID, const std::vector<CardRecognitionCandidate>& candidates,
                                      Timestamp createdAt)
{
    // A card listed twice would break the (scan, card) key and with it the whole write: the best-ranked stays.
    std::vector<CardRecognitionCandidate> distinct;
    std::unordered_set<std::string> seen;
    for (const auto& candidate : candidates) {
        // insert reports false for a card already seen, so input order decides which entry stays:
        // A, B, A, C becomes A, B, C, and C is ranked third. The input must therefore come best
        // first.
        if (seen.insert(candidate.cardID.rawValue()).second) {
            distinct.push_back(candidate);
        }
    }
    return ScanCandidateRecord::fromCandidates(scanID, distinct, createdAt);
}

// ---- Image files ----

ImageID ScanPersistenceService::storeImage(const Bytes& data, const ScanID& scanID, ImageKind kind)
{
    const auto relativePath = scanFileRelativePath(scanID, scanImageFileName(kind));
    if (!relativePath) {
        throw AppError::cache("Invalid scan identifier");
    }
    // The file is written before its row, so a failed write throws before any row names it. If the
    // upsert fails instead, the file stays on disk without a new row.
    const auto checksum = m_imageCache->storeLocal(data, *relativePath);
    const auto now = scanPersistenceNow();
    CardImageRecord row;
    // The id depends only on scan and kind, so storing the same kind again addresses the same row
    // instead of adding a second one.
    row.id = scanImageID(scanID, kind);
    row.kind = kind;
    row.provider = "local";
    row.localRelativePath = *relativePath;
    row.checksumSHA256 = checksum;
    // Data whose dimensions cannot be read is still stored; width and height then keep their
    // defaults.
    if (const auto size = ImageCacheManager::dimensions(data)) {
        row.width = size->first;
        row.height = size->second;
    }
    row.mimeType = "image/jpeg";
    row.createdAt = now;
    row.updatedAt = now;
    m_artwork->upsertImage(row);
    return row.id;
}

void ScanPersistenceService::storeRecognitionImages(ScanHistoryRecord& record, const RecognizedCardImage& images,
                                                    ScanOriginalWritePolicy originalWrite)
{
    // With preserveExisting neither the original file nor its reference is touched, while the two
    // derived images are rewritten under both policies.
    if (originalWrite == ScanOriginalWritePolicy::replaceWithProcessed) {
        record.originalImageID = storeImage(images.originalData, record.id, ImageKind::scanOriginal);
    }
    record.normalizedImageID = storeImage(images.normalizedData, record.id, ImageKind::scanNormalized);
    record.recognitionImageID = storeImage(images.ocrData, record.id, ImageKind::scanRecognition);
}

bool ScanPersistenceService::scanFolderReachable(const ScanID& scanID) const
{
    // A folder planted as a link to elsewhere is never ours to clean.
    if (!StoragePath::isSafeFileName(scanID.rawValue())) {
        return false;
    }
    const auto folder = StoragePath::resolve(m_imageCache->rootURL(), "Images/Scans/" + scanID.rawValue());
    std::error_code error;
    // symlink_status looks at the link itself and does not follow it. With the error code it
    // reports problems without throwing, and a folder that does not exist yet counts as reachable
    // because it is not a link.
    return folder && !std::filesystem::is_symlink(std::filesystem::symlink_status(*folder, error));
}

void ScanPersistenceService::removeScanFile(const ScanID& scanID, std::string_view fileName)
{
    if (!scanFolderReachable(scanID)) {
        return;
    }
    if (const auto relativePath = scanFileRelativePath(scanID, fileName)) {
        m_imageCache->removeLocal(*relativePath);
    }
}

void ScanPersistenceService::removeDerivedImages(const ScanID& scanID)
{
    // recognition-debug.jpg is not a name scanImageFileName gives, so it has to be listed here to
    // be removed with the others.
    for (const std::string_view name : {"normalized.jpg", "recognition.jpg", "recognition-debug.jpg"}) {
        removeScanFile(scanID, name);
    }
}

void ScanPersistenceService::discardScanImages(ScanHistoryRecord& record)
{
    removeScanFile(record.id, "original.jpg");
    removeDerivedImages(record.id);
    // The references are cleared after the files are removed, so the record no longer points at
    // images that are gone.
    record.originalImageID.reset();
    record.normalizedImageID.reset();
    record.recognitionImageID.reset();
}

std::optional<ScanImageRetention> ScanPersistenceService::readRetention()
{
    try {
        return m_settings->loadSettings().scanImageRetention;
    } catch (const std::exception& error) {
        m_log.error("[ScanQueue] scan-image retention unreadable; scan originals kept", error);
        return std::nullopt;
    }
}

bool ScanPersistenceService::retainsImages(RecognitionStatus status)
{
    const auto retention = readRetention();
    // Unreadable settings count as a reason to keep: deleting images cannot be undone, while
    // keeping them leaves the decision open for a later call.
    return !retention || ScanFileReleasePolicy::shouldRetainPendingImages(status, *retention);
}

ScanHistoryRecord ScanPersistenceService::ensureImages(ScanHistoryRecord record, const CardRecognitionResult& result,
                                                       RecognitionStatus status)
{
    if (!retainsImages(status)) {
        discardScanImages(record);
        return record;
    }
    const auto& images = result.normalizedImage;
    // Each slot pairs a pointer to a reference inside the local record copy with the bytes and
    // kind that can fill it, so assigning through the pointer updates the record that is returned.
    const std::pair<std::optional<ImageID>*, std::pair<const Bytes*, ImageKind>> slots[] = {
        {&record.originalImageID, {&images.originalData, ImageKind::scanOriginal}},
        {&record.normalizedImageID, {&images.normalizedData, ImageKind::scanNormalized}},
        {&record.recognitionImageID, {&images.ocrData, ImageKind::scanRecognition}},
    };
    for (const auto& [reference, source] : slots) {
        // Only empty references are filled, so an image already stored is not overwritten. Invalid
        // bytes, including an empty buffer, leave the reference empty.
        if (!*reference && ImageCacheManager::isValidImageData(*source.first)) {
            *reference = storeImage(*source.first, record.id, source.second);
        }
    }
    return record;
}

void ScanPersistenceService::removeAbandonedScanDirectory(const ScanID& scanID)
{
    if (!scanFolderReachable(scanID)) {
        return;
    }
    // The folder goes only after the lookup has answered that no row exists; a lookup that throws
    // leaves it in place.
    if (!m_scans->scanRecord(scanID)) {
        m_imageCache->removeScanDirectory(scanID);
    }
}

} // namespace tessavane
