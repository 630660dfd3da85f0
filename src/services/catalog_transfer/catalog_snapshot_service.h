#pragma once

#include "foundation/concurrency/cancellation.h"
#include "foundation/concurrency/shared_failure.h"
#include "foundation/time/timer_source.h"
#include "models/catalog_transfer/catalog_manifest.h"
#include "models/catalog_transfer/catalog_sync_records.h"

#include <condition_variable>
#include <exception>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

class SQLiteDatabase;

// Seals the desktop's catalog for the phone: a compacted copy of the database with every personal, device-job and
// competitive-cache table emptied, described by its manifest. One seal at a time, which later callers join; the
// sealed file is handed out again while the catalog's fingerprint is unchanged and the file intact, also the one an
// earlier run sealed; catalog changes
// are folded into one background seal two seconds after the last; switching sharing off deletes everything.
// Thread-safe: seals run on the caller's thread (a worker, never the link's executor), everything else returns at
// once. Jobs handed to the background runner must end before the service goes.
class CatalogSnapshotService {
public:
    struct Snapshot {
        std::filesystem::path url;
        CatalogManifest manifest;
    };
    using StageCallback = std::function<void(std::string_view stage)>;
    // Runs a job off the caller's thread: where background seals run.
    using BackgroundRunner = std::function<void(std::function<void()> job)>;

    static constexpr std::chrono::milliseconds backgroundDelay{2000};

    CatalogSnapshotService(TimerSource& timers, BackgroundRunner runInBackground);
    ~CatalogSnapshotService();
    CatalogSnapshotService(const CatalogSnapshotService&) = delete;
    CatalogSnapshotService& operator=(const CatalogSnapshotService&) = delete;

    // Seals (or reuses) the snapshot of `main` in `directory`; a call while a seal runs waits for it and shares its
    // result. Throws the seal's error (CatalogSyncError::snapshotPreparationFailed from the copy's steps on).
    Snapshot prepareSnapshot(SQLiteDatabase& main, const std::filesystem::path& directory, const std::string& source,
                             const StageCallback& onStage = {});
    std::optional<Snapshot> cachedSnapshot() const;
    // A seal two seconds after the last such call, on the background runner; `onReady` follows a seal that
    // succeeded, on that runner. Call on the timers' thread.
    void scheduleBackgroundPrepare(SQLiteDatabase& main, const std::filesystem::path& directory,
                                   std::function<void()> onReady = {});
    // Sharing switched off: no seal installs a file any more, the cache and the files go.
    void suppressAndDeleteSnapshot(const std::filesystem::path& directory);
    // Sharing switched on again.
    void allowSnapshots();

    CatalogSnapshotReadiness readiness() const;
    // A copy of the last seal's error of the caller's own; none after a seal that succeeded.
    std::exception_ptr lastFailure() const;
    // Test seam: called with each step's name as a seal reaches it, and with "join" as a call joins the seal in
    // flight; a throw fails the seal (or the joining call) there.
    void setStepProbe(std::function<void(std::string_view step)> probe);

private:
    struct Sealing;

    Snapshot runPreparation(SQLiteDatabase& main, const std::filesystem::path& directory, const std::string& source,
                            const StageCallback& onStage);
    Snapshot seal(SQLiteDatabase& main, const std::filesystem::path& directory, const std::string& source,
                  const StageCallback& onStage, const CancellationToken& cancellation);
    std::optional<Snapshot> reusableSnapshot(const std::string& mainFingerprint,
                                             const std::filesystem::path& directory);
    // The sealed file an earlier run left, described again, when it is intact and holds the catalog as it is now.
    std::optional<Snapshot> sealedByEarlierRun(const std::filesystem::path& final,
                                               const std::string& mainFingerprint) const;
    CatalogManifest sealCopy(const std::filesystem::path& building, const std::string& source,
                             const StageCallback& onStage, const CancellationToken& cancellation);
    void install(const std::filesystem::path& building, const std::filesystem::path& final,
                 const std::filesystem::path& directory);
    void performScheduledPrepare(SQLiteDatabase& main, const std::filesystem::path& directory,
                                 const std::function<void()>& onReady);
    void step(std::string_view name) const;
    void setReadiness(CatalogSnapshotReadiness readiness);

    TimerSource& m_timers;
    BackgroundRunner m_runInBackground;

    mutable std::mutex m_mutex;
    std::optional<std::string> m_cachedFingerprint;
    std::optional<Snapshot> m_cached;
    CatalogSnapshotReadiness m_readiness = CatalogSnapshotReadiness::outOfDate;
    std::shared_ptr<Sealing> m_sealing;
    bool m_pendingRefresh = false;
    std::unique_ptr<TimerSource::Timer> m_debounce;
    std::optional<SharedFailure> m_lastFailure;
    bool m_installsSnapshots = true;
    std::function<void(std::string_view)> m_stepProbe;
};

} // namespace tessavane
