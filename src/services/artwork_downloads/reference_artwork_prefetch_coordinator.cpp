/*
 * Fetches the series logos, set logos and set symbols that have a usable address but no file yet,
 * and keeps a status made of counts and one state word. A start spawns a run, which builds a queue
 * from catalog rows, feeds it to a limited number of workers and ends with a fresh count. Pausing
 * works through flags under m_mutex and the condition m_wake, where the run waits between
 * pictures. Each new run and each cancel raises m_generation, so a replaced run cannot end its
 * successor. Failures are stored by asset key, and permanent ones keep a picture out of later
 * queues.
 */
#include "services/artwork_downloads/reference_artwork_prefetch_coordinator.h"

#include "data/providers/tcgdex/catalog_provider/catalog_provider.h"
#include "data/stores/artwork/artwork_store.h"
#include "foundation/errors/app_error.h"
#include "foundation/network/http_transport.h"
#include "foundation/storage/storage_path.h"
#include "models/catalog_ingest/catalog_provider_error.h"
#include "services/images/image_cache_manager.h"

#include <algorithm>
#include <system_error>

namespace tessavane {

using WorkerStatus = ReferenceArtworkWorkerStatus;

namespace {

// Stored for identifiers that give no path, addresses that cannot be fetched and answers that say
// the picture does not exist; the other kind is for a body that arrived but is not an image.
constexpr std::string_view permanentUnavailableKind = "permanentUnavailable";
constexpr std::string_view invalidImageKind = "invalidImage";

// Set symbols leave the switch and share the final return, so the function has a result on every
// path.
CatalogArtworkKind referenceFetchKind(ReferenceArtworkKind kind)
{
    switch (kind) {
    case ReferenceArtworkKind::seriesLogo:
        return CatalogArtworkKind::seriesLogo;
    case ReferenceArtworkKind::setLogo:
        return CatalogArtworkKind::setLogo;
    case ReferenceArtworkKind::setSymbol:
        break;
    }
    return CatalogArtworkKind::setSymbol;
}

// Connection troubles that may pass: they show the state word as retrying. Other URL errors leave
// the word as it is.
bool isTransientURLErrorCode(int code)
{
    return code == URLErrorCode::timedOut || code == URLErrorCode::networkConnectionLost ||
           code == URLErrorCode::cannotConnectToHost || code == URLErrorCode::dnsLookupFailed ||
           code == URLErrorCode::notConnectedToInternet;
}

// A failed sync carries the HTTP status only in its text, so the text is searched: "HTTP 404" and
// "HTTP 410" count as permanent, "HTTP 500" does not.
bool isPermanentUnavailable(const AppError& error)
{
    if (error.kind() == AppError::Kind::notFound) {
        return true;
    }
    return error.kind() == AppError::Kind::syncFailed && (error.detail().find("HTTP 404") != std::string::npos ||
                                                          error.detail().find("HTTP 410") != std::string::npos);
}

// Adds one counter, chosen by member pointer, over the three kinds of picture. The cast on the
// first term makes the whole sum 64 bits wide.
std::int64_t bucketSum(const ReferenceArtworkStatus& status, int ReferenceArtworkBucketProgress::*count)
{
    return static_cast<std::int64_t>(status.seriesLogos.*count) + status.setLogos.*count + status.setSymbols.*count;
}

} // namespace

ReferenceArtworkPrefetchCoordinator::ReferenceArtworkPrefetchCoordinator(Collaborators collaborators)
    : m_services(std::move(collaborators))
{
}

// Tasks of both groups use this object, so it must outlive them. The generation is left alone on
// purpose: an active run still has to match it in finishRun to clear m_runActive, which the wait
// below depends on.
ReferenceArtworkPrefetchCoordinator::~ReferenceArtworkPrefetchCoordinator()
{
    std::stop_source stop;
    {
        std::lock_guard lock(m_mutex);
        m_isCancelled = true;
        m_isPaused = false;
        stop = m_runStop;
    }
    // The stop is requested outside the lock because it can run callbacks on this thread, among
    // them the one that wakes the waiting run. After an earlier cancel the source has no state and
    // the request does nothing.
    stop.request_stop();
    m_wake.notify_all();
    waitUntilFinished();
}

bool ReferenceArtworkPrefetchCoordinator::isRunning() const
{
    std::lock_guard lock(m_mutex);
    return m_runActive;
}

ReferenceArtworkWorkerStatus ReferenceArtworkPrefetchCoordinator::statusWord() const
{
    std::lock_guard lock(m_mutex);
    return m_workerStatus;
}

// Waits in two steps, since m_runActive can be false while a task is still working: cancel clears
// it at once, and finishRun clears it before it writes its log line.
void ReferenceArtworkPrefetchCoordinator::waitUntilFinished()
{
    {
        std::unique_lock lock(m_mutex);
        m_wake.wait(lock, [this] { return !m_runActive; });
    }
    try {
        m_runs.waitAll();
        m_publications.waitAll();
    } catch (...) {
        // Runs and publications report through the status.
    }
}

// ---- Controls ----

void ReferenceArtworkPrefetchCoordinator::reconcile(bool preferenceEnabled, bool metadataReady)
{
    if (!preferenceEnabled) {
        bool running = false;
        {
            std::lock_guard lock(m_mutex);
            running = m_runActive;
            // With the preference off and no run, a leftover word such as offline or paused goes
            // back to idle; completed stays.
            if (!running && m_workerStatus != WorkerStatus::idle && m_workerStatus != WorkerStatus::completed) {
                m_workerStatus = WorkerStatus::idle;
            }
        }
        // Called after the lock is released, because cancel takes the same non-recursive mutex.
        if (running) {
            cancel();
        }
        return;
    }
    // Without metadata nothing starts; a later call with it ready does.
    if (metadataReady) {
        start(false);
    }
}

void ReferenceArtworkPrefetchCoordinator::downloadMissing()
{
    // The manual flag only makes the first state word retrying instead of preparing; the queue is
    // built the same way.
    start(true);
}

// Holds back pictures that have not passed the wait in runWorkers. Downloads already under way go
// on to their end.
void ReferenceArtworkPrefetchCoordinator::pause()
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_runActive) {
            return;
        }
        m_isPaused = true;
        m_workerStatus = WorkerStatus::paused;
    }
    publishLater();
}

void ReferenceArtworkPrefetchCoordinator::resume()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_runActive) {
            m_isPaused = false;
            m_workerStatus = WorkerStatus::downloading;
            m_wake.notify_all();
        }
    }
    // Asked again after the lock was released, as the run may have ended in between; then, as when
    // none was active, a new run starts.
    if (isRunning()) {
        publishLater();
        return;
    }
    start(true);
}

// Frees the coordinator at once rather than when the run ends: m_runActive drops here, so a new
// start may follow while the old workers are still finishing.
void ReferenceArtworkPrefetchCoordinator::cancel()
{
    std::stop_source stop;
    {
        std::lock_guard lock(m_mutex);
        m_isCancelled = true;
        m_isPaused = false;
        // Leaving an empty source behind means a second cancel finds nothing to stop. The old run
        // keeps its own token, so it stays stopped even after a new start clears m_isCancelled.
        stop = std::exchange(m_runStop, std::stop_source(std::nostopstate));
        m_runActive = false;
        // The cancelled run may still be ending; it no longer speaks for the coordinator.
        ++m_generation;
        m_workerStatus = WorkerStatus::idle;
        m_wake.notify_all();
    }
    if (stop.stop_possible()) {
        stop.request_stop();
    }
    publishLater();
}

// Continues a paused run, leaves a working one alone, or begins a new one. The lock is released
// between these steps, so the last step checks again.
void ReferenceArtworkPrefetchCoordinator::start(bool manual)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_runActive) {
            if (m_isPaused) {
                m_isPaused = false;
                m_workerStatus = WorkerStatus::downloading;
                m_wake.notify_all();
            } else {
                return;
            }
        }
    }
    if (isRunning()) {
        publishLater();
        return;
    }
    std::stop_source stop;
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(m_mutex);
        // Another thread may have started a run since the check above; without this look two runs
        // would work at the same time.
        if (m_runActive) {
            return;
        }
        m_isPaused = false;
        m_isCancelled = false;
        m_workerStatus = manual ? WorkerStatus::retrying : WorkerStatus::preparing;
        m_runActive = true;
        // If the number was 4, this run is 5; a cancel makes it 6, and run 5 no longer matches
        // when it finishes.
        generation = ++m_generation;
        m_runStop = stop;
    }
    // The run gets its token and generation by value, so later changes to the members do not reach
    // it.
    m_runs.spawn([this, token = stop.get_token(), generation] { run(token, generation); });
}

// Lets the controls return without waiting for the counts to be worked out.
void ReferenceArtworkPrefetchCoordinator::publishLater()
{
    m_publications.spawn([this] { publishStatus(); });
}

void ReferenceArtworkPrefetchCoordinator::publishStatus()
{
    // One publication at a time, so the last status kept is the last one worked out.
    std::lock_guard publishing(m_publishMutex);
    // The counts are made without m_mutex, so controls and workers are not held up. The state word
    // is copied afterwards under the lock and is therefore the current one, even if it changed
    // while counting.
    auto status = computeStatus();
    std::lock_guard lock(m_mutex);
    status.workerStatus = m_workerStatus;
    m_lastStatus = status;
}

// Counts on the calling thread and returns its own copy, so a caller need not wait for a
// publication.
ReferenceArtworkStatus ReferenceArtworkPrefetchCoordinator::currentStatus()
{
    auto status = computeStatus();
    std::lock_guard lock(m_mutex);
    status.workerStatus = m_workerStatus;
    m_lastStatus = status;
    return status;
}

// ---- The run ----

void ReferenceArtworkPrefetchCoordinator::setStatusWord(std::uint64_t generation, WorkerStatus status)
{
    {
        std::lock_guard lock(m_mutex);
        // A replaced run neither changes the word nor publishes.
        if (generation != m_generation) {
            return;
        }
        m_workerStatus = status;
    }
    publishStatus();
}

// Without a status the state word stays as it is. The order matters: the word is set, the counts
// are published, and only then is the run marked inactive, so whoever waits for the end finds the
// final status in place.
void ReferenceArtworkPrefetchCoordinator::finishRun(std::uint64_t generation, std::optional<WorkerStatus> status,
                                                    bool logFinished)
{
    {
        std::lock_guard lock(m_mutex);
        // A cancelled run keeps its hands off the state word of whatever came after it.
        if (status && generation == m_generation) {
            m_workerStatus = *status;
        }
    }
    publishStatus();
    ReferenceArtworkStatus last;
    {
        std::lock_guard lock(m_mutex);
        last = m_lastStatus;
        // Compared a second time because a cancel and a new start can happen during the
        // publication. Without it the old run would mark the new one inactive and wake its waiters
        // too early.
        if (generation == m_generation) {
            m_runActive = false;
            m_wake.notify_all();
        }
    }
    if (logFinished) {
        m_log.info("reference_artwork_prefetch_finished cached=" +
                   std::to_string(bucketSum(last, &ReferenceArtworkBucketProgress::cached)) + "/" +
                   std::to_string(bucketSum(last, &ReferenceArtworkBucketProgress::eligible)) +
                   " missing=" + std::to_string(bucketSum(last, &ReferenceArtworkBucketProgress::missing)) +
                   " unavailable=" + std::to_string(bucketSum(last, &ReferenceArtworkBucketProgress::unavailable)));
    }
}

// Every way out goes through finishRun, which is what clears m_runActive; a return without it
// would leave waiters waiting and block later starts.
void ReferenceArtworkPrefetchCoordinator::run(const std::stop_token& stop, std::uint64_t generation)
{
    if (!m_services.isConnected()) {
        finishRun(generation, WorkerStatus::offline, false);
        return;
    }
    try {
        setStatusWord(generation, WorkerStatus::preparing);
        const auto queue = buildWorkQueue();
        // Nothing to fetch ends as completed without starting a worker.
        if (queue.empty()) {
            finishRun(generation, WorkerStatus::completed, false);
            return;
        }
        setStatusWord(generation, WorkerStatus::downloading);
        runWorkers(stop, queue);
    } catch (const std::exception& error) {
        // An error after a stop belongs to the cancellation: it ends as idle and is not logged.
        if (stop.stop_requested()) {
            finishRun(generation, WorkerStatus::idle, false);
            return;
        }
        m_log.error("reference_artwork_prefetch_failed", error);
        finishRun(generation, m_services.isConnected() ? WorkerStatus::idle : WorkerStatus::offline, false);
        return;
    }
    bool cancelled = false;
    {
        std::lock_guard lock(m_mutex);
        // Both are looked at because a new start clears m_isCancelled while this run may still be
        // ending; its own token still says that it was stopped.
        cancelled = m_isCancelled || stop.stop_requested();
    }
    if (cancelled) {
        finishRun(generation, WorkerStatus::idle, true);
        return;
    }
    // A lost connection is reported before the counts are looked at, so pictures left behind by it
    // end as offline rather than idle.
    if (!m_services.isConnected()) {
        finishRun(generation, WorkerStatus::offline, true);
        return;
    }
    // Counted afresh because single failures do not stop the workers. With 3 pictures missing the
    // run ends as idle, with none as completed; the unavailable ones play no part in the choice.
    const auto status = computeStatus();
    const auto missing =
        static_cast<std::int64_t>(status.seriesLogos.missing) + status.setLogos.missing + status.setSymbols.missing;
    finishRun(generation, missing > 0 ? WorkerStatus::idle : WorkerStatus::completed, true);
}

// Starts one task per candidate, in queue order, and keeps the number running at once below the
// policy's limit. Leaving the loop early only stops new tasks; those already started are waited
// for.
void ReferenceArtworkPrefetchCoordinator::runWorkers(const std::stop_token& stop,
                                                     const std::vector<ReferenceArtworkCandidate>& queue)
{
    TaskGroup workers;
    for (const auto& candidate : queue) {
        if (stop.stop_requested()) {
            break;
        }
        std::size_t limit = 1;
        {
            std::unique_lock lock(m_mutex);
            // The wait also ends when the stop is requested, with the run perhaps still paused, so
            // the reason is checked again below.
            m_wake.wait(lock, stop, [this] { return !m_isPaused || m_isCancelled; });
            if (m_isCancelled || stop.stop_requested()) {
                break;
            }
            // Read for every candidate, so a new policy applies within the run: after a drop from
            // 4 to 2, the next task waits until fewer than 2 are running. Zero still gives one
            // worker.
            limit = static_cast<std::size_t>(std::max<std::int64_t>(1, m_policy.prefetchDownloadWorkers));
        }
        // Must stay outside the lock: workers take m_mutex to publish their status, so waiting for
        // them while holding it would never end.
        workers.waitUntilFewerThan(limit);
        workers.spawn([this, &candidate] { process(candidate); });
    }
    // Tasks refer to elements of the caller's queue, so none may outlive this call.
    workers.waitAll();
}

// ---- Work queue ----

std::optional<std::string>
ReferenceArtworkPrefetchCoordinator::fetchableURL(const std::optional<std::string>& url) const
{
    // Addresses come from catalog rows: only those the asset provider serves, which fetches them from its own host.
    if (!url || !m_services.assets->canFetch(*url)) {
        return std::nullopt;
    }
    return url;
}

// The id, the address if it can be fetched, and no reason to skip: series logos have no override
// to respect.
std::vector<ReferenceArtworkPrefetchCoordinator::Row> ReferenceArtworkPrefetchCoordinator::seriesLogoRows()
{
    std::vector<Row> rows;
    for (auto& row : ArtworkStore(*m_services.database).referenceArtworkSeriesLogoRows()) {
        rows.push_back({row.id.rawValue(), fetchableURL(row.remoteURL), false});
    }
    return rows;
}

std::vector<ReferenceArtworkPrefetchCoordinator::Row> ReferenceArtworkPrefetchCoordinator::setLogoRows()
{
    std::vector<Row> rows;
    for (auto& row : ArtworkStore(*m_services.database).referenceArtworkSetLogoRows()) {
        // A logo with an override gets its skip flag set here, and appendCandidates then leaves it
        // out whatever its address.
        rows.push_back({row.id.rawValue(), fetchableURL(row.remoteURL), row.hasOverride});
    }
    return rows;
}

std::vector<ReferenceArtworkPrefetchCoordinator::Row> ReferenceArtworkPrefetchCoordinator::setSymbolRows()
{
    std::vector<Row> rows;
    for (auto& row : ArtworkStore(*m_services.database).referenceArtworkSetSymbolRows()) {
        rows.push_back({row.id.rawValue(), fetchableURL(row.remoteURL), false});
    }
    return rows;
}

// A path that does not resolve, or a lookup that fails, counts as no file; the error_code overload
// keeps it from throwing.
bool ReferenceArtworkPrefetchCoordinator::fileExists(const std::string& relativePath) const
{
    const auto file = StoragePath::resolve(m_services.cache->rootURL(), relativePath);
    std::error_code error;
    return file && std::filesystem::exists(*file, error);
}

// Adds the rows worth fetching: not overridden, with a usable address, without a permanent failure
// and without a file. A failed write of the failure row is not caught here, so it also ends the
// building of the queue.
void ReferenceArtworkPrefetchCoordinator::appendCandidates(ReferenceArtworkKind kind, const std::vector<Row>& rows,
                                                           const std::unordered_set<std::string>& permanent,
                                                           std::vector<ReferenceArtworkCandidate>& queue)
{
    for (const auto& row : rows) {
        if (row.skipRemote || !row.remoteURL) {
            continue;
        }
        const auto key = referenceArtworkAssetKey(kind, row.id);
        if (permanent.contains(key)) {
            continue;
        }
        const auto path = referenceArtworkRelativePath(kind, row.id);
        // The candidate is made even without a path, with an empty one in its place, because the
        // failure row needs its kind and identifier. Such a candidate is never queued.
        ReferenceArtworkCandidate candidate{kind, row.id, *row.remoteURL, path.value_or("")};
        if (!path) {
            // An identifier that cannot name a folder gets no file; its failure keeps later runs off it.
            recordFailure(candidate, permanentUnavailableKind, "Invalid identifier");
            continue;
        }
        if (!fileExists(*path)) {
            queue.push_back(std::move(candidate));
        }
    }
}

std::vector<ReferenceArtworkCandidate> ReferenceArtworkPrefetchCoordinator::buildWorkQueue()
{
    // Loaded once for all three kinds; a key is made from both kind and identifier, so one set can
    // serve them.
    const auto permanent = ArtworkStore(*m_services.database).referenceArtworkPermanentFailureKeys();
    std::vector<ReferenceArtworkCandidate> queue;
    // This is also the download order: series logos, then set logos, then set symbols.
    appendCandidates(ReferenceArtworkKind::seriesLogo, seriesLogoRows(), permanent, queue);
    appendCandidates(ReferenceArtworkKind::setLogo, setLogoRows(), permanent, queue);
    appendCandidates(ReferenceArtworkKind::setSymbol, setSymbolRows(), permanent, queue);
    return queue;
}

// ---- One picture ----

void ReferenceArtworkPrefetchCoordinator::clearFailure(const std::string& assetKey)
{
    try {
        ArtworkStore(*m_services.database).clearReferenceArtworkFailure(assetKey);
    } catch (...) {
        // A stale row only keeps the picture counted as unavailable.
    }
}

// Lets store errors through, unlike clearFailure, so each caller decides what a lost row means.
void ReferenceArtworkPrefetchCoordinator::recordFailure(const ReferenceArtworkCandidate& candidate,
                                                        std::string_view failureKind, const std::string& message)
{
    ArtworkStore(*m_services.database)
        .recordReferenceArtworkFailure(referenceArtworkAssetKey(candidate.kind, candidate.entityID),
                                       toString(candidate.kind), candidate.entityID, failureKind, message);
}

// Checks, fetches, verifies and stores one picture on a worker thread. Errors from the fetch
// onwards go to handleFailure, so one bad picture does not keep the others from being tried.
void ReferenceArtworkPrefetchCoordinator::process(const ReferenceArtworkCandidate& candidate)
{
    const auto assetKey = referenceArtworkAssetKey(candidate.kind, candidate.entityID);
    // The file may have appeared since the queue was built; then only an old failure row has to
    // go.
    if (m_services.cache->fileExists(candidate.relativePath)) {
        clearFailure(assetKey);
        publishStatus();
        return;
    }
    try {
        const auto url = m_services.assets->resolvedFetchURL(candidate.remoteURL, referenceFetchKind(candidate.kind));
        // The resolved address can differ from the one checked for the queue, so it is checked
        // again before anything is requested.
        if (!fetchableURL(url)) {
            recordFailure(candidate, permanentUnavailableKind, "Unsupported address");
            publishStatus();
            return;
        }
        const auto bytes =
            m_services.assets->fetchData(url, "cache:" + candidate.relativePath, CatalogRequestPriority::background);
        // Checked before storing: a bad body on disk would pass the later checks, which only ask
        // whether the file exists, and the picture would not be fetched again.
        if (!ImageCacheManager::isValidImageData(bytes)) {
            recordFailure(candidate, invalidImageKind, "Invalid image body");
            publishStatus();
            return;
        }
        m_services.cache->storeLocal(bytes, candidate.relativePath);
        // The row goes only after the file is stored, so a failed write does not erase an earlier
        // failure.
        clearFailure(assetKey);
        publishStatus();
    } catch (...) {
        handleFailure(candidate);
    }
}

// Sorts the error now being handled into a state word, a permanent failure row, or silence for a
// cancellation. May only be called from inside a catch block.
void ReferenceArtworkPrefetchCoordinator::handleFailure(const ReferenceArtworkCandidate& candidate)
{
    std::optional<WorkerStatus> status;
    bool publishes = true;
    try {
        // Rethrows the current exception so that the handlers below can pick it by type; with none
        // active this would end the program.
        throw;
    } catch (const CancellationError&) {
        publishes = false;
    } catch (const CatalogProviderError& error) {
        using Kind = CatalogProviderError::Kind;
        // Only a picture the provider does not have gets a permanent row. An offline error changes
        // the word alone, so the picture is queued again by the next run.
        if (error.kind() == Kind::notFound) {
            try {
                recordFailure(candidate, permanentUnavailableKind, error.what());
            } catch (...) {
                // Published all the same; the next run tries the picture again.
            }
        } else if (error.kind() == Kind::offline) {
            status = WorkerStatus::offline;
        } else if (error.kind() == Kind::cancelled) {
            publishes = false;
        }
    } catch (const AppError& error) {
        using Kind = AppError::Kind;
        if (error.kind() == Kind::apiUnavailable || error.kind() == Kind::throttled) {
            // The word tells the user that the trouble may pass; this run does not try the picture
            // a second time.
            status = WorkerStatus::retrying;
        } else if (error.kind() == Kind::offline) {
            status = WorkerStatus::offline;
        } else if (error.kind() == Kind::cancelled) {
            publishes = false;
        } else if (isPermanentUnavailable(error)) {
            try {
                recordFailure(candidate, permanentUnavailableKind, error.errorDescription());
            } catch (...) {
                // Published all the same; the next run tries the picture again.
            }
        }
    } catch (const URLError& error) {
        if (isTransientURLErrorCode(error.code())) {
            status = WorkerStatus::retrying;
        }
    } catch (...) {
        // A failed file write, or a failed write of the invalid-image row: the next run tries again.
    }
    if (status) {
        std::lock_guard lock(m_mutex);
        m_workerStatus = *status;
    }
    // A cancelled picture changes no count, so the work of a new publication is spared.
    if (publishes) {
        publishStatus();
    }
}

// ---- Memory pressure ----

MemoryPressureCleanupReport ReferenceArtworkPrefetchCoordinator::handleMemoryPressure(const MemoryPressureEvent& event)
{
    MemoryPressureCleanupReport report;
    report.participantID = participantID;
    report.detail = "workers=" + std::to_string(event.policy.prefetchDownloadWorkers);
    bool publishes = false;
    bool startsRun = false;
    {
        std::lock_guard lock(m_mutex);
        // Taken over on every event, also on those that neither pause nor resume; runWorkers reads
        // it before its next candidate.
        m_policy = event.policy;
        // Prefetching is held at the critical level, and at any level when the policy turns it
        // off.
        const bool hold = event.level == MemoryPressureLevel::critical || !event.policy.imagePrefetchEnabled;
        if (hold) {
            // A run that is already paused is not marked as paused by memory pressure, so a pause
            // made through the controls is still there when the pressure ends.
            if (m_runActive && !m_isPaused) {
                m_isPaused = true;
                m_workerStatus = WorkerStatus::paused;
                m_pausedByMemoryPressure = true;
                publishes = true;
                report.detail = "paused";
            }
        } else if (event.level == MemoryPressureLevel::normal && !event.isRecovering && m_pausedByMemoryPressure) {
            // Reached only at the normal level, once recovery is over, and only if this method
            // made the pause; a normal event that still reports recovering leaves the run waiting.
            m_pausedByMemoryPressure = false;
            report.detail = "resumed";
            if (m_runActive) {
                m_isPaused = false;
                m_workerStatus = WorkerStatus::downloading;
                m_wake.notify_all();
                publishes = true;
            } else {
                startsRun = true;
            }
        }
    }
    if (publishes) {
        publishLater();
    }
    // With no active run to continue, a new one is started. This waits until the lock is released,
    // because start takes m_mutex itself.
    if (startsRun) {
        start(true);
    }
    return report;
}

} // namespace tessavane
