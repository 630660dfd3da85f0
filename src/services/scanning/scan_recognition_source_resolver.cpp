/*
 * Finds the image a scan can be recognised from again and loads its bytes. resolvePath picks a
 * relative path, preferring the scan's own original over a photo of the linked collection copy,
 * and readSource reads and validates the file behind it. The source kind travels with the path, so
 * the caller can tell which image was used.
 */
#include "services/scanning/scan_recognition_source_resolver.h"

#include "foundation/files/file_contents.h"
#include "foundation/json/enum_names.h"
#include "foundation/storage/storage_path.h"
#include "services/images/image_cache_manager.h"
#include "services/images/image_cache_servicing.h"
#include "services/images/local_image_store.h"

namespace tessavane {
namespace {

// Both conversions below use this one table, so the text written for a kind is also the text that
// reads back to it.
constexpr auto scanRecognitionImageSourceKindNames = enumNames<ScanRecognitionImageSourceKind>(
    {}, {
            {ScanRecognitionImageSourceKind::scanOriginal, "scanOriginal"},
            {ScanRecognitionImageSourceKind::collectionPhotoFallback, "collectionPhotoFallback"},
        });

// Identifiers arrive through import and sync: one that cannot be one folder name stands for no file.
std::optional<std::string> sourceResolverPath(std::string_view folder, const std::string& identifier,
                                              std::string_view fileName)
{
    // The check comes before the identifier is joined into a path, so one containing a separator
    // cannot lead out of the given folder.
    if (!StoragePath::isSafeFileName(identifier)) {
        return std::nullopt;
    }
    return std::string(folder) + identifier + "/" + std::string(fileName);
}

} // namespace

std::string_view toString(ScanRecognitionImageSourceKind value)
{
    return scanRecognitionImageSourceKindNames.toString(value);
}

std::optional<ScanRecognitionImageSourceKind> scanRecognitionImageSourceKindFromString(std::string_view text)
{
    return scanRecognitionImageSourceKindNames.fromString(text);
}

ScanRecognitionSourceResolver::Resolution ScanRecognitionSourceResolver::resolvePath(const ScanHistoryRecord& record,
                                                                                     ImageCacheServicing& imageCache)
{
    // A path alone is not enough: the original wins only when the cache finds a valid image there.
    // A missing or invalid file moves on to the collection photo.
    if (const auto original = sourceResolverPath("Images/Scans/", record.id.rawValue(), "original.jpg");
        original && imageCache.validImageExists(*original)) {
        return ResolvedPath{*original, ScanRecognitionImageSourceKind::scanOriginal};
    }
    if (record.collectionItemID) {
        // Where the copy's photo row says it lies (a phone's photo has a name of its own), else its front photo.
        const auto stored =
            record.collectionPhotoPath && LocalImageStore::isCollectionPhotoPath(*record.collectionPhotoPath)
                ? record.collectionPhotoPath
                : std::nullopt;
        // The stored path is used only if it passes isCollectionPhotoPath; otherwise front.jpg in
        // the copy's folder is tried. Only one of the two is checked, so an accepted stored path
        // without a valid image ends in failure and does not go on to front.jpg.
        if (const auto front =
                stored ? stored
                       : sourceResolverPath("Images/Collection/", record.collectionItemID->rawValue(), "front.jpg");
            front && imageCache.validImageExists(*front)) {
            return ResolvedPath{*front, ScanRecognitionImageSourceKind::collectionPhotoFallback};
        }
    }
    return ScanRecognitionSourceFailure{};
}

std::optional<ScanRecognitionSource> ScanRecognitionSourceResolver::readSource(const ScanHistoryRecord& record,
                                                                               ImageCacheManager& imageCache)
{
    const auto resolution = resolvePath(record, imageCache);
    const auto* path = std::get_if<ResolvedPath>(&resolution);
    // get_if gives null when the resolution holds the failure alternative, so that test must come
    // before the path is used.
    if (path == nullptr || !imageCache.validImageExists(path->relativePath)) {
        return std::nullopt;
    }
    const auto contents = readFileContents(imageCache.rootURL() / path->relativePath);
    if (!contents) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> data(contents->begin(), contents->end());
    // The earlier checks looked at the file on disk, which may change before it is read. This one
    // covers the very bytes that are returned.
    if (!ImageCacheManager::isValidImageData(data)) {
        return std::nullopt;
    }
    // The data is moved into the result, which avoids a second copy of the image.
    return ScanRecognitionSource{std::move(data), path->kind, path->relativePath};
}

} // namespace tessavane
