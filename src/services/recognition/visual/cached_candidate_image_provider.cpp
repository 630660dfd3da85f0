/*
 * Finds the reference picture of a catalog card and pairs its bytes with their checksum. Files
 * under the cache's root are tried first; only when none can be read, and the caller allows it, is
 * the picture fetched through the image cache. Both ways compute the checksum from the untouched
 * bytes and pass it on to registration, whose failure does not affect the result. Redrawing to the
 * reference shape is a separate step that needs no provider state.
 */
#include "services/recognition/visual/cached_candidate_image_provider.h"

#include "data/providers/tcgdex/client/tcgdex_image_url.h"
#include "foundation/checksum/checksum.h"
#include "foundation/storage/storage_path.h"
#include "models/artwork/catalog_artwork_path.h"
#include "models/catalog/catalog_artwork_paths.h"
#include "services/images/catalog_artwork_service.h"
#include "services/images/codec/platform_image_codec.h"
#include "services/images/image_cache_manager.h"

#include <fstream>
#include <string_view>
#include <system_error>

namespace tessavane {
namespace {

// The path is relative to the image root, the form that registration parses. The flag is set for
// the two catalog artwork paths and not for the recognition picture.
struct CandidateLocalSource {
    std::string path;
    std::vector<std::uint8_t> data;
    bool registerable = false;
};

// Larger than any card picture: a file past it is not read whole.
constexpr std::size_t candidateLargestImageBytes = std::size_t{64} << 20U;

std::optional<std::vector<std::uint8_t>> candidateImageRead(const std::filesystem::path& root,
                                                            const std::string& relativePath)
{
    const auto file = StoragePath::resolve(root, relativePath);
    std::error_code error;
    // The error code form reports a failed lookup as false instead of throwing, so a missing file
    // just lets the next path be tried.
    if (!file || !std::filesystem::is_regular_file(*file, error)) {
        return std::nullopt;
    }
    std::ifstream in(*file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    // Read a block at a time: a scan reads every candidate's picture.
    std::vector<std::uint8_t> bytes;
    constexpr std::size_t block = std::size_t{1} << 16U;
    while (in) {
        const auto start = bytes.size();
        // Checked before the buffer grows, so memory stays within the limit. A file has to end
        // within its 1024th block of 64 KiB.
        if (start + block > candidateLargestImageBytes) {
            return std::nullopt;
        }
        bytes.resize(start + block);
        in.read(reinterpret_cast<char*>(bytes.data() + start), static_cast<std::streamsize>(block));
        // Cuts the block back to what was read: a file of 100000 bytes gives 65536, then 34464,
        // and the short read ends the loop.
        bytes.resize(start + static_cast<std::size_t>(in.gcount()));
    }
    // Reaching the end also sets the fail state, so only a bad stream counts as a read error;
    // partial bytes are not returned.
    if (in.bad()) {
        return std::nullopt;
    }
    return bytes;
}

std::optional<CandidateLocalSource> candidateLocalSource(const std::filesystem::path& root, const CardID& cardID)
{
    // An identifier that cannot name a folder has no reference picture.
    if (!StoragePath::isSafeFileName(cardID.rawValue())) {
        return std::nullopt;
    }
    // In order of preference: the first file that can be read wins, and an unreadable large
    // picture falls back to the small one.
    const std::pair<std::string, bool> paths[] = {
        {CatalogArtworkPaths::relativePath(cardID, ImageKind::cardLarge), true},
        {CatalogArtworkPaths::relativePath(cardID, ImageKind::cardSmall), true},
        {"Images/Cards/" + cardID.rawValue() + "/recognition.jpg", false},
    };
    for (const auto& [path, registerable] : paths) {
        if (auto bytes = candidateImageRead(root, path)) {
            return CandidateLocalSource{path, std::move(*bytes), registerable};
        }
    }
    return std::nullopt;
}

std::string candidateImageChecksum(const std::vector<std::uint8_t>& bytes)
{
    return Checksum::sha256(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool candidateImageDownloadAllowed(const std::string& url)
{
    return TCGdexImageURL::isServedByAssetRoot(url);
}

} // namespace

// The cache must not be null: unlike the artwork service, it is used without a check.
CachedCandidateImageProvider::CachedCandidateImageProvider(std::shared_ptr<ImageCacheManager> cache,
                                                           std::shared_ptr<CatalogArtworkService> artwork)
    : m_cache(std::move(cache))
    , m_artwork(std::move(artwork))
{
}

std::vector<std::uint8_t> CachedCandidateImageProvider::normalized(const std::vector<std::uint8_t>& encoded)
{
    const auto image = PlatformImageCodec::orientedImage(encoded);
    if (!image) {
        return encoded;
    }
    const auto drawn = PlatformImageCodec::redraw(*image, referenceWidth, referenceHeight);
    if (!drawn) {
        return encoded;
    }
    auto jpeg = PlatformImageCodec::jpegData(*drawn, referenceJPEGQuality);
    // Decoding, redrawing and encoding can each fail, and each failure gives back the input, so a
    // result need not have the reference size.
    return jpeg ? std::move(*jpeg) : encoded;
}

void CachedCandidateImageProvider::registerQuietly(const std::string& relativePath, std::span<const std::uint8_t> data,
                                                   const std::string& checksum)
{
    const auto parsed = CatalogArtworkPath::parse(relativePath);
    if (!m_artwork || !parsed) {
        return;
    }
    try {
        m_artwork->registerArtworkData(relativePath, parsed->cardID, parsed->kind, data, checksum);
    } catch (...) {
        // The artwork is used all the same; the next read registers again.
    }
}

std::optional<CandidateReferenceImage> CachedCandidateImageProvider::referenceSource(const RecognitionCatalogRow& row,
                                                                                     bool allowNetwork)
{
    if (auto source = candidateLocalSource(m_cache->rootURL(), row.id)) {
        // Checksum and registration come before the move below, which takes the bytes out of the
        // source.
        auto checksum = candidateImageChecksum(source->data);
        if (source->registerable) {
            registerQuietly(source->path, source->data, checksum);
        }
        return CandidateReferenceImage{std::move(source->data), std::move(checksum)};
    }
    if (!allowNetwork) {
        return std::nullopt;
    }
    return downloaded(row);
}

std::optional<CandidateReferenceImage> CachedCandidateImageProvider::downloaded(const RecognitionCatalogRow& row)
{
    // The small address is used only when the row has no large one, not when fetching the large
    // one fails. The kind below follows the same test, so the path matches the picture.
    const auto& remote = row.largeImageURL ? row.largeImageURL : row.smallImageURL;
    if (!remote || !candidateImageDownloadAllowed(*remote) || !StoragePath::isSafeFileName(row.id.rawValue())) {
        return std::nullopt;
    }
    ImageRequest request;
    request.remoteURL = *remote;
    request.kind = row.largeImageURL ? ImageKind::cardLarge : ImageKind::cardSmall;
    request.suggestedPath = CatalogArtworkPaths::relativePath(row.id, request.kind);
    request.cardID = row.id;
    request.priority = CatalogRequestPriority::scanCandidate;
    std::vector<std::uint8_t> bytes;
    // A failed fetch becomes no picture, since callers are promised that nothing is thrown.
    try {
        bytes = m_cache->imageData(request);
    } catch (...) {
        return std::nullopt;
    }
    auto checksum = candidateImageChecksum(bytes);
    registerQuietly(request.suggestedPath, bytes, checksum);
    return CandidateReferenceImage{std::move(bytes), std::move(checksum)};
}

} // namespace tessavane
