/*
 * Serves image bytes by relative path from memory, then from disk below one root, then from the
 * network, and keeps the first two tiers filled and bounded. Concurrent requests for a path share
 * one detached download, which runs on even when its callers give up. Writes go to disk before
 * memory, and a write of disposable catalog artwork may then trigger eviction of the least
 * recently used files. m_mutex guards the memory tier, its tracking and the download tables;
 * m_maintenanceMutex is taken before it and lets one disk walk run at a time.
 */
#include "services/images/image_cache_manager.h"

#include "data/images/catalog_artwork_fetch_failure_classifier.h"
#include "data/providers/tcgdex/catalog_provider/catalog_provider.h"
#include "foundation/checksum/checksum.h"
#include "foundation/concurrency/cancellation.h"
#include "foundation/concurrency/shared_failure.h"
#include "foundation/errors/app_error.h"
#include "foundation/files/atomic_file.h"
#include "foundation/network/http_client.h"
#include "foundation/network/http_transport.h"
#include "foundation/storage/storage_path.h"
#include "foundation/storage/storage_root.h"
#include "foundation/text/byte_count_format.h"
#include "models/catalog/catalog_artwork_paths.h"
#include "models/catalog_ingest/catalog_artwork_reference.h"
#include "models/catalog_ingest/catalog_provider_error.h"
#include "services/images/catalog_redundant_small_thumbnail_cleanup.h"
#include "services/images/codec/platform_image_codec.h"
#include "services/images/redundant_small_cleanup_maintenance.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <stdexcept>
#include <sys/stat.h>
#include <system_error>
#include <thread>

namespace tessavane {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view scansRoot = "Images/Scans";
constexpr std::string_view userCardPrefix = "card.user.";
constexpr std::string_view userSetPrefix = "set.user.";
// The longest a waiting caller sleeps before it looks at its cancellation token again.
constexpr std::chrono::milliseconds cancellationPollInterval{10};
constexpr std::size_t maximumLoggedFailures = 4096;

// Matches the folder itself or anything below it, so "Images/ScansOld/a" is no scan key.
// remember() uses this to keep scans out of the memory tier.
bool isScanKey(std::string_view key)
{
    return key == scansRoot || key.starts_with("Images/Scans/");
}

// An empty result means the kind has no catalog counterpart, and fetchURL() then leaves the
// request's URL as it is.
std::optional<CatalogArtworkKind> catalogArtworkKind(ImageKind kind)
{
    switch (kind) {
    case ImageKind::cardSmall:
        return CatalogArtworkKind::cardSmall;
    case ImageKind::cardLarge:
        return CatalogArtworkKind::cardLarge;
    case ImageKind::setLogo:
        return CatalogArtworkKind::setLogo;
    case ImageKind::setSymbol:
        return CatalogArtworkKind::setSymbol;
    case ImageKind::seriesLogo:
        return CatalogArtworkKind::seriesLogo;
    default:
        return std::nullopt;
    }
}

// Keeps the error types callers tell apart (cancelled, not found, gone, transient); any other error becomes a cache
// error with the same message.
SharedFailure keptDownloadFailure(const std::exception_ptr& failure)
{
    return SharedFailure::keep<CancellationError, CatalogProviderError, AppError, URLError>(
        failure, [](const std::string& message) { return AppError::cache(message); });
}

// The card folder of a path below "Images/Cards/" is its last folder.
bool isOfficialCardFile(std::string_view path, std::string_view fileName)
{
    if (!path.starts_with("Images/Cards/") || !path.ends_with(fileName) || path.find("..") != std::string_view::npos) {
        return false;
    }
    // The character before the name must be a slash; otherwise "Images/Cards/a/xlarge.webp" would
    // pass as "large.webp".
    const auto folderEnd = path.size() - fileName.size();
    if (folderEnd == 0 || path[folderEnd - 1] != '/') {
        return false;
    }
    const auto folderPath = path.substr(0, folderEnd - 1);
    const auto folder = folderPath.substr(folderPath.rfind('/') + 1);
    return !folder.starts_with(userCardPrefix);
}

// Judges the path itself without following links, so a symbolic link is not a regular file even
// when its target is one. A missing or unreadable path also gives false.
bool isRegularFile(const fs::path& path)
{
    std::error_code error;
    return fs::is_regular_file(fs::symlink_status(path, error));
}

// An empty file yields an empty vector, while an open failure or a short read yields nothing.
// Callers can treat a present result as the complete file as measured at opening.
std::optional<ImageCacheServicing::Bytes> imageCacheManagerReadFile(const fs::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        return std::nullopt;
    }
    stream.seekg(0, std::ios::end);
    const auto size = stream.tellg();
    if (size < 0) {
        return std::nullopt;
    }
    stream.seekg(0, std::ios::beg);
    ImageCacheServicing::Bytes bytes(static_cast<std::size_t>(size));
    if (size > 0 && !stream.read(reinterpret_cast<char*>(bytes.data()), size)) {
        return std::nullopt;
    }
    return bytes;
}

// Mounts with relatime or noatime keep no access dates of their own; eviction reads this one.
void refreshAccessTime(const fs::path& path)
{
    // Only the access date moves; UTIME_OMIT leaves the modification date alone. The call's result
    // is ignored because a failure merely lets the file look older to eviction.
    const timespec times[2] = {{0, UTIME_NOW}, {0, UTIME_OMIT}};
    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// Drops a trailing slash, since relativeToRoot() expects the separator right after the root's last
// character: "/data/app/" becomes "/data/app". A bare "/" has no relative part and stays.
fs::path normalizedRoot(const fs::path& root)
{
    auto normal = root.lexically_normal();
    if (normal.has_relative_path() && normal.filename().empty()) {
        normal = normal.parent_path();
    }
    return normal;
}

} // namespace

// The cache has to live in a shared_ptr from the start, because imageData() calls
// shared_from_this() to keep it alive during a download.
std::shared_ptr<ImageCacheManager> ImageCacheManager::create(Options options)
{
    return std::shared_ptr<ImageCacheManager>(new ImageCacheManager(std::move(options)));
}

// A budget of zero or less becomes 1 byte. The memory tier reports evictions through a callback
// that captures this and relies on the tracking fields.
ImageCacheManager::ImageCacheManager(Options options)
    : m_root(normalizedRoot(options.rootURL.empty() ? StorageRoot::applicationSupportFolder() : options.rootURL))
    , m_client(std::move(options.client))
    , m_assetClient(std::move(options.assetClient))
    , m_budget(std::max<std::int64_t>(1, options.disposableCatalogDiskBudgetBytes))
    , m_now(std::move(options.now))
    , m_memory(initialPolicy().compressedImageCacheCount, initialPolicy().compressedImageCacheBytes,
               [this](const std::string& key, const SharedBytes&, std::int64_t cost) { noteEviction(key, cost); })
    , m_cachePolicy(initialPolicy())
{
    // Needed even when an asset client is given, because downloadBytes() falls back to this client
    // for URLs the asset client cannot fetch.
    if (!m_client) {
        throw std::invalid_argument("ImageCacheManager needs an HTTP client");
    }
    if (!m_now) {
        m_now = [] { return Clock::now(); };
    }
    // A failure here does not stop construction; persistAtomically() creates the folders it needs
    // again and throws if it cannot.
    std::error_code ignored;
    fs::create_directories(m_root / "Images", ignored);
}

ImageCacheManager::~ImageCacheManager() = default;

MemoryConcurrencyPolicy ImageCacheManager::initialPolicy()
{
    return MemoryConcurrencyPolicy::initial();
}

// --- Shared downloads ---

ImageCacheManager::Bytes ImageCacheManager::imageData(const ImageRequest& request,
                                                      const CancellationToken& cancellation)
{
    cancellation.throwIfCancelled();
    const auto& key = request.suggestedPath;
    // A hit in either tier needs no shared task; a file that fails its check is left to the shared task, which
    // deletes it and downloads once.
    if (auto local = localImageData(key)) {
        return std::move(*local);
    }
    Outcome outcome;
    bool joined = false;
    {
        // Lookup and registration happen under one lock, so two callers that both missed locally
        // cannot both start a download for the key. If a download ended between the local check
        // and this lock, the new task finds its result in performImageData(), which searches both
        // tiers again.
        std::lock_guard lock(m_mutex);
        if (const auto found = m_inFlight.find(key); found != m_inFlight.end()) {
            outcome = found->second.outcome;
            joined = true;
        } else {
            // Without a ticket no background work may start, and the caller sees that as a
            // cancellation.
            auto ticket = m_downloads->admit();
            if (!ticket) {
                throw CancellationError();
            }
            auto promise = std::make_shared<std::promise<DownloadOutcome>>();
            outcome = promise->get_future().share();
            // The number identifies this download, so finishInFlight() removes its own entry and
            // not one registered later for the same key.
            const auto download = ++m_lastDownload;
            m_inFlight.emplace(key, InFlight{outcome, download});
            m_inFlightPriority[key] = request.priority;
            try {
                // Bound to no caller: whoever stops waiting, the download finishes and is stored. Its ticket goes
                // before the cache it holds, whose last owner this thread may be.
                std::thread([self = shared_from_this(), request, promise, download,
                             ticket = std::make_shared<BackgroundWork::Ticket>(std::move(*ticket))]() mutable {
                    // Any exception is turned into an outcome here: one leaving the thread would
                    // terminate the process.
                    std::optional<DownloadOutcome> done;
                    try {
                        done.emplace(self->performImageData(request));
                    } catch (...) {
                        done.emplace(keptDownloadFailure(std::current_exception()));
                    }
                    // Cleared before the callers wake, so a request after a failure downloads again.
                    self->finishInFlight(request.suggestedPath, download);
                    promise->set_value(std::move(*done));
                    ticket.reset();
                    self.reset();
                }).detach();
            } catch (...) {
                // The thread could not be started. The mutex is still held, so no other caller has
                // joined the entry being withdrawn.
                m_inFlight.erase(key);
                m_inFlightPriority.erase(key);
                throw;
            }
        }
    }
    // Done after the block above because promoteInFlight() takes m_mutex itself. The starter needs
    // no promotion, as its priority was stored with the entry.
    if (joined) {
        promoteInFlight(key, request.priority);
    }
    // Waiting in 10 ms steps lets a cancelled caller leave soon while the download goes on for the
    // others.
    while (outcome.wait_for(cancellationPollInterval) != std::future_status::ready) {
        cancellation.throwIfCancelled();
    }
    // Raises the stored failure for each waiter. On success the bytes are copied out, since the
    // shared ones are const and may also sit in the memory tier.
    return *outcome.get().valueOrRaise();
}

// Clears both tables together, and only while the entry still belongs to the given download.
void ImageCacheManager::finishInFlight(const std::string& key, std::uint64_t download)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_inFlight.find(key);
    if (found != m_inFlight.end() && found->second.download == download) {
        m_inFlight.erase(found);
        m_inFlightPriority.erase(key);
    }
}

// Raises a priority and never lowers it: a request ranking at or below the stored value changes
// nothing in the table.
void ImageCacheManager::promoteInFlight(const std::string& relativePath, CatalogRequestPriority priority)
{
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_inFlightPriority.find(relativePath);
        if (found != m_inFlightPriority.end() && rawValue(found->second) < rawValue(priority)) {
            found->second = priority;
        }
        // A path without a download under way gets no entry: entries come and go with their download.
    }
    // Called outside the lock and whether or not an entry was found. The name must match the one
    // downloadBytes() passes to fetchData(), or the promotion would not reach that fetch.
    if (m_assetClient) {
        m_assetClient->promote("cache:" + relativePath, priority);
    }
}

std::optional<CatalogRequestPriority> ImageCacheManager::inFlightPriority(const std::string& relativePath) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_inFlightPriority.find(relativePath);
    if (found == m_inFlightPriority.end()) {
        return std::nullopt;
    }
    return found->second;
}

// --- Tiers ---

ImageCacheManager::SharedBytes ImageCacheManager::performImageData(const ImageRequest& request)
{
    const auto& key = request.suggestedPath;
    if (const auto held = memoryBytes(key); held && isValidImageData(*held)) {
        return held;
    }
    const auto file = StoragePath::resolveOrThrow(m_root, key);
    if (isRegularFile(file)) {
        auto bytes = imageCacheManagerReadFile(file);
        if (bytes && isValidImageData(*bytes)) {
            auto shared = std::make_shared<const Bytes>(std::move(*bytes));
            remember(shared, key);
            refreshAccessTime(file);
            return shared;
        }
        // Unreadable or invalid bytes are dropped from both tiers before the download. If that
        // fails too, the next request starts from a plain miss.
        std::error_code ignored;
        fs::remove(file, ignored);
        forget(key);
    }
    auto downloaded = downloadValidBytes(request);
    // The file is written first: if that throws, memory does not hold bytes the disk lacks and the
    // waiting callers get the failure. Maintenance comes last because it may evict files and
    // forget their keys.
    publishCachedFile(*downloaded, key, file);
    remember(downloaded, key);
    maintainAfterWrite(key);
    return downloaded;
}

// Validation sits inside the try block, so a response that is no image is logged and rethrown just
// like a network error.
ImageCacheManager::SharedBytes ImageCacheManager::downloadValidBytes(const ImageRequest& request)
{
    const auto& key = request.suggestedPath;
    try {
        auto downloaded = std::make_shared<const Bytes>(downloadBytes(request));
        if (!isValidImageData(*downloaded)) {
            throw AppError::cache("Downloaded image failed validation for " + key);
        }
        // A success clears the path's mark, so a later failure of the same path is logged again.
        std::lock_guard lock(m_mutex);
        m_loggedFailures.erase(key);
        return downloaded;
    } catch (...) {
        noteDownloadFailure(request, std::current_exception());
        throw;
    }
}

// Logs a failing path once until it succeeds, so repeated requests for missing artwork do not
// flood the log. Cancellations are neither logged nor marked.
void ImageCacheManager::noteDownloadFailure(const ImageRequest& request, const std::exception_ptr& failure)
{
    if (CatalogArtworkFetchFailureClassifier::classify(failure) == CatalogArtworkFetchFailure::cancelled) {
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        // Bounded: past the limit a path may be logged a second time.
        if (m_loggedFailures.size() >= maximumLoggedFailures) {
            m_loggedFailures.clear();
        }
        // insert() reports false when the path is already marked, which ends the call without a
        // log line. The line itself is written after the lock is released.
        if (!m_loggedFailures.insert(request.suggestedPath).second) {
            return;
        }
    }
    m_log.error("[Artwork] download failed path=" + request.suggestedPath + " url=" + fetchURL(request) +
                " error=" + describeError(failure));
}

// Both the fetch and the failure log use this, so the logged URL is the one that was requested.
std::string ImageCacheManager::fetchURL(const ImageRequest& request) const
{
    const auto artworkKind = catalogArtworkKind(request.kind);
    if (artworkKind && m_assetClient) {
        return m_assetClient->resolvedFetchURL(request.remoteURL, *artworkKind);
    }
    return request.remoteURL;
}

ImageCacheManager::Bytes ImageCacheManager::downloadBytes(const ImageRequest& request)
{
    const auto url = fetchURL(request);
    if (m_assetClient && m_assetClient->canFetch(url)) {
        // Read just before the fetch, so a promotion made since the download was registered
        // counts. The request's own priority is the fallback when no entry exists.
        const auto priority = inFlightPriority(request.suggestedPath).value_or(request.priority);
        return m_assetClient->fetchData(url, "cache:" + request.suggestedPath, priority);
    }
    // The token belongs to the background work as a whole and not to a caller, in line with
    // downloads that outlive whoever asked for them.
    return m_client->getDataRetrying(url, m_downloads->cancellation());
}

void ImageCacheManager::finishDownloads()
{
    m_downloads->closeAndWait();
}

// Tells whether a write can change which small thumbnails are redundant. That holds for an
// eligible small thumbnail itself, and for an official card's "large.webp" when a "small.webp"
// already lies beside it.
bool ImageCacheManager::publishesEligibleThumbnail(const std::string& relativePath, const fs::path& file)
{
    if (CatalogRedundantSmallThumbnailCleanup::storesEligibleSmallThumbnail(relativePath)) {
        return true;
    }
    if (!isOfficialCardFile(relativePath, "large.webp")) {
        return false;
    }
    auto sibling = file;
    sibling.replace_filename("small.webp");
    std::error_code error;
    // The link itself is examined, so even a dangling link counts as a present sibling.
    return fs::exists(fs::symlink_status(sibling, error));
}

// The begin and end calls must stay paired on both the normal and the throwing path, or the
// publication would go on being counted as running.
void ImageCacheManager::publishCachedFile(const Bytes& data, const std::string& relativePath, const fs::path& file)
{
    if (!publishesEligibleThumbnail(relativePath, file)) {
        persistAtomically(data, file);
        return;
    }
    // A write that may make a small thumbnail redundant, or stale the clean-up's last result, is counted while it
    // runs so a clean-up walking meanwhile never records itself complete.
    RedundantSmallCleanupMaintenance::beginEligiblePublication(m_root);
    try {
        persistAtomically(data, file);
    } catch (...) {
        RedundantSmallCleanupMaintenance::endEligiblePublication(m_root);
        throw;
    }
    RedundantSmallCleanupMaintenance::endEligiblePublication(m_root);
}

void ImageCacheManager::persistAtomically(const Bytes& data, const fs::path& file)
{
    // The first image of a card or set arrives before its folder exists.
    fs::create_directories(file.parent_path());
    AtomicFile::replace(file, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

// Runs unforced, so within the minimum spacing a further write costs no disk walk. Paths that are
// not disposable return at once, as they add nothing to the budgeted total.
void ImageCacheManager::maintainAfterWrite(const std::string& relativePath)
{
    if (!isDisposableCatalogRelativePath(relativePath)) {
        return;
    }
    try {
        maintainDisposableCatalogDisk(false);
    } catch (const std::exception& error) {
        // The caller asked for bytes it now has; the budget is enforced again on a later write.
        m_log.error("catalog disk maintenance failed after storing " + relativePath, error);
    }
}

// Tests presence only and does not follow links; the content may still be no valid image. A path
// that does not resolve counts as absent.
bool ImageCacheManager::fileExists(const std::string& relativePath)
{
    const auto file = StoragePath::resolve(m_root, relativePath);
    std::error_code error;
    return file && fs::exists(fs::symlink_status(*file, error));
}

// Stricter than fileExists(): the path must be a regular file, not a link, and the codec must
// accept its content.
bool ImageCacheManager::validImageExists(const std::string& relativePath)
{
    const auto file = StoragePath::resolve(m_root, relativePath);
    return file && isRegularFile(*file) && PlatformImageCodec::isValidImageFile(*file);
}

// Looks in memory and on disk without downloading or deleting. A bad path, a missing file and
// invalid content all come back as nothing.
std::optional<ImageCacheManager::Bytes> ImageCacheManager::localImageData(const std::string& relativePath)
{
    if (const auto held = memoryBytes(relativePath); held && isValidImageData(*held)) {
        return *held;
    }
    const auto file = StoragePath::resolve(m_root, relativePath);
    if (!file || !isRegularFile(*file)) {
        return std::nullopt;
    }
    auto bytes = imageCacheManagerReadFile(*file);
    if (!bytes || !isValidImageData(*bytes)) {
        return std::nullopt;
    }
    // Memory gets its own copy because the vector read here is returned to the caller.
    remember(std::make_shared<const Bytes>(*bytes), relativePath);
    refreshAccessTime(*file);
    return bytes;
}

// Returns the SHA-256 of the given bytes. Memory is updated after the file is in place, so a
// failed write leaves the previously held bytes there.
std::string ImageCacheManager::storeLocal(const Bytes& data, const std::string& relativePath)
{
    const auto file = StoragePath::resolveOrThrow(m_root, relativePath);
    publishCachedFile(data, relativePath, file);
    remember(std::make_shared<const Bytes>(data), relativePath);
    maintainAfterWrite(relativePath);
    return Checksum::sha256(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

// Moves finished files into the cache as one list. Every target is resolved before anything is
// moved, so a single refused path throws while the disk is still untouched.
void ImageCacheManager::storeLocalFiles(const std::vector<FinishedLocalFile>& files)
{
    std::vector<AtomicFile::Move> moves;
    bool eligible = false;
    for (const auto& finished : files) {
        const auto target = StoragePath::resolveOrThrow(m_root, finished.relativePath);
        // Must be decided before the moves. One eligible file is enough, and the remaining ones
        // are then no longer checked.
        eligible = eligible || publishesEligibleThumbnail(finished.relativePath, target);
        moves.push_back({finished.file, target});
    }
    // Folder creation comes before the publication is counted, so a throw here needs no matching
    // end call.
    for (const auto& move : moves) {
        fs::create_directories(move.target.parent_path());
    }
    // Counted as publishCachedFile counts one eligible write, once for the whole list.
    if (eligible) {
        RedundantSmallCleanupMaintenance::beginEligiblePublication(m_root);
    }
    try {
        AtomicFile::moveAllIntoPlace(moves);
    } catch (...) {
        if (eligible) {
            RedundantSmallCleanupMaintenance::endEligiblePublication(m_root);
        }
        throw;
    }
    if (eligible) {
        RedundantSmallCleanupMaintenance::endEligiblePublication(m_root);
    }
    for (const auto& finished : files) {
        if (finished.bytes) {
            remember(finished.bytes, finished.relativePath);
        }
        maintainAfterWrite(finished.relativePath);
    }
}

void ImageCacheManager::removeLocal(const std::string& relativePath)
{
    const auto file = StoragePath::resolveOrThrow(m_root, relativePath);
    // Paths come from rows that backups and sync fill: only ever one regular file, never a folder or a link's
    // target.
    if (isRegularFile(file)) {
        std::error_code error;
        // remove() returns false without an error when the file has vanished in the meantime, and
        // that counts as deleted. A real error throws before forget(), so the memory copy remains.
        if (!fs::remove(file, error) && error) {
            throw fs::filesystem_error("Could not delete image file", file, error);
        }
    }
    forget(relativePath);
}

// --- Memory tier ---

bool ImageCacheManager::holdsInMemory(const std::string& relativePath) const
{
    std::lock_guard lock(m_mutex);
    return m_memory.contains(relativePath);
}

// Hands out shared ownership, so the bytes stay valid after the lock is released and even if the
// entry is evicted. A miss gives null.
ImageCacheManager::SharedBytes ImageCacheManager::memoryBytes(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    const auto* held = m_memory.get(key);
    return held ? *held : nullptr;
}

void ImageCacheManager::remember(SharedBytes bytes, const std::string& key)
{
    if (isScanKey(key)) {
        return;
    }
    std::lock_guard lock(m_mutex);
    // The size is read before the pointer is moved into the insert call.
    const auto cost = static_cast<std::int64_t>(bytes->size());
    if (m_memory.insert(key, std::move(bytes), cost)) {
        m_trackedMemoryKeys.insert(key);
    }
    // Recounted in full because replacing a key changes its cost without noteEviction() adjusting
    // the total. If 100 bytes are replaced by 60 under one key, the recount yields 60 for it.
    m_trackedMemoryBytes = trackedByteTotalLocked();
}

void ImageCacheManager::forget(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    m_memory.remove(key);
}

void ImageCacheManager::forgetKeys(std::string_view prefix)
{
    std::lock_guard lock(m_mutex);
    // Keys are collected first, since a removal can reach noteEviction(), which erases from the
    // very set being walked.
    std::vector<std::string> keys;
    for (const auto& key : m_trackedMemoryKeys) {
        if (key.starts_with(prefix)) {
            keys.push_back(key);
        }
    }
    for (const auto& key : keys) {
        m_memory.remove(key);
    }
}

// Takes no lock: the caller must hold m_mutex, as handleMemoryPressure() does. The tracking is
// reset outright, whatever the removal callbacks have already subtracted.
void ImageCacheManager::emptyMemory()
{
    m_memory.removeAll();
    m_trackedMemoryKeys.clear();
    m_trackedMemoryBytes = 0;
}

// Called back by m_memory while one of the methods here changes it under m_mutex, so it must not
// lock that mutex itself.
void ImageCacheManager::noteEviction(const std::string& key, std::int64_t bytes)
{
    // A replacement under the same key is still held: its tracking stays.
    if (m_memory.contains(key)) {
        return;
    }
    if (m_trackedMemoryKeys.erase(key) > 0) {
        // Subtracts only if the key was tracked, and stops at zero so the total cannot turn
        // negative.
        m_trackedMemoryBytes = std::max<std::int64_t>(0, m_trackedMemoryBytes - bytes);
    }
}

// The caller must hold m_mutex. A tracked key that is no longer held adds 0.
std::int64_t ImageCacheManager::trackedByteTotalLocked()
{
    std::int64_t total = 0;
    for (const auto& key : m_trackedMemoryKeys) {
        total += m_memory.cost(key).value_or(0);
    }
    return total;
}

std::int64_t ImageCacheManager::trackedMemoryCount() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<std::int64_t>(m_trackedMemoryKeys.size());
}

std::int64_t ImageCacheManager::trackedMemoryBytes() const
{
    std::lock_guard lock(m_mutex);
    return m_trackedMemoryBytes;
}

MemoryConcurrencyPolicy ImageCacheManager::cachePolicy() const
{
    std::lock_guard lock(m_mutex);
    return m_cachePolicy;
}

// Applies the event's limits to the memory tier, and at critical level trims the disk too. The
// report covers memory only; bytes freed on disk are not part of it.
MemoryPressureCleanupReport ImageCacheManager::handleMemoryPressure(const MemoryPressureEvent& event)
{
    std::int64_t keysBefore = 0;
    std::int64_t bytesBefore = 0;
    std::int64_t keysAfter = 0;
    std::int64_t bytesAfter = 0;
    {
        std::lock_guard lock(m_mutex);
        keysBefore = static_cast<std::int64_t>(m_trackedMemoryKeys.size());
        bytesBefore = m_trackedMemoryBytes;
        m_cachePolicy = event.policy;
        m_memory.setLimits(event.policy.compressedImageCacheCount, event.policy.compressedImageCacheBytes);
        // bytesBefore was read before setLimits() could evict anything. A warning with 80 MB held
        // and a new limit of 50 MB empties the tier, while 30 MB held stays subject to the new
        // limits alone.
        if (event.level == MemoryPressureLevel::critical ||
            (event.level == MemoryPressureLevel::warning && event.policy.compressedImageCacheBytes < bytesBefore)) {
            emptyMemory();
        }
        keysAfter = static_cast<std::int64_t>(m_trackedMemoryKeys.size());
        bytesAfter = m_trackedMemoryBytes;
    }
    // Runs after m_mutex is released, because the maintenance takes m_maintenanceMutex first and
    // m_mutex second; the reverse order could deadlock with a concurrent walk. Being forced, it
    // ignores the minimum spacing.
    if (event.level == MemoryPressureLevel::critical) {
        try {
            maintainDisposableCatalogDisk(true);
        } catch (const std::exception&) {
            // Memory is what this event asks for; the disk budget is enforced again on the next write.
        }
    }
    MemoryPressureCleanupReport report;
    report.participantID = participantID;
    report.itemsReleased = std::max<std::int64_t>(0, keysBefore - keysAfter);
    report.estimatedBytesReleased = std::max<std::int64_t>(0, bytesBefore - bytesAfter);
    report.detail = "compressed " + std::to_string(keysBefore) + "/" + ByteCountFormat::memory(bytesBefore) +
                    " \u2192 " + std::to_string(keysAfter) + "/" + ByteCountFormat::memory(bytesAfter);
    return report;
}

// --- Classification ---

std::optional<std::pair<int, int>> ImageCacheManager::dimensions(const Bytes& data)
{
    const auto size = PlatformImageCodec::pixelSize(data);
    if (!size) {
        return std::nullopt;
    }
    return std::pair{size->width, size->height};
}

// Valid means that the codec can read a pixel size with both sides above zero. Empty data is
// refused before the codec is asked.
bool ImageCacheManager::isValidImageData(const Bytes& data)
{
    if (data.empty()) {
        return false;
    }
    const auto size = dimensions(data);
    return size && size->first > 0 && size->second > 0;
}

// Decides what eviction may delete, so anything not recognised as catalog artwork is kept. A path
// must lie in the Cards, Sets or Series folder and must not belong to a user-made card or set.
bool ImageCacheManager::isDisposableCatalogRelativePath(std::string_view relativePath)
{
    // These prefixes carry no closing slash, so a sibling folder whose name merely starts the same
    // way is kept as well.
    for (const std::string_view kept :
         {"Images/Collection", "Images/Scans", "Images/Condition", "Images/CatalogArtwork"}) {
        if (relativePath.starts_with(kept)) {
            return false;
        }
    }
    if (const auto card = identifier(relativePath, "Images/Cards/"); card && card->starts_with(userCardPrefix)) {
        return false;
    }
    // A user-created set's logo and symbol exist nowhere else.
    if (const auto set = identifier(relativePath, "Images/Sets/"); set && set->starts_with(userSetPrefix)) {
        return false;
    }
    return relativePath.starts_with("Images/Cards/") || relativePath.starts_with("Images/Sets/") ||
           relativePath.starts_with("Images/Series/");
}

std::string ImageCacheManager::relativePath(const CardID& cardID, ImageKind kind)
{
    return CatalogArtworkPaths::relativePath(cardID, kind);
}

std::string ImageCacheManager::relativePath(const SetID& setID, ImageKind kind)
{
    return CatalogArtworkPaths::relativePath(setID, kind);
}

// With the root "/data/app", the file "/data/app/Images/Cards/x" gives "Images/Cards/x". The slash
// check keeps "/data/app2/x" from matching; a file outside the root yields just its name.
std::string ImageCacheManager::relativeToRoot(const fs::path& file) const
{
    const auto& root = m_root.native();
    const auto& path = file.native();
    if (path == root) {
        return {};
    }
    if (path.size() > root.size() && path.starts_with(root) && path[root.size()] == '/') {
        return path.substr(root.size() + 1);
    }
    return file.filename().native();
}

// --- Disk budget ---

std::int64_t ImageCacheManager::maintainDisposableCatalogDisk(bool force)
{
    std::lock_guard maintenance(m_maintenanceMutex);
    {
        std::lock_guard lock(m_mutex);
        const auto now = m_now();
        if (!force && m_lastDisposableDiskMaintenance &&
            now - *m_lastDisposableDiskMaintenance < minimumMaintenanceSpacing) {
            return 0;
        }
        // Set before the walk, so a walk that throws also holds off the next unforced one.
        m_lastDisposableDiskMaintenance = now;
    }

    struct Candidate {
        fs::path url;
        std::string relativePath;
        std::int64_t size = 0;
        std::int64_t date = 0;
    };
    std::vector<Candidate> candidates;
    std::int64_t total = 0;
    for (const char* folder : {"Images/Cards", "Images/Sets", "Images/Series"}) {
        const auto top = m_root / folder;
        std::error_code error;
        // A missing folder, or a link in its place, is skipped and not treated as an error.
        if (!fs::is_directory(fs::symlink_status(top, error))) {
            continue;
        }
        fs::recursive_directory_iterator entries(top, error);
        if (error) {
            continue;
        }
        for (; entries != fs::recursive_directory_iterator(); entries.increment(error)) {
            if (error) {
                throw fs::filesystem_error("Could not enumerate catalog artwork", top, error);
            }
            const auto& path = entries->path();
            // Hidden entries are not counted, and hidden folders are not entered.
            if (path.filename().native().starts_with('.')) {
                entries.disable_recursion_pending();
                continue;
            }
            struct stat status {};
            // lstat() describes the entry itself, so links are dropped by the next check and
            // nothing outside the tree is measured. A failed read stops the pass before anything
            // is deleted, because deletion starts after the walk.
            if (::lstat(path.c_str(), &status) != 0) {
                throw fs::filesystem_error("Could not read catalog artwork", path,
                                           std::error_code(errno, std::generic_category()));
            }
            if (!S_ISREG(status.st_mode)) {
                continue;
            }
            auto relative = relativeToRoot(path);
            if (!isDisposableCatalogRelativePath(relative)) {
                continue;
            }
            // Access time in nanoseconds: 2 s and 5 ns become 2000000005. refreshAccessTime()
            // keeps this date current for files served from disk.
            const auto date = static_cast<std::int64_t>(status.st_atim.tv_sec) * 1'000'000'000 + status.st_atim.tv_nsec;
            candidates.push_back({path, std::move(relative), static_cast<std::int64_t>(status.st_size), date});
            total += status.st_size;
        }
        // A failed increment turns the iterator into the end iterator, so the loop stops without
        // reaching its own check and the error has to be caught here.
        if (error) {
            throw fs::filesystem_error("Could not enumerate catalog artwork", top, error);
        }
    }
    if (total <= m_budget) {
        return 0;
    }
    // Oldest access first; equal dates fall back to the path, which makes the order independent of
    // how the folders were listed.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& lhs, const Candidate& rhs) {
        return lhs.date != rhs.date ? lhs.date < rhs.date : lhs.relativePath < rhs.relativePath;
    });
    // Trims to 90 percent, so the next small write does not exceed the budget again. With a budget
    // of 1000 and a total of 1200 the target is 900: removing two files of 200 bytes leaves 1000,
    // then 800, and the loop stops.
    const auto target = m_budget * 9 / 10;
    std::int64_t removed = 0;
    for (const auto& candidate : candidates) {
        if (total - removed <= target) {
            break;
        }
        std::error_code error;
        // A file that could not be removed, or was already gone, is logged and not counted, so the
        // loop moves on to newer files. A removed one leaves memory as well.
        if (fs::remove(candidate.url, error)) {
            forget(candidate.relativePath);
            removed += candidate.size;
        } else {
            m_log.error("catalog disk eviction failed " + candidate.relativePath + ": " +
                        (error ? error.message() : std::string("No such file")));
        }
    }
    return removed;
}

} // namespace tessavane
