/*
 * Keeps the state the cloud sync page draws from and moves each backend call to a worker, resuming
 * with its outcome once it is done. A load gathers its reads into one Snapshot there, and apply()
 * merges that into the members and emits changed() only if something differs. The sync actions
 * raise the working flag, run their call, reload through load() and lower the flag again; saving
 * and exporting do without both. Failures come back as an error status, as a thrown error or as an
 * empty value, depending on the action.
 */
#include "features/cloud_sync/cloud_sync_settings_view_model.h"

#include "features/cloud_sync/cloud_sync_screen_backend.h"
#include "foundation/errors/app_error.h"
#include "foundation/localization/l10n.h"
#include "foundation/time/date_display_format.h"
#include "ui/concurrency/worker_call.h"

#include <QPointer>

namespace tessavane {

namespace CloudSyncStatusText {

std::string localized(const CollectionCloudSyncStatus& status)
{
    using Kind = CollectionCloudSyncStatus::Kind;
    switch (status.kind) {
    case Kind::conflict:
        // The only kind whose text carries a figure: a count of 3 gives "3 " and then the
        // cloud.issues text, and a count of 1 uses the same key.
        return std::to_string(status.conflictCount) + " " + L10n::text("cloud.issues");
    case Kind::disabled:
        return L10n::text("cloud.disabled");
    case Kind::idle:
        return L10n::text("cloud.synced");
    case Kind::waiting:
        return L10n::text("cloud.status_waiting");
    case Kind::schemaBlocked:
        return L10n::text("cloud.schema_blocked");
    case Kind::syncing:
        return L10n::text("cloud.syncing");
    case Kind::restoring:
        return L10n::text("cloud.restore_from_icloud");
    case Kind::restoreWaiting:
        return L10n::text("cloud.restore_waiting");
    case Kind::offline:
        return L10n::text("cloud.offline");
    case Kind::needsAccount:
        return L10n::text("cloud.needs_account");
    case Kind::pausedRestore:
        return L10n::text("cloud.restored_title");
    case Kind::pausedAccountChange:
        return L10n::text("cloud.account_changed");
    case Kind::error:
        return L10n::text("cloud.status_error");
    }
    // Reached only if kind holds a value outside the cases above, which then reads as an error.
    return L10n::text("cloud.status_error");
}

} // namespace CloudSyncStatusText

// What one load read; a field left empty failed.
struct CloudSyncSettingsViewModel::Snapshot {
    // Empty keeps the settings already held, while the other fields replace theirs even when
    // empty.
    std::optional<AppSettings> settings;
    std::optional<SyncDiagnostics> diagnostics;
    // Not an optional, so an empty list stands both for no open conflicts and for a failed read.
    std::vector<SyncConflictRecord> conflicts;
    std::optional<SyncEnablementPreview> preview;
};

namespace {

// Turns anything read throws into an empty optional, so one failed read does not stop those after
// it. The read must return a value, as there is no optional of void.
template <typename Read> auto cloudSyncReadOrNone(Read read) -> std::optional<std::invoke_result_t<Read&>>
{
    try {
        return read();
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

CloudSyncSettingsViewModel::CloudSyncSettingsViewModel(std::shared_ptr<CloudSyncScreenBackend> backend, QObject* parent)
    : QObject(parent)
    , m_backend(std::move(backend))
{
}

std::string CloudSyncSettingsViewModel::lastSyncText() const
{
    // Diagnostics that could not be read and diagnostics without a successful sync give the same
    // text.
    if (m_diagnostics && m_diagnostics->lastSuccessfulSync) {
        return DateDisplayFormat::abbreviatedDateShortTime(*m_diagnostics->lastSuccessfulSync);
    }
    return L10n::text("dashboard.never_updated");
}

CollectionSyncScreenState CloudSyncSettingsViewModel::screenState() const
{
    // Until the first load is applied m_settings holds only defaults, so no state is derived from
    // them.
    if (!m_loaded) {
        return {};
    }
    return CollectionSyncScreenState::make(m_settings.cloudSyncEnabled, m_diagnostics, m_syncRequested);
}

bool CloudSyncSettingsViewModel::showsLocalItems() const
{
    // Missing diagnostics count as not synced: 12 local items are shown after a failed diagnostics
    // read, and no longer once a sync time is known.
    const bool synced = m_diagnostics && m_diagnostics->lastSuccessfulSync;
    return m_preview && m_preview->localItems >= 1 && !synced;
}

void CloudSyncSettingsViewModel::setSyncPersonalImages(bool on)
{
    // Silent when the value is already held, so a control set from changed() that reports back
    // starts no second round.
    if (m_settings.syncPersonalImages != on) {
        m_settings.syncPersonalImages = on;
        emit changed();
    }
}

void CloudSyncSettingsViewModel::setSyncOnCellular(bool on)
{
    if (m_settings.syncOnCellular != on) {
        m_settings.syncOnCellular = on;
        emit changed();
    }
}

void CloudSyncSettingsViewModel::setWorking(bool working)
{
    if (m_working != working) {
        m_working = working;
        emit changed();
    }
}

void CloudSyncSettingsViewModel::setSyncRequested(bool requested)
{
    if (m_syncRequested != requested) {
        m_syncRequested = requested;
        emit changed();
    }
}

void CloudSyncSettingsViewModel::apply(Snapshot snapshot)
{
    // The first load announces itself even if all it read equals the defaults, since isLoaded()
    // changes with it.
    bool different = !m_loaded;
    if (snapshot.settings) {
        m_settingsRead = true;
        different = different || !(*snapshot.settings == m_settings);
        m_settings = std::move(*snapshot.settings);
    }
    // All comparisons come before the moves below; afterwards the snapshot has nothing left to
    // compare.
    different = different || snapshot.diagnostics != m_diagnostics || snapshot.conflicts != m_conflicts ||
                snapshot.preview != m_preview;
    m_diagnostics = std::move(snapshot.diagnostics);
    m_conflicts = std::move(snapshot.conflicts);
    m_preview = std::move(snapshot.preview);
    m_loaded = true;
    if (different) {
        emit changed();
    }
}

QCoro::Task<void> CloudSyncSettingsViewModel::load()
{
    // Overlapping loads are told apart by number: if one takes 4 and the next takes 5 before it
    // resumes, the first finds 5 in the member and drops its reads, whichever worker finished
    // first.
    const std::int64_t generation = ++m_loadGeneration;
    const QPointer<CloudSyncSettingsViewModel> self(this);
    // The worker holds its own share of the backend and never touches the model, which may be
    // destroyed while it runs.
    auto read = runOnWorker([backend = m_backend] {
        Snapshot snapshot;
        snapshot.settings = cloudSyncReadOrNone([&] { return backend->loadSettings(); });
        snapshot.diagnostics = cloudSyncReadOrNone([&] { return backend->diagnostics(); });
        snapshot.conflicts =
            cloudSyncReadOrNone([&] { return backend->openConflicts(); }).value_or(std::vector<SyncConflictRecord>{});
        snapshot.preview = cloudSyncReadOrNone([&] { return backend->enablementPreview(); });
        return snapshot;
    });
    auto outcome = co_await read;
    // A newer load started meanwhile: its reads are the ones to keep.
    if (!self || generation != m_loadGeneration || !outcome.value) {
        // The awaiting caller resumes all the same, so after an overtaken load the members may
        // still hold the earlier state until the newer one lands.
        co_return;
    }
    apply(std::move(*outcome.value));
}

// Answers the error kind when the read fails, and uses no member after the wait.
QCoro::Task<CollectionCloudSyncStatus> CloudSyncSettingsViewModel::currentStatus()
{
    auto read = runOnWorker([backend = m_backend] { return backend->currentStatus(); });
    auto outcome = co_await read;
    co_return outcome.value.value_or(CollectionCloudSyncStatus::of(CollectionCloudSyncStatus::Kind::error));
}

QCoro::Task<CollectionCloudSyncStatus> CloudSyncSettingsViewModel::setCloudEnabled(bool enabled)
{
    const QPointer<CloudSyncSettingsViewModel> self(this);
    // Set ahead of the backend call so the page follows the switch at once; the reload below then
    // brings in the stored value.
    if (m_settings.cloudSyncEnabled != enabled) {
        m_settings.cloudSyncEnabled = enabled;
        emit changed();
    }
    setSyncRequested(enabled);
    setWorking(true);
    auto run = runOnWorker([backend = m_backend, enabled] {
        if (enabled) {
            backend->enableAndSync();
        } else {
            backend->disable();
        }
    });
    // A failure is not rethrown: the answer comes from the status read after the reload.
    co_await run;
    if (!self) {
        // currentStatus() needs the model's backend, so a fixed status is answered once the model
        // is gone.
        co_return CollectionCloudSyncStatus::of(CollectionCloudSyncStatus::Kind::disabled);
    }
    co_await load();
    if (!self) {
        co_return CollectionCloudSyncStatus::of(CollectionCloudSyncStatus::Kind::disabled);
    }
    const CollectionCloudSyncStatus status = co_await currentStatus();
    if (self) {
        setWorking(false);
        setSyncRequested(false);
    }
    co_return status;
}

QCoro::Task<void> CloudSyncSettingsViewModel::persistSettings()
{
    if (!m_settingsRead) {
        throw AppError::database("The settings were not read, so they are not saved over");
    }
    // The worker gets a copy of the settings, so switches flipped during the save neither race
    // with it nor end up in it.
    auto save = runOnWorker([backend = m_backend, settings = m_settings] { backend->saveSettings(settings); });
    auto outcome = co_await save;
    if (outcome.error) {
        std::rethrow_exception(outcome.error);
    }
}

QCoro::Task<CollectionCloudSyncStatus> CloudSyncSettingsViewModel::syncNow()
{
    using Kind = CollectionCloudSyncStatus::Kind;
    if (!m_settings.cloudSyncEnabled) {
        co_return CollectionCloudSyncStatus::of(Kind::disabled);
    }
    const QPointer<CloudSyncSettingsViewModel> self(this);
    setSyncRequested(true);
    setWorking(true);
    auto run = runOnWorker([backend = m_backend] { return backend->syncNow(); });
    auto outcome = co_await run;
    // The status is that of the sync call itself, not a later read; a call that threw counts as an
    // error.
    const CollectionCloudSyncStatus status = outcome.value.value_or(CollectionCloudSyncStatus::of(Kind::error));
    if (!self) {
        co_return status;
    }
    co_await load();
    if (self) {
        setWorking(false);
        setSyncRequested(false);
    }
    co_return status;
}

QCoro::Task<CollectionCloudSyncStatus> CloudSyncSettingsViewModel::resumeAfterRestore()
{
    const QPointer<CloudSyncSettingsViewModel> self(this);
    setWorking(true);
    auto run = runOnWorker([backend = m_backend] { backend->resumeAfterRestore(); });
    co_await run;
    const CollectionCloudSyncStatus status = co_await currentStatus();
    if (!self) {
        co_return status;
    }
    co_await load();
    if (self) {
        setWorking(false);
    }
    co_return status;
}

QCoro::Task<void> CloudSyncSettingsViewModel::keepLocalOnly()
{
    const QPointer<CloudSyncSettingsViewModel> self(this);
    setWorking(true);
    auto run = runOnWorker([backend = m_backend] { backend->keepLocalCollectionOnly(); });
    // A failed call is neither thrown nor reported here; the reload shows the state it left.
    co_await run;
    if (!self) {
        co_return;
    }
    co_await load();
    if (self) {
        setWorking(false);
    }
}

QCoro::Task<void> CloudSyncSettingsViewModel::resetSyncState()
{
    co_await runReloadingOrThrowing(&CloudSyncScreenBackend::resetSyncState);
}

QCoro::Task<void> CloudSyncSettingsViewModel::deleteCloudData()
{
    co_await runReloadingOrThrowing(&CloudSyncScreenBackend::deleteCloudData);
}

QCoro::Task<void> CloudSyncSettingsViewModel::runReloadingOrThrowing(void (CloudSyncScreenBackend::*operation)())
{
    const QPointer<CloudSyncSettingsViewModel> self(this);
    setWorking(true);
    auto run = runOnWorker([backend = m_backend, operation] { ((*backend).*operation)(); });
    auto outcome = co_await run;
    // Tested before the error, so nothing is thrown once the model is gone.
    if (!self) {
        co_return;
    }
    if (outcome.error) {
        // Lowered before the throw, which skips the rest; otherwise the page would stay busy after
        // a failure.
        setWorking(false);
        std::rethrow_exception(outcome.error);
    }
    co_await load();
    if (self) {
        setWorking(false);
    }
}

QCoro::Task<void> CloudSyncSettingsViewModel::exportDiagnostics()
{
    const QPointer<CloudSyncSettingsViewModel> self(this);
    auto run = runOnWorker([backend = m_backend] { return backend->exportDiagnostics(); });
    auto outcome = co_await run;
    if (!self) {
        co_return;
    }
    // A failed export has no value and so removes an earlier text; an identical text emits
    // nothing.
    if (m_diagnosticsExport != outcome.value) {
        m_diagnosticsExport = std::move(outcome.value);
        emit changed();
    }
}

} // namespace tessavane
