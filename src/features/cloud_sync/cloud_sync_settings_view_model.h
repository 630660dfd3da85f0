#pragma once

#include "data/stores/cloud_sync/cloud_sync_state_store.h"
#include "models/cloud_sync/cloud_sync_pass_report.h"
#include "models/cloud_sync/collection_cloud_sync_status.h"
#include "models/cloud_sync/collection_sync_screen_state.h"
#include "models/cloud_sync/sync_bookkeeping.h"
#include "models/settings/app_settings.h"

#include <QCoroTask>
#include <QObject>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

class CloudSyncScreenBackend;

// The one-line status of cloud sync for a status chip.
namespace CloudSyncStatusText {
std::string localized(const CollectionCloudSyncStatus& status);
}

// The state behind the cloud sync page: the last health snapshot of the engine, the settings, the open conflicts and
// the preview of what sync would send, with the page's derived state; and every action of the page, each reloading
// the state once it has run. It shows no banner: actions answer with a status or throw, and the page reports them.
// Loads may overlap (status notifications, window returns, actions): only the newest load's reads are kept. Main
// thread; the backend's blocking calls run on a worker.
class CloudSyncSettingsViewModel : public QObject {
    Q_OBJECT

public:
    explicit CloudSyncSettingsViewModel(std::shared_ptr<CloudSyncScreenBackend> backend, QObject* parent = nullptr);

    const std::optional<SyncDiagnostics>& diagnostics() const { return m_diagnostics; }
    const AppSettings& settings() const { return m_settings; }
    const std::vector<SyncConflictRecord>& conflicts() const { return m_conflicts; }
    const std::optional<SyncEnablementPreview>& preview() const { return m_preview; }
    const std::optional<std::string>& diagnosticsExport() const { return m_diagnosticsExport; }
    bool isWorking() const { return m_working; }
    bool isLoaded() const { return m_loaded; }
    bool syncRequested() const { return m_syncRequested; }
    CloudSyncScreenBackend& backend() const { return *m_backend; }

    // The last successful sync in the user's locale, or the never-updated text.
    std::string lastSyncText() const;
    CollectionSyncScreenState screenState() const;
    // The local items count as an extra figure: local data exists and nothing has synced yet.
    bool showsLocalItems() const;

    // The option switches change the settings in memory; persistSettings stores them.
    void setSyncPersonalImages(bool on);
    void setSyncOnCellular(bool on);

    // Never fails: each read that fails leaves its own field as the rules say.
    QCoro::Task<void> load();
    QCoro::Task<CollectionCloudSyncStatus> setCloudEnabled(bool enabled);
    // Throws the store's error; refuses to write before a load has read the stored record, so no default record
    // replaces the user's settings.
    QCoro::Task<void> persistSettings();
    QCoro::Task<CollectionCloudSyncStatus> syncNow();
    QCoro::Task<CollectionCloudSyncStatus> resumeAfterRestore();
    QCoro::Task<void> keepLocalOnly();
    // Both throw the engine's or the cloud's error without reloading.
    QCoro::Task<void> resetSyncState();
    QCoro::Task<void> deleteCloudData();
    // The export text, or none when the export fails.
    QCoro::Task<void> exportDiagnostics();

signals:
    void changed();

private:
    struct Snapshot;
    void apply(Snapshot snapshot);
    void setWorking(bool working);
    void setSyncRequested(bool requested);
    QCoro::Task<CollectionCloudSyncStatus> currentStatus();
    // Runs the backend's operation with the working flag, then reloads; a failure is thrown without a reload.
    QCoro::Task<void> runReloadingOrThrowing(void (CloudSyncScreenBackend::*operation)());

    std::shared_ptr<CloudSyncScreenBackend> m_backend;
    std::optional<SyncDiagnostics> m_diagnostics;
    AppSettings m_settings;
    // Whether m_settings came from the store at least once.
    bool m_settingsRead = false;
    std::vector<SyncConflictRecord> m_conflicts;
    std::optional<SyncEnablementPreview> m_preview;
    std::optional<std::string> m_diagnosticsExport;
    bool m_working = false;
    bool m_loaded = false;
    bool m_syncRequested = false;
    std::int64_t m_loadGeneration = 0;
};

} // namespace tessavane
