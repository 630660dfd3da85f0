/*
 * Seals the catalog database into a separate SQLite file that can be handed to a peer, together
 * with a manifest of its contents, size and checksum. One seal runs at a time and concurrent
 * callers share its result. A seal first tries to reuse a file that still matches the catalog's
 * fingerprint; otherwise it copies the database to a building file, strips and checks that copy,
 * and moves it into place. m_mutex guards the shared state and is held only briefly, never during
 * a seal's file or database work, so sharing can be switched off while a seal runs.
 */
#include "services/catalog_transfer/catalog_snapshot_service.h"

#include "data/catalog_distribution/catalog_artifact_lifecycle.h"
#include "data/database/sqlite_database.h"
#include "data/database/sqlite_error.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/catalog_snapshot/catalog_artifact_lifecycle.h"
#include "data/stores/catalog_snapshot/catalog_snapshot_store.h"
#include "data/stores/evolution/evolution_store.h"
#include "data/stores/settings/settings_store.h"
#include "foundation/checksum/checksum.h"
#include "foundation/concurrency/shared_outcome.h"
#include "foundation/errors/app_error.h"
#include "foundation/files/file_move.h"
#include "models/catalog/catalog_counts.h"
#include "models/catalog_transfer/catalog_integrity_report.h"
#include "models/catalog_transfer/catalog_snapshot_tables.h"
#include "models/catalog_transfer/catalog_sync_error.h"
#include "models/catalog_transfer/catalog_sync_log.h"

#include <chrono>
#include <system_error>

namespace tessavane {
namespace {

namespace fs = std::filesystem;

constexpr const char* backgroundSource = "tcgdex";
// In KiB: the page cache of the connection that strips and checks the copy.
constexpr int copyCacheKiB = 8192;

// A file that is already absent counts as removed. Any other error throws, because the steps that
// follow rely on the path being free.
void removeSnapshotFileThrowing(const fs::path& path)
{
    std::error_code error;
    fs::remove(path, error);
    if (error && error != std::errc::no_such_file_or_directory) {
        throw fs::filesystem_error("cannot remove file", path, error);
    }
}

// SQLite names these files by appending to the full database name, so "a.sqlite" has
// "a.sqlite-wal" and "a.sqlite-shm". Call it only after the database is checkpointed and closed,
// or changes still in the log are lost.
void removeSnapshotSidecars(const fs::path& database)
{
    removeSnapshotFileThrowing(database.string() + "-wal");
    removeSnapshotFileThrowing(database.string() + "-shm");
}

double sealSecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void logSnapshot(const CatalogManifest& manifest, bool reused, std::chrono::steady_clock::time_point start)
{
    CatalogSyncLog::logger().info(
        "[catalog.sync.snapshot] version=" + manifest.catalogVersion +
        " fingerprint=" + std::string(CatalogSyncLog::fingerprintPrefix(manifest.contentFingerprint)) +
        " size=" + std::to_string(manifest.databaseSize) + " reused=" + (reused ? "true" : "false") +
        " durationMs=" + CatalogSyncLog::wholeMilliseconds(sealSecondsSince(start)));
}

// All three counts must agree; a single difference logs both sides and throws. The pricing record
// count is not compared.
void requireMatchingCounts(const CatalogManifest& manifest, const CatalogCounts& counts)
{
    if (counts.series == manifest.seriesCount && counts.sets == manifest.setCount &&
        counts.cards == manifest.cardCount) {
        return;
    }
    CatalogSyncLog::logger().error(
        "[catalog.sync.manifest] Catalog manifest mismatch: manifest series=" + std::to_string(manifest.seriesCount) +
        " snapshot series=" + std::to_string(counts.series) + " manifest sets=" + std::to_string(manifest.setCount) +
        " snapshot sets=" + std::to_string(counts.sets) + " manifest cards=" + std::to_string(manifest.cardCount) +
        " snapshot cards=" + std::to_string(counts.cards));
    throw CatalogSyncError::countMismatch();
}

// The errors the seal's callers tell apart; any other reaches them as its message.
SharedFailure keptSealFailure(const std::exception_ptr& failure)
{
    return SharedFailure::keep<CatalogSyncError, CancellationError, SQLiteError, AppError>(failure);
}

// What a snapshot holds, as its manifest tells it.
void describeContents(CatalogManifest& manifest, SQLiteDatabase& database)
{
    const auto counts = CatalogStore(database).officialCatalogCounts();
    manifest.seriesCount = counts.series;
    manifest.setCount = counts.sets;
    manifest.cardCount = counts.cards;
    manifest.pricingRecordCount = CatalogSnapshotStore(database).priceSnapshotCount();
    manifest.schemaVersion = database.schemaVersion();
}

} // namespace

// The seal in flight, which later callers join.
struct CatalogSnapshotService::Sealing {
    // Must stay declared before result, whose initializer takes the future from it.
    std::promise<SharedOutcome<Snapshot>> promise;
    // A shared future, as any number of joined callers may read the one outcome.
    std::shared_future<SharedOutcome<Snapshot>> result = promise.get_future().share();
    // Cancelled by suppressAndDeleteSnapshot and tested by the seal at a few points between its
    // steps.
    CancellationToken cancellation;
};

CatalogSnapshotService::CatalogSnapshotService(TimerSource& timers, BackgroundRunner runInBackground)
    : m_timers(timers)
    , m_runInBackground(std::move(runInBackground))
{
}

CatalogSnapshotService::~CatalogSnapshotService()
{
    std::lock_guard lock(m_mutex);
    m_debounce.reset();
}

// The first caller does the work on its own thread; callers that arrive meanwhile block until it
// is done. A joined caller's own directory, source and onStage are not used: it gets what the
// first caller's arguments produced and no stage reports.
CatalogSnapshotService::Snapshot CatalogSnapshotService::prepareSnapshot(SQLiteDatabase& main,
                                                                         const fs::path& directory,
                                                                         const std::string& source,
                                                                         const StageCallback& onStage)
{
    std::shared_ptr<Sealing> sealing;
    {
        std::unique_lock lock(m_mutex);
        if (m_sealing) {
            auto joined = m_sealing->result;
            // The lock must go before the wait. The sealing thread needs m_mutex to finish, so
            // waiting with it held would block both threads for good; step takes it as well.
            lock.unlock();
            step("join");
            return joined.get().valueOrRaise();
        }
        sealing = std::make_shared<Sealing>();
        m_sealing = sealing;
    }
    try {
        auto snapshot = runPreparation(main, directory, source, onStage);
        // The outcome is set before m_sealing is cleared. A caller arriving between the two joins
        // a finished seal and gets its result at once.
        sealing->promise.set_value(snapshot);
        std::lock_guard lock(m_mutex);
        m_sealing.reset();
        return snapshot;
    } catch (...) {
        // The joined callers each throw a copy; this caller throws the error itself.
        const auto failure = keptSealFailure(std::current_exception());
        // The failure travels as a value inside the outcome, so joined callers wake up on this
        // path too instead of waiting forever.
        sealing->promise.set_value(failure);
        std::lock_guard lock(m_mutex);
        m_lastFailure = failure;
        m_readiness = CatalogSnapshotReadiness::failed;
        m_sealing.reset();
        throw;
    }
}

// Seals, then seals again for as long as changes to the catalog were noted meanwhile. It is called
// only from prepareSnapshot, which has set m_sealing, so the pointer can be used without a test.
CatalogSnapshotService::Snapshot CatalogSnapshotService::runPreparation(SQLiteDatabase& main, const fs::path& directory,
                                                                        const std::string& source,
                                                                        const StageCallback& onStage)
{
    while (true) {
        CancellationToken cancellation;
        {
            std::lock_guard lock(m_mutex);
            cancellation = m_sealing->cancellation;
        }
        auto snapshot = seal(main, directory, source, onStage, cancellation);
        {
            std::lock_guard lock(m_mutex);
            // scheduleBackgroundPrepare raises this flag. For example, a seal made at fingerprint
            // A finishes with the flag up: if the catalog is still at A the snapshot is returned,
            // if it is now at B the loop runs once more.
            if (!m_pendingRefresh) {
                return snapshot;
            }
            m_pendingRefresh = false;
        }
        // The catalog changed while the seal ran: seal again unless the change left its content as sealed.
        if (CatalogStore(main).catalogContentFingerprint() == snapshot.manifest.contentFingerprint) {
            return snapshot;
        }
    }
}

// Produces one snapshot, reused or new. An error while copying reaches the caller as it is; a
// std::exception from the later steps is logged, the building file is removed and
// snapshotPreparationFailed is thrown in its place.
CatalogSnapshotService::Snapshot CatalogSnapshotService::seal(SQLiteDatabase& main, const fs::path& directory,
                                                              const std::string& source, const StageCallback& onStage,
                                                              const CancellationToken& cancellation)
{
    const auto start = std::chrono::steady_clock::now();
    setReadiness(CatalogSnapshotReadiness::preparing);
    if (onStage) {
        onStage("preparing");
    }
    step("reconcile");
    // Reconciling can change the catalog itself, so it has to come before the fingerprint is
    // taken. Otherwise the fingerprint would describe content that the copy no longer has.
    const auto reconciled = CatalogStore(main).reconcileFragmentedSeries();
    // The search index and the evolution relationships are derived from the catalog, so they are
    // rebuilt only when reconciling changed something.
    if (reconciled.reassignedSets > 0 || reconciled.prunedSeries > 0) {
        CatalogStore(main).rebuildCardsSearchIndex();
        EvolutionStore(main).rebuildEvolutionRelationships();
    }
    const auto mainFingerprint = CatalogStore(main).catalogContentFingerprint();
    if (auto reused = reusableSnapshot(mainFingerprint, directory)) {
        setReadiness(CatalogSnapshotReadiness::ready);
        logSnapshot(reused->manifest, true, start);
        return *reused;
    }

    fs::create_directories(directory);
    const auto building = directory / CatalogFileNames::snapshotBuilding;
    const auto final = directory / CatalogFileNames::snapshot;
    // SQLite's VACUUM INTO refuses a target that already has content, and an interrupted seal may
    // have left one.
    removeSnapshotFileThrowing(building);
    step("copy");
    CatalogSnapshotStore(main).vacuumInto(building);

    CatalogManifest manifest;
    try {
        manifest = sealCopy(building, source, onStage, cancellation);
        install(building, final, directory);
        step("main-metadata");
        // The main database is marked only after the file is in place, so a failed seal does not
        // record a snapshot that was never installed.
        CatalogStore(main).applyCatalogSnapshotMetadata(manifest, false);
    } catch (const std::exception& error) {
        CatalogSyncLog::logger().error("[catalog.sync.snapshot] seal failed:", error);
        CatalogArtifactLifecycle::removeIfExists(building);
        throw CatalogSyncError::snapshotPreparationFailed();
    }

    std::lock_guard lock(m_mutex);
    // The token is tested as well as the flag. If sharing was switched off and on again during the
    // seal, m_installsSnapshots is true once more, but the cancelled token still shows that this
    // seal was given up.
    if (!m_installsSnapshots || cancellation.isCancelled()) {
        // Sharing went off after the file was moved into place.
        CatalogArtifactLifecycle::removeIfExists(final);
        throw CatalogSyncError::snapshotPreparationFailed();
    }
    // Fingerprint, snapshot and readiness change under one lock, so other threads never see a new
    // snapshot with an old state. suppressAndDeleteSnapshot takes the same lock and so comes
    // wholly before or wholly after this block.
    m_cachedFingerprint = manifest.contentFingerprint;
    m_cached = Snapshot{final, manifest};
    m_readiness = CatalogSnapshotReadiness::ready;
    m_lastFailure.reset();
    logSnapshot(manifest, false, start);
    return *m_cached;
}

// Returns a snapshot only if it matches the given fingerprint and its file is intact. An empty
// result is no error; it tells seal to make a new one.
std::optional<CatalogSnapshotService::Snapshot>
CatalogSnapshotService::reusableSnapshot(const std::string& mainFingerprint, const fs::path& directory)
{
    std::optional<Snapshot> cached;
    {
        std::lock_guard lock(m_mutex);
        if (m_cached && m_cachedFingerprint == mainFingerprint) {
            cached = m_cached;
        }
    }
    if (!cached) {
        // Nothing sealed in this run yet: the file an earlier run sealed serves while it still matches.
        cached = sealedByEarlierRun(directory / CatalogFileNames::snapshot, mainFingerprint);
        if (!cached) {
            return std::nullopt;
        }
        std::lock_guard lock(m_mutex);
        m_cachedFingerprint = cached->manifest.contentFingerprint;
        m_cached = cached;
        // Returned without the checks below, since sealedByEarlierRun has just read and hashed the
        // file.
        return cached;
    }
    std::error_code error;
    if (!fs::is_regular_file(cached->url, error)) {
        return std::nullopt;
    }
    // The file may have been changed or damaged since it was sealed, so its bytes are hashed again
    // on each reuse. This reads the whole file and is done without the lock.
    if (Checksum::sha256File(cached->url) != cached->manifest.checksum ||
        cached->manifest.contentFingerprint != mainFingerprint) {
        return std::nullopt;
    }
    return cached;
}

// Rebuilds a manifest from the file alone, as the cache in memory does not outlive the process. A
// missing, incomplete, outdated or unreadable file gives an empty result, so it costs a new seal
// and not a failure.
std::optional<CatalogSnapshotService::Snapshot>
CatalogSnapshotService::sealedByEarlierRun(const fs::path& final, const std::string& mainFingerprint) const
{
    std::error_code error;
    if (!fs::is_regular_file(final, error)) {
        return std::nullopt;
    }
    CatalogManifest manifest;
    try {
        SQLiteDatabase sealed(final);
        sealed.openReadOnly();
        SettingsStore metadata(sealed);
        const auto version = metadata.metadata("catalog_version");
        const auto createdAt = ISO8601::date(metadata.metadata("catalog_snapshot_created_at"));
        const auto source = metadata.metadata("catalog_source");
        // The fingerprint is computed from the rows as well as read from the metadata, and both
        // must match: the stored value alone would not reveal rows changed later. The integrity
        // check stands last in the condition, so a file that fails a cheaper test skips it.
        manifest.contentFingerprint = CatalogStore(sealed).catalogContentFingerprint();
        // Only a whole, sound file whose content is the catalog's as it stands now.
        if (!version || !createdAt || !source || metadata.metadata("catalog_content_fingerprint") != mainFingerprint ||
            manifest.contentFingerprint != mainFingerprint || sealed.integrityCheck() != "ok") {
            sealed.close();
            return std::nullopt;
        }
        manifest.catalogVersion = *version;
        manifest.createdAt = *createdAt;
        manifest.source = *source;
        describeContents(manifest, sealed);
        sealed.close();
        manifest.databaseSize = CatalogArtifactLifecycle::fileSize(final);
        manifest.checksum = Checksum::sha256File(final);
    } catch (const std::exception& error) {
        CatalogSyncLog::logger().notice("[catalog.sync.snapshot] earlier snapshot unreadable; sealing again: " +
                                        std::string(error.what()));
        return std::nullopt;
    }
    return Snapshot{final, manifest};
}

// Turns the raw copy into the finished file and returns its manifest. The order matters: contents
// are described after the strip, metadata is written before the last checkpoint, and size and
// checksum are taken once nothing writes to the file any more.
CatalogManifest CatalogSnapshotService::sealCopy(const fs::path& building, const std::string& source,
                                                 const StageCallback& onStage, const CancellationToken& cancellation)
{
    SQLiteDatabase copy(building);
    copy.open();
    try {
        // The strip's VACUUM builds a whole copy of the file in temporary storage: on disk, not in memory.
        copy.execute("PRAGMA temp_store = FILE;");
        // One pass over the copy needs no large cache; its VACUUM gives the temporary database the same size, and a
        // worker thread's heap keeps what a large cache once held.
        copy.execute("PRAGMA cache_size = -" + std::to_string(copyCacheKiB) + ";");
        if (onStage) {
            onStage("preparing-pricing");
        }
        step("strip");
        CatalogSnapshotStore(copy).stripPersonalTablesForCatalogSnapshot();
        cancellation.throwIfCancelled();
        CatalogManifest manifest;
        // Taken from the stripped copy and not from the main database, so the manifest describes
        // the rows the file really holds.
        manifest.contentFingerprint = CatalogStore(copy).catalogContentFingerprint();
        manifest.createdAt = std::chrono::system_clock::now();
        manifest.catalogVersion = CatalogVersion::make(manifest.createdAt);
        describeContents(manifest, copy);
        manifest.source = source;
        step("counts");
        requireMatchingCounts(manifest, CatalogStore(copy).officialCatalogCounts());
        // Size and checksum are still unset in the manifest at this point. They cannot be stored
        // in the file they describe, as writing them would change it.
        CatalogStore(copy).applyCatalogSnapshotMetadata(manifest, true);
        CatalogSnapshotStore(copy).checkpointFully();
        step("integrity");
        if (copy.integrityCheck() != "ok") {
            throw CatalogSyncError(CatalogSyncError::Kind::integrityCheckFailed);
        }
        // The checkpoint moves what is left in the write-ahead log into the main file. Only then
        // can the sidecars be deleted without losing data, leaving one file that is complete by
        // itself.
        CatalogSnapshotStore(copy).checkpointFully();
        copy.close();
        removeSnapshotSidecars(building);
        manifest.databaseSize = CatalogArtifactLifecycle::fileSize(building);
        manifest.checksum = Checksum::sha256File(building);
        // Tested again because hashing a large file takes time; a seal cancelled by now never
        // reaches install.
        cancellation.throwIfCancelled();
        return manifest;
    } catch (...) {
        // The copy is closed on failure too, so that seal can delete the building file.
        copy.close();
        throw;
    }
}

// Replaces the installed snapshot with the building file. The flag is read under the lock but the
// files are moved without it, which is why seal tests the flag again afterwards.
void CatalogSnapshotService::install(const fs::path& building, const fs::path& final, const fs::path& directory)
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_installsSnapshots) {
            throw CatalogSyncError::snapshotPreparationFailed();
        }
    }
    step("install");
    removeSnapshotFileThrowing(final);
    // A log left beside the old snapshot must go before the move: SQLite would look for it under
    // the same name and could take it for the new file's log.
    CatalogArtifactLifecycle::removeSidecars(final);
    moveFile(building, final);
    CatalogArtifactLifecycle::cleanupDesktopSnapshotDirectory(directory, final);
}

// Returns what the last seal or reuse left in memory. Unlike reusableSnapshot it does not look at
// the file.
std::optional<CatalogSnapshotService::Snapshot> CatalogSnapshotService::cachedSnapshot() const
{
    std::lock_guard lock(m_mutex);
    return m_cached;
}

// Assigning m_debounce replaces a timer that is still pending, so a burst of calls leads to one
// prepare, counted from the last call. main is captured by reference and must outlive both the
// timer and the background run.
void CatalogSnapshotService::scheduleBackgroundPrepare(SQLiteDatabase& main, const fs::path& directory,
                                                       std::function<void()> onReady)
{
    std::lock_guard lock(m_mutex);
    // Raised at once, not when the timer fires, so that a seal already running compares
    // fingerprints before it returns.
    m_pendingRefresh = true;
    m_debounce = m_timers.schedule(backgroundDelay, [this, &main, directory, onReady = std::move(onReady)] {
        m_runInBackground([this, &main, directory, onReady] { performScheduledPrepare(main, directory, onReady); });
    });
}

void CatalogSnapshotService::performScheduledPrepare(SQLiteDatabase& main, const fs::path& directory,
                                                     const std::function<void()>& onReady)
{
    {
        std::lock_guard lock(m_mutex);
        // Lowered before the prepare starts, so a change noted from here on raises it again and
        // runPreparation sees it.
        m_pendingRefresh = false;
    }
    try {
        // The exception stops in this function, as no caller waits for the background run. The
        // failure can be read through lastFailure and readiness, and onReady is not called.
        prepareSnapshot(main, directory, backgroundSource);
    } catch (...) {
        {
            std::lock_guard lock(m_mutex);
            m_lastFailure = keptSealFailure(std::current_exception());
            m_readiness = CatalogSnapshotReadiness::failed;
        }
        CatalogSyncLog::failure(CatalogSyncFailureCode::snapshotPreparationFailed, "snapshot", "desktop");
        return;
    }
    if (onReady) {
        onReady();
    }
}

// Switches sharing off: stops future and running seals and deletes the installed file. The state
// changes under one lock, before the file is touched, so a seal that finishes meanwhile finds the
// flag down and removes its own result.
void CatalogSnapshotService::suppressAndDeleteSnapshot(const fs::path& directory)
{
    bool sealing = false;
    {
        std::lock_guard lock(m_mutex);
        m_installsSnapshots = false;
        m_debounce.reset();
        m_pendingRefresh = false;
        if (m_sealing) {
            m_sealing->cancellation.cancel();
            sealing = true;
        }
        m_cachedFingerprint.reset();
        m_cached.reset();
        m_readiness = CatalogSnapshotReadiness::outOfDate;
    }
    CatalogArtifactLifecycle::removeIfExists(directory / CatalogFileNames::snapshot);
    // A running seal may still be writing the building file, so it is left to that seal, which
    // removes it when the cancellation stops it.
    if (!sealing) {
        CatalogArtifactLifecycle::removeIfExists(directory / CatalogFileNames::snapshotBuilding);
    }
    CatalogSyncLog::logger().notice("[catalog.sync.cleanup] catalog sharing disabled; snapshot removed");
}

// Only lifts the ban. A seal cancelled earlier stays cancelled, and nothing is prepared until the
// next request.
void CatalogSnapshotService::allowSnapshots()
{
    std::lock_guard lock(m_mutex);
    m_installsSnapshots = true;
}

CatalogSnapshotReadiness CatalogSnapshotService::readiness() const
{
    std::lock_guard lock(m_mutex);
    return m_readiness;
}

// Null when no failure is kept; a newly made snapshot clears it. The stored failure is copied out
// first, so the exception is built without the lock.
std::exception_ptr CatalogSnapshotService::lastFailure() const
{
    std::optional<SharedFailure> failure;
    {
        std::lock_guard lock(m_mutex);
        failure = m_lastFailure;
    }
    return failure ? failure->exception() : nullptr;
}

void CatalogSnapshotService::setStepProbe(std::function<void(std::string_view step)> probe)
{
    std::lock_guard lock(m_mutex);
    m_stepProbe = std::move(probe);
}

// The probe is copied and called without the lock, so it may call back into the service. For the
// same reason step must not be called with m_mutex held.
void CatalogSnapshotService::step(std::string_view name) const
{
    std::function<void(std::string_view)> probe;
    {
        std::lock_guard lock(m_mutex);
        probe = m_stepProbe;
    }
    if (probe) {
        probe(name);
    }
}

// Takes the lock itself; code that already holds it sets m_readiness directly.
void CatalogSnapshotService::setReadiness(CatalogSnapshotReadiness readiness)
{
    std::lock_guard lock(m_mutex);
    m_readiness = readiness;
}

} // namespace tessavane
