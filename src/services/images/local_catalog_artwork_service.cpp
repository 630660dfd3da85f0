/*
 * Gets a card's large picture onto disk and keeps its image row in step with the file. An ensure
 * first looks for a valid file, then takes an https address from the card's rows, downloads
 * through the cache and registers the result. Registration hashes the file, reads its pixel size
 * from the header and writes path, checksum and size to the row when they differ. Concurrent
 * ensures for one card share a single run through two maps guarded by m_mutex, which is released
 * before downloads, file reads and calls into the clock. A download that leaves a small picture
 * beside the large one starts a delayed clean-up, and a newer schedule replaces an older one.
 */
#include "services/images/local_catalog_artwork_service.h"

#include "data/images/catalog_artwork_fetch_failure_classifier.h"
#include "data/stores/artwork/artwork_store.h"
#include "foundation/checksum/checksum.h"
#include "foundation/network/url_reference.h"
#include "foundation/storage/storage_path.h"
#include "models/catalog/catalog_artwork_paths.h"
#include "services/images/cleanup_gate.h"
#include "services/images/codec/platform_image_codec.h"
#include "services/images/image_cache_manager.h"
#include "services/images/redundant_small_cleanup_maintenance.h"
#include "services/memory/memory_service_clock.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace tessavane {
namespace {

constexpr std::string_view artworkServiceUserCardPrefix = "card.user.";

// Bytes kept for the header read; the file is hashed as it streams past.
constexpr std::size_t artworkServiceHeaderBytes = 64 * 1024;

struct ArtworkServiceScan {
    std::vector<std::uint8_t> head;
    std::string checksum;
    std::uint64_t size = 0;
};

// Reads the file in chunks, hashing all of it and keeping its start; none, with the error number, when it cannot be
// opened or read.
std::optional<ArtworkServiceScan> artworkServiceScan(const std::filesystem::path& file, int& failure)
{
    // O_CLOEXEC keeps the descriptor from leaking into a child process started while the file is
    // being read.
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        failure = errno;
        return std::nullopt;
    }
    // The check is made on the open descriptor, so it describes the very file that is read below
    // even if the path is replaced meanwhile.
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        failure = errno == 0 ? EISDIR : errno;
        ::close(descriptor);
        return std::nullopt;
    }
    ArtworkServiceScan scan;
    Checksum::SHA256Stream hash;
    // Sized to the file, so a small picture costs no large buffer.
    const auto expected = static_cast<std::size_t>(std::max<off_t>(status.st_size, 0));
    // A 10,000-byte file gets a 10,000-byte buffer and a 5 MB file gets 65,536 bytes. The lower
    // bound of 1 matters for an empty file: with a zero-length buffer read would return 0 whatever
    // the file held, and 0 is taken as the end.
    std::vector<std::uint8_t> buffer(std::clamp<std::size_t>(expected, 1, artworkServiceHeaderBytes));
    scan.head.reserve(buffer.size());
    for (;;) {
        const auto count = ::read(descriptor, buffer.data(), buffer.size());
        // A signal can interrupt the read before any byte arrives; nothing was consumed, so the
        // same read is simply tried again.
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            failure = errno;
            ::close(descriptor);
            return std::nullopt;
        }
        if (count == 0) {
            break;
        }
        const auto read = static_cast<std::size_t>(count);
        hash.update(std::string_view(reinterpret_cast<const char*>(buffer.data()), read));
        // Once the head is full this comes to 0 and later chunks are only hashed. With full reads,
        // a 100,000-byte file keeps all 65,536 bytes of the first chunk and none of the 34,464 in
        // the second.
        const auto kept = std::min(read, artworkServiceHeaderBytes - scan.head.size());
        scan.head.insert(scan.head.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(kept));
        // Counted from the bytes actually read, not from fstat, so size and checksum describe the
        // same content even if the file grew in between.
        scan.size += read;
    }
    ::close(descriptor);
    scan.checksum = hash.hexDigest();
    return scan;
}

// The identifier is the card's identifier, ".image." and the kind's name. The reconciliation walk
// builds the same string by hand to find rows, so the two must change together.
ImageID artworkServiceImageID(const CardID& cardID, ImageKind kind)
{
    return ImageID(cardID.rawValue() + ".image." + std::string(toString(kind)));
}

// Looks up one of the card's two rows without throwing, so a failed store read looks the same to
// the ensure as an absent row.
std::optional<CardImageRecord> artworkServiceRow(SQLiteDatabase& database, const CardID& cardID, ImageKind kind)
{
    try {
        return ArtworkStore(database).imageRecord(artworkServiceImageID(cardID, kind));
    } catch (...) {
        // An unreadable row counts as none: the other row may still name the picture.
        return std::nullopt;
    }
}

} // namespace

// The root is read from m_cache, not from the parameter, which has been moved from by then. This
// relies on m_cache being declared before m_root in the class, since members are initialised in
// declaration order. The cache must not be null.
LocalCatalogArtworkService::LocalCatalogArtworkService(SQLiteDatabase& database,
                                                       std::shared_ptr<ImageCacheManager> cache,
                                                       std::shared_ptr<MemoryServiceClock> clock)
    : m_database(database)
    , m_cache(std::move(cache))
    , m_clock(std::move(clock))
    , m_root(m_cache->rootURL())
{
}

// Leaves m_cache and m_clock null; the ensure, removal and clean-up paths test for that before
// using them.
LocalCatalogArtworkService::LocalCatalogArtworkService(SQLiteDatabase& database, std::filesystem::path storageRoot)
    : m_database(database)
    , m_root(std::move(storageRoot))
{
}

// Background tasks hold a raw pointer to this object, so the wait must finish before any member is
// destroyed. The timer is taken out under the lock but cancelled after it is released, so m_mutex
// is not held during a call into the clock.
LocalCatalogArtworkService::~LocalCatalogArtworkService()
{
    std::optional<std::uint64_t> timer;
    {
        std::lock_guard lock(m_mutex);
        timer = std::exchange(m_cleanupTimer, std::nullopt);
    }
    if (timer && m_clock) {
        m_clock->cancel(*timer);
    }
    waitForScheduledWork();
}

// Covers tasks already handed to m_background. A clean-up timer that is still counting down has no
// task yet and is not waited for.
void LocalCatalogArtworkService::waitForScheduledWork()
{
    try {
        m_background.waitAll();
    } catch (...) {
        // Scheduled work reports to nobody.
    }
}

// A path that does not resolve inside the root, a folder, and a file whose state cannot be read
// all give false; the error code overload keeps the file check from throwing.
bool LocalCatalogArtworkService::fileExists(const std::string& relativePath) const
{
    const auto file = StoragePath::resolve(m_root, relativePath);
    std::error_code error;
    return file && std::filesystem::is_regular_file(*file, error);
}

// ---- Ensure ----

CatalogArtworkEnsureResult LocalCatalogArtworkService::ensureCatalogArtworkAvailable(const CardID& cardID)
{
    return ensureCatalogArtworkAvailable(cardID, CatalogRequestPriority::interactive);
}

// The first caller for a card does the work on its own thread; later callers for the same card
// block on its shared future and get the same result. A later caller with a higher priority raises
// the recorded one and the download already under way.
CatalogArtworkEnsureResult LocalCatalogArtworkService::ensureCatalogArtworkAvailable(const CardID& cardID,
                                                                                     CatalogRequestPriority priority)
{
    const auto& key = cardID.rawValue();
    if (key.starts_with(artworkServiceUserCardPrefix)) {
        return CatalogArtworkEnsureResult::skippedUserCreated;
    }
    std::promise<CatalogArtworkEnsureResult> promise;
    {
        std::unique_lock lock(m_mutex);
        if (const auto found = m_inFlightEnsure.find(key); found != m_inFlightEnsure.end()) {
            // The future is copied while the lock is held, because the running ensure erases the
            // map entry before it publishes its result.
            const auto ensure = found->second;
            const auto recorded =
                m_inFlightPriority.contains(key) ? m_inFlightPriority.at(key) : CatalogRequestPriority::background;
            // A priority is only ever raised here: a background caller joining an interactive
            // ensure leaves it interactive.
            const bool raises = rawValue(priority) > rawValue(recorded);
            if (raises) {
                m_inFlightPriority[key] = priority;
            }
            lock.unlock();
            if (raises && m_cache) {
                m_cache->promoteInFlight(CatalogArtworkPaths::relativePath(cardID, ImageKind::cardLarge), priority);
            }
            return ensure.get();
        }
        // Recorded before the work starts, since performEnsure reads the priority back from this
        // map instead of taking it as an argument.
        m_inFlightPriority[key] = priority;
        m_inFlightEnsure.emplace(key, promise.get_future().share());
    }
    auto result = CatalogArtworkEnsureResult::failed;
    try {
        result = performEnsure(cardID);
    } catch (...) {
        // An ensure never throws: what went wrong is its result.
    }
    {
        // Both entries go before the result is published, so a caller arriving from here on starts
        // a fresh ensure instead of joining a finished one. Callers already waiting hold their own
        // copy of the future.
        std::lock_guard lock(m_mutex);
        m_inFlightEnsure.erase(key);
        m_inFlightPriority.erase(key);
    }
    // Must be reached on every path, or the waiting callers would get a broken promise; the catch
    // around performEnsure sees to that.
    promise.set_value(result);
    return result;
}

std::optional<CatalogRequestPriority> LocalCatalogArtworkService::inFlightPriority(const CardID& cardID) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_inFlightPriority.find(cardID.rawValue());
    return found == m_inFlightPriority.end() ? std::nullopt : std::optional(found->second);
}

std::optional<std::string> LocalCatalogArtworkService::fetchableAddress(const std::optional<std::string>& address) const
{
    // Addresses come from catalog rows: only an https one is ever fetched.
    if (!address || URLReference::scheme(*address) != "https") {
        return std::nullopt;
    }
    return address;
}

// Deletes a file that is present but does not pass as an image, so that it is not taken for a
// cached picture. A missing or valid file is left alone.
void LocalCatalogArtworkService::removeIfInvalid(const std::string& relativePath)
{
    if (!m_cache || !m_cache->fileExists(relativePath) || m_cache->validImageExists(relativePath)) {
        return;
    }
    try {
        m_cache->removeLocal(relativePath);
    } catch (...) {
        // Left for the next ensure, which removes it before downloading.
    }
}

// The steps run from cheap to costly: the file on disk, then the rows, then the network. The
// result is unavailable when there is no usable address or the failure is permanent, and failed
// when another attempt could still succeed or the identifier or cache rules the work out.
CatalogArtworkEnsureResult LocalCatalogArtworkService::performEnsure(const CardID& cardID)
{
    // Identifiers come from catalog data; one that cannot name a folder gets no file.
    if (!m_cache || !StoragePath::isSafeFileName(cardID.rawValue())) {
        return CatalogArtworkEnsureResult::failed;
    }
    const auto startPriority = inFlightPriority(cardID).value_or(CatalogRequestPriority::interactive);
    const auto largePath = CatalogArtworkPaths::relativePath(cardID, ImageKind::cardLarge);
    if (m_cache->validImageExists(largePath)) {
        // Registering here repairs a row that lost its path or checksum while the file stayed. The
        // picture is usable either way, so a store error does not change the result.
        try {
            registerArtwork(largePath, cardID, ImageKind::cardLarge);
        } catch (...) {
            // The picture is there; its row catches up on a later registration.
        }
        return CatalogArtworkEnsureResult::alreadyCached;
    }
    removeIfInvalid(largePath);
    const auto large = artworkServiceRow(m_database, cardID, ImageKind::cardLarge);
    const auto small = artworkServiceRow(m_database, cardID, ImageKind::cardSmall);
    auto address = fetchableAddress(large ? large->remoteURL : std::nullopt);
    // The small picture's address is a fallback; what it delivers is still stored under the large
    // path and registered as the large kind.
    if (!address) {
        address = fetchableAddress(small ? small->remoteURL : std::nullopt);
    }
    if (!address) {
        return CatalogArtworkEnsureResult::unavailable;
    }
    ImageRequest request;
    request.remoteURL = *address;
    request.suggestedPath = largePath;
    request.cardID = cardID;
    // The large row's set wins and the small row's fills in, independently of which row gave the
    // address.
    request.setID = large && large->setID ? large->setID : (small ? small->setID : std::nullopt);
    request.kind = ImageKind::cardLarge;
    // Read again because another caller may have raised the priority during the file and store
    // work above.
    request.priority = inFlightPriority(cardID).value_or(startPriority);
    ArtworkValidationResult registration;
    // Download and registration share one handler, so a store error after a good download is also
    // classified as a fetch failure. A valid file survives it, and the next ensure finds it on
    // disk.
    try {
        m_cache->imageData(request);
        registration = registerArtwork(largePath, cardID, ImageKind::cardLarge);
    } catch (...) {
        return afterFetchFailure(largePath, std::current_exception());
    }
    // The fetch returned normally, yet the file at the large path is missing or not a readable
    // picture. It is removed so that the next ensure downloads it again.
    if (registration.status != ArtworkValidationResult::Status::valid) {
        removeIfInvalid(largePath);
        return CatalogArtworkEnsureResult::failed;
    }
    // A small file counts as redundant only now that the large one is known to be valid.
    if (m_cache->fileExists(CatalogArtworkPaths::relativePath(cardID, ImageKind::cardSmall))) {
        RedundantSmallCleanupMaintenance::noteEligibleArtwork(m_root);
        scheduleRedundantSmallThumbnailCleanup();
    }
    return CatalogArtworkEnsureResult::downloaded;
}

CatalogArtworkEnsureResult LocalCatalogArtworkService::afterFetchFailure(const std::string& largePath,
                                                                         const std::exception_ptr& failure)
{
    removeIfInvalid(largePath);
    return CatalogArtworkFetchFailureClassifier::classify(failure) == CatalogArtworkFetchFailure::permanent
               ? CatalogArtworkEnsureResult::unavailable
               : CatalogArtworkEnsureResult::failed;
}

void LocalCatalogArtworkService::scheduleEnsureCatalogArtworkAvailable(const CardID& cardID)
{
    // Capturing this is sound because the destructor waits for m_background before the members go.
    m_background.spawn([this, cardID] { ensureCatalogArtworkAvailable(cardID, CatalogRequestPriority::interactive); });
}

// ---- Redundant small-thumbnail clean-up, 2 s after the last schedule ----

void LocalCatalogArtworkService::scheduleRedundantSmallThumbnailCleanup()
{
    // Without a clock the quiet spell cannot be timed, so no clean-up is scheduled.
    if (!m_clock) {
        return;
    }
    std::optional<std::uint64_t> superseded;
    std::uint64_t schedule = 0;
    {
        std::lock_guard lock(m_mutex);
        superseded = std::exchange(m_cleanupTimer, std::nullopt);
        // Each schedule gets its own number, which lets a task whose timer could no longer be
        // cancelled find out that it is outdated. If schedule 5 arrives after timer 4 has fired,
        // task 4 sees 5 in m_cleanupSchedule and returns.
        schedule = ++m_cleanupSchedule;
    }
    if (superseded) {
        m_clock->cancel(*superseded);
    }
    const std::weak_ptr<LocalCatalogArtworkService> weak = weak_from_this();
    // The timer holds the service weakly, so a pending clean-up does not keep it alive. The work
    // moves to m_background, so the clock's callback only starts it.
    const auto timer = m_clock->schedule(redundantSmallCleanupDelay, [weak, schedule] {
        if (const auto self = weak.lock()) {
            self->m_background.spawn(
                [raw = self.get(), schedule] { raw->runRedundantSmallThumbnailCleanup(schedule); });
        }
    });
    std::lock_guard lock(m_mutex);
    // Another thread may have scheduled again while the lock was free. Storing this timer then
    // would overwrite the newer one, which could no longer be cancelled.
    if (m_cleanupSchedule == schedule) {
        m_cleanupTimer = timer;
    }
}

void LocalCatalogArtworkService::runRedundantSmallThumbnailCleanup(std::uint64_t schedule)
{
    {
        std::lock_guard lock(m_mutex);
        // A later schedule cancelled this one after its timer had fired.
        if (schedule != m_cleanupSchedule) {
            return;
        }
        m_cleanupTimer.reset();
    }
    // Runs without m_mutex, so ensures can go on during the clean-up. The cache is set whenever a
    // clock is, and without a clock no clean-up gets this far.
    CleanupGate::shared().runIfNeeded(*m_cache, m_database, nullptr);
}

// ---- Registration ----

ArtworkValidationResult LocalCatalogArtworkService::validate(const std::string& relativePath) const
{
    if (!fileExists(relativePath)) {
        return {ArtworkValidationResult::Status::missing, std::nullopt, std::nullopt, std::nullopt};
    }
    return validateFile(*StoragePath::resolve(m_root, relativePath));
}

// Hashes the whole file and measures it from its header, without decoding the picture. Valid
// therefore means a non-empty file with a readable pixel size, not one whose pixels have been
// checked.
ArtworkValidationResult LocalCatalogArtworkService::validateFile(const std::filesystem::path& file)
{
    using Status = ArtworkValidationResult::Status;
    int failure = 0;
    const auto scan = artworkServiceScan(file, failure);
    if (!scan) {
        // ENOENT covers a file that vanished after the caller saw it. Other failures, such as
        // denied access, count as corrupt.
        return {failure == ENOENT ? Status::missing : Status::corrupt, std::nullopt, std::nullopt, std::nullopt};
    }
    if (scan->size == 0) {
        return {Status::corrupt, std::nullopt, std::nullopt, std::nullopt};
    }
    auto size = PlatformImageCodec::pixelSize(scan->head);
    // A header further in than the kept start (long JPEG metadata, late HEIF boxes) is looked up in the file.
    if (!size && scan->size > scan->head.size()) {
        size = PlatformImageCodec::pixelSizeOfFile(file);
    }
    if (!size) {
        return {Status::corrupt, std::nullopt, std::nullopt, std::nullopt};
    }
    return {Status::valid, scan->checksum, size->width, size->height};
}

ArtworkValidationResult LocalCatalogArtworkService::registerArtwork(const std::string& relativePath,
                                                                    const CardID& cardID, ImageKind kind)
{
    return registerValidated(relativePath, cardID, kind, validate(relativePath));
}

// Writes the row only when something changed. A result that is not valid passes straight through
// and leaves the row as it was.
ArtworkValidationResult LocalCatalogArtworkService::registerValidated(const std::string& relativePath,
                                                                      const CardID& cardID, ImageKind kind,
                                                                      const ArtworkValidationResult& validation)
{
    if (validation.status != ArtworkValidationResult::Status::valid) {
        return validation;
    }
    ArtworkStore store(m_database);
    const auto imageID = artworkServiceImageID(cardID, kind);
    const auto existing = store.imageRecord(imageID);
    // Path and checksum decide alone; equal bytes have equal dimensions, so the size is not
    // compared.
    if (existing && existing->localRelativePath == relativePath && existing->checksumSHA256 == validation.checksum) {
        return validation;
    }
    // Only an existing row is updated: a card without one keeps none.
    store.markImageLocal(relativePath, validation.checksum, std::pair{*validation.width, *validation.height}, imageID);
    return validation;
}

// Spares a second read of a file the caller has just written. The checksum is stored as given and
// the file is not opened, so both arguments must describe the bytes at relativePath. Empty data or
// a header without a size falls back to reading the file.
ArtworkValidationResult LocalCatalogArtworkService::registerArtworkData(const std::string& relativePath,
                                                                        const CardID& cardID, ImageKind kind,
                                                                        std::span<const std::uint8_t> data,
                                                                        const std::string& checksum)
{
    using Status = ArtworkValidationResult::Status;
    const auto size = data.empty() ? std::nullopt : PlatformImageCodec::pixelSize(data);
    if (!size) {
        return registerArtwork(relativePath, cardID, kind);
    }
    return registerValidated(relativePath, cardID, kind, {Status::valid, checksum, size->width, size->height});
}

// Each kind is handled by itself, and a corrupt file leaves its row unchanged. A store error is
// passed on to the caller and ends the loop.
void LocalCatalogArtworkService::registerLocalArtworkIfPresent(const CardID& cardID)
{
    for (const auto kind : {ImageKind::cardLarge, ImageKind::cardSmall}) {
        const auto path = CatalogArtworkPaths::relativePath(cardID, kind);
        if (fileExists(path)) {
            registerArtwork(path, cardID, kind);
        }
    }
}

} // namespace tessavane
