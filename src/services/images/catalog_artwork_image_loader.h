#pragma once

#include "foundation/concurrency/cancellation.h"
#include "models/catalog/card_artwork_ref.h"
#include "models/catalog/card_image_record.h"
#include "models/catalog/catalog_request_priority.h"
#include "models/memory/memory_diagnostics_snapshot.h"
#include "services/images/codec/image_bitmap.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

class CatalogArtworkService;
class DecodedImageMemoryCache;
class ImageCacheManager;

using SharedImageBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

// One request for a picture: catalog artwork with its other size and download address, and the user's own photo
// that may stand in for it. Paths are relative to the storage root.
struct CatalogArtworkImageLoadRequest {
    std::optional<std::string> remoteURL;
    // May be empty.
    std::string relativePath;
    // Encoded bytes of the caller, tried before everything else.
    SharedImageBytes localData;
    ImageKind kind = ImageKind::cardSmall;
    bool allowsRemoteFetch = false;
    // The user's own photo.
    std::optional<std::string> fallbackRelativePath;
    SharedImageBytes fallbackLocalData;
    // The same artwork in its other size.
    std::optional<std::string> siblingRelativePath;
    CardArtworkFallbackPolicy fallbackPolicy = CardArtworkFallbackPolicy::catalogOnly;
    // Longest side of the decoded bitmap; finite and positive.
    double maxPixel = 360;
    // The screen named in trace lines; "ScanArtworkPrefetch" also selects the recognition-candidate domain.
    std::optional<std::string> debugScreen;
    CatalogRequestPriority priority = CatalogRequestPriority::interactive;
};

enum class CatalogArtworkImageOrigin {
    // Catalog artwork, the request's own bytes included.
    catalog,
    userPhoto,
};

enum class CatalogArtworkImageSource {
    decoded,
    disk,
    network,
    local,
};

std::string_view toString(CatalogArtworkImageSource source);

struct CatalogArtworkImageLoadResult {
    enum class Kind {
        image,
        // Nothing to load, or every step failed without a transient download failure.
        unavailable,
        transientFailure,
        cancelled,
        // No image cache yet while there is something to load; worth asking again.
        notReady,
    };

    Kind kind = Kind::unavailable;
    // Set for `image` only.
    SharedImageBitmap image;
    CatalogArtworkImageOrigin origin = CatalogArtworkImageOrigin::catalog;

    static CatalogArtworkImageLoadResult picture(SharedImageBitmap image, CatalogArtworkImageOrigin origin)
    {
        return {Kind::image, std::move(image), origin};
    }
    static CatalogArtworkImageLoadResult of(Kind kind) { return {kind, nullptr, CatalogArtworkImageOrigin::catalog}; }
};

// The outcome of one load and where it came from.
struct CatalogArtworkImageLoadReport {
    CatalogArtworkImageLoadResult result;
    bool decodedCacheHit = false;
    bool compressedCacheHit = false;
    bool diskHit = false;
    bool networkAttempted = false;
    // Absent for the user's photo and every failure.
    std::optional<CatalogArtworkImageSource> source;
    // From the start of the load, on the steady clock.
    std::int64_t elapsedNanoseconds = 0;
};

// Turns a request for a picture into a bitmap decoded at the size asked for, walking in order: the request's bytes,
// the decoded-image cache, the catalog file (or its bytes in the image cache's memory), the other size, a download
// through the image cache, and the user's own photo. Blocks while it reads, downloads and decodes, so callers run it
// on a worker thread. Keeps no state between loads.
class CatalogArtworkImageLoader {
public:
    using Bytes = std::vector<std::uint8_t>;
    // Replaces the image cache's download in the download step; throws what a download throws.
    using RemoteFetch = std::function<Bytes(const ImageRequest&)>;
    using BackgroundRunner = std::function<void(std::function<void()>)>;
    using TraceSink = std::function<void(const std::string&)>;

    // Never throws: every failure is a result. A cancelled token ends the walk at its next check.
    static CatalogArtworkImageLoadReport loadReported(const CatalogArtworkImageLoadRequest& request,
                                                      const std::shared_ptr<ImageCacheManager>& cache,
                                                      const std::shared_ptr<DecodedImageMemoryCache>& decodedCache,
                                                      const std::shared_ptr<CatalogArtworkService>& catalogArtwork,
                                                      const RemoteFetch& remoteFetch = {},
                                                      const CancellationToken& cancellation = {});

    // The decoded-cache domain of a request.
    static MemoryImageDomain memoryDomain(const CatalogArtworkImageLoadRequest& request);

    // The trace line of a load, or none when the request names no debug screen.
    struct TraceValues {
        std::string decoded;
        std::string compressed;
        std::string disk;
        std::string decode;
        std::string lruInsert;
        std::string render;
        std::optional<std::string> reason;
    };
    static std::optional<std::string> trace(const CatalogArtworkImageLoadRequest& request, const std::string& cacheKey,
                                            const TraceValues& values);

    // Records the artwork file with the service in the background; a path that names no card artwork records
    // nothing, and every failure is dropped.
    static void scheduleRegister(std::shared_ptr<CatalogArtworkService> catalogArtwork, std::string relativePath);
    // Downloads the requested file in the background after its other size was shown, for later loads.
    static void scheduleCanonicalUpgrade(const CatalogArtworkImageLoadRequest& request,
                                         std::shared_ptr<ImageCacheManager> cache,
                                         std::shared_ptr<CatalogArtworkService> catalogArtwork, bool skip);

    // Where background work runs: a thread per task unless replaced. Null restores the default.
    static void setBackgroundRunner(BackgroundRunner runner);
    // Returns once no task on the default's threads runs: their owner waits before what they touch goes.
    static void waitForBackgroundWork();
    // Where trace lines go: nowhere unless a diagnostic sink is set. Null removes it.
    static void setTraceSink(TraceSink sink);
    // Hands a composed trace line to the sink, if one is set.
    static void emitTraceLine(const std::string& line);
};

} // namespace tessavane
