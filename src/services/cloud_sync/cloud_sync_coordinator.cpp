/*
 * Starts cloud sync passes one at a time and works out the status shown for them. syncNow is the
 * gate: it checks the switch and any stored pause, claims the running flag in m_live, lets m_pass
 * do the work and then releases the flag; enabling, resuming and syncing on demand all go through
 * it. diagnostics joins the live status with facts read from the stores, first by lifecycle and
 * then by pause and account. Choices on conflicts are written through the applier and the outbox,
 * so a kept local copy is queued for upload.
 */
#include "services/cloud_sync/cloud_sync_coordinator.h"

#include "data/database/sqlite_database.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/settings/settings_store.h"
#include "foundation/concurrency/background_job_thread.h"
#include "foundation/concurrency/cancellation.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/notifications/notification_names.h"
#include "models/cloud_sync/sync_json.h"

#include <algorithm>

namespace tessavane {
namespace {

using Kind = CollectionCloudSyncStatus::Kind;

CollectionCloudSyncStatus of(Kind kind)
{
    return CollectionCloudSyncStatus::of(kind);
}

bool isOneOf(const CollectionCloudSyncStatus& status, std::initializer_list<Kind> kinds)
{
    return std::find(kinds.begin(), kinds.end(), status.kind) != kinds.end();
}

// Errors of these two classes are shown as a need for an account and not as a general error.
bool isAccountOrPermission(const std::optional<std::string>& errorClass)
{
    return errorClass == "notAuthenticated" || errorClass == "permissionFailure";
}

// A payload that cannot be read becomes an empty result, so the other side of a conflict can still
// be used.
std::optional<PersonalSyncRecord> decodedPayload(const std::string& json)
{
    try {
        return SyncJSON::decode(json);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Filled once by diagnostics, so that the functions below judge one set of values without reading
// the stores themselves.
struct StoredFacts {
    // Includes the blocked uploads, so `pending == blocked` means that nothing else is waiting.
    std::int64_t pending = 0;
    std::int64_t blocked = 0;
    std::int64_t conflicts = 0;
    std::optional<std::string> lastError;
    std::optional<std::string> lastErrorClass;
    CloudAccountState account = CloudAccountState::noAccount;
    SyncPauseReason pause = SyncPauseReason::none;
    CollectionSyncLifecycle lifecycle = CollectionSyncLifecycle::uninitialized;
    bool emptyCollection = false;
};

bool hasText(const std::optional<std::string>& text)
{
    return text && !text->empty();
}

// The status shown for facts read while nothing live says otherwise.
CollectionCloudSyncStatus derivedFromStoredFacts(const StoredFacts& facts)
{
    // The order sets which cause is shown when several apply: a pause, then the account, open
    // conflicts, blocked uploads, the last error, and last of all plain waiting.
    if (facts.pause == SyncPauseReason::restored) {
        return of(Kind::pausedRestore);
    }
    if (facts.pause == SyncPauseReason::accountChanged) {
        return of(Kind::pausedAccountChange);
    }
    switch (facts.account) {
    case CloudAccountState::restricted:
    case CloudAccountState::temporarilyUnavailable:
        return of(Kind::error);
    case CloudAccountState::accountChanged:
        return of(Kind::pausedAccountChange);
    case CloudAccountState::noAccount:
        return of(Kind::needsAccount);
    case CloudAccountState::available:
        break;
    }
    if (facts.conflicts > 0) {
        return CollectionCloudSyncStatus::conflict(facts.conflicts);
    }
    // Three pending with three blocked shows as blocked. Five pending with three blocked goes on,
    // since two uploads can still move.
    if (facts.blocked > 0 && facts.pending == facts.blocked) {
        return of(Kind::schemaBlocked);
    }
    if (!hasText(facts.lastError)) {
        return of(facts.pending >= 1 ? Kind::waiting : Kind::idle);
    }
    if (facts.lastErrorClass == "network") {
        return of(Kind::offline);
    }
    return of(isAccountOrPermission(facts.lastErrorClass) ? Kind::needsAccount : Kind::error);
}

// Corrects a status where the stored pause or account says more than it does. Only the statuses
// listed give way, so a conflict or a running sync is not hidden.
CollectionCloudSyncStatus overridden(CollectionCloudSyncStatus status, const StoredFacts& facts)
{
    if (facts.pause == SyncPauseReason::restored && isOneOf(status, {Kind::disabled, Kind::idle, Kind::waiting})) {
        return of(Kind::pausedRestore);
    }
    // Reaches further than a restore pause: offline and needsAccount give way too, since the
    // changed account is the cause to act on.
    if (facts.pause == SyncPauseReason::accountChanged &&
        isOneOf(status, {Kind::disabled, Kind::idle, Kind::waiting, Kind::offline, Kind::needsAccount})) {
        return of(Kind::pausedAccountChange);
    }
    const bool quiet = isOneOf(status, {Kind::disabled, Kind::idle, Kind::waiting});
    switch (facts.account) {
    case CloudAccountState::available:
        // needsAccount is out of date once the account is available and the last error was not
        // about it. Two pending uploads then show as waiting, none without an error as idle, and
        // none after a network error as offline.
        if (status.kind == Kind::needsAccount && !isAccountOrPermission(facts.lastErrorClass)) {
            if (facts.pending >= 1) {
                return of(Kind::waiting);
            }
            if (!hasText(facts.lastError)) {
                return of(Kind::idle);
            }
            return of(facts.lastErrorClass == "network" ? Kind::offline : Kind::error);
        }
        return status;
    case CloudAccountState::noAccount:
        return quiet ? of(Kind::needsAccount) : status;
    case CloudAccountState::restricted:
    case CloudAccountState::temporarilyUnavailable:
        return quiet ? of(Kind::error) : status;
    case CloudAccountState::accountChanged:
        return quiet ? of(Kind::pausedAccountChange) : status;
    }
    return status;
}

} // namespace

// The wait must be filled in before construction goes on, because m_pass is built from
// `*m_options.wait`.
CloudSyncCoordinator::Options CloudSyncCoordinator::withDefaults(Options options)
{
    if (!options.wait) {
        options.wait = CancellableWait::system();
    }
    return options;
}

// A worker thread is created only when no pool is given, and the upload takes its runner from
// whichever exists. Members are initialised in the order the class declares them, so m_options and
// m_ownWorker have to be declared before m_upload and m_pass.
CloudSyncCoordinator::CloudSyncCoordinator(Options options, NotificationCenter& notifications)
    : m_options(withDefaults(std::move(options)))
    , m_ownWorker(m_options.pool ? nullptr : std::make_unique<BackgroundJobThread>())
    , m_notifications(notifications)
    , m_store(*m_options.database)
    , m_outbox(*m_options.database)
    , m_cloudState(*m_options.database)
    , m_applier(*m_options.database, m_live, m_options.imageRoot)
    , m_agreement(*m_options.database)
    , m_upload(exchangeParts(), m_options.pool ? m_options.pool : m_ownWorker->runner())
    , m_download(exchangeParts())
    , m_pass({*m_options.database, *m_options.provider, m_live, m_applier, m_upload, m_download, *m_options.wait,
              m_options.pathMonitors})
{
}

CloudSyncCoordinator::~CloudSyncCoordinator() = default;

// Upload and download are built from the same parts, among them one m_live and one m_applier, so
// both report into the same live state.
CloudSyncExchangeParts CloudSyncCoordinator::exchangeParts()
{
    return {*m_options.database, *m_options.provider, m_options.resolver, m_live, m_applier, m_agreement};
}

CollectionCloudSyncStatus CloudSyncCoordinator::currentStatus() const
{
    return m_live.status();
}

CloudSyncProgress CloudSyncCoordinator::currentProgress() const
{
    return m_live.progress();
}

CloudSyncPassReport CloudSyncCoordinator::currentReport() const
{
    return m_live.report();
}

std::optional<std::string> CloudSyncCoordinator::lastError() const
{
    return m_live.lastError();
}

bool CloudSyncCoordinator::isRunning() const
{
    return m_live.isRunning();
}

void CloudSyncCoordinator::setStatus(CollectionCloudSyncStatus status)
{
    m_live.setStatus(status);
}

void CloudSyncCoordinator::publishStatus()
{
    m_notifications.post(NotificationName::collectionSyncStatusDidChange);
}

// Unreadable settings come back as an empty result and each caller decides: syncNow uses default
// settings, syncIfNeeded treats sync as off, and storeCloudSwitch writes the switch alone.
std::optional<AppSettings> CloudSyncCoordinator::readSettings()
{
    try {
        return SettingsStore(*m_options.database).loadSettings();
    } catch (const std::exception& error) {
        m_log.error("settings_unreadable", error);
        return std::nullopt;
    }
}

void CloudSyncCoordinator::storeCloudSwitch(bool enabled)
{
    try {
        SettingsStore settings(*m_options.database);
        if (auto current = readSettings()) {
            current->cloudSyncEnabled = enabled;
            settings.saveSettings(*current);
        } else {
            // With the settings unreadable, only this one key is written. Saving a whole set here
            // would put defaults over the user's other settings.
            settings.setSetting("cloud_sync_enabled", enabled ? "1" : "0");
        }
    } catch (const std::exception& error) {
        m_log.error("cloud_sync_switch_not_saved", error);
    }
}

// Settings are loaded without the guard of readSettings, so a failed read reaches the caller as an
// exception.
SyncDiagnostics CloudSyncCoordinator::diagnostics()
{
    const auto settings = SettingsStore(*m_options.database).loadSettings();
    const auto census = m_outbox.syncOutboxCensus();
    const auto conflicts = m_cloudState.openConflicts();
    const auto state = m_cloudState.syncState("collection");
    StoredFacts facts;
    // The provider is not asked about the account while sync is switched off.
    facts.account = settings.cloudSyncEnabled ? accountForDiagnostics() : CloudAccountState::noAccount;
    facts.lifecycle = m_cloudState.collectionSyncLifecycle();
    facts.pause = m_cloudState.syncPauseReason();
    if (settings.cloudSyncEnabled) {
        facts.emptyCollection = CollectionStore(*m_options.database).collectionItemCount() == 0;
    }
    // With 2 actionable and 3 blocked uploads, pending is 5 and blocked is 3, so work remains;
    // with 0 and 3 the two are equal and the queue counts as blocked.
    facts.pending = census.actionablePending + census.schemaBlocked;
    facts.blocked = census.schemaBlocked;
    facts.conflicts = static_cast<std::int64_t>(conflicts.size());
    facts.lastError = state.lastError;
    facts.lastErrorClass = state.lastErrorClass;

    SyncDiagnostics diagnostics;
    diagnostics.account = facts.account;
    diagnostics.pendingUploads = facts.pending;
    diagnostics.pendingConflicts = facts.conflicts;
    diagnostics.lastSuccessfulSync = state.lastSuccessfulSync;
    diagnostics.lastError = state.lastError;
    diagnostics.lastErrorClass = state.lastErrorClass;
    diagnostics.zoneState = state.zoneState;
    diagnostics.cloudSchemaVersion = state.cloudSchemaVersion;
    diagnostics.changeTokenPresent = state.serverChangeToken.has_value();
    const auto server = m_options.provider->server();
    diagnostics.serverAddress = server.address;
    diagnostics.database = server.database;
    diagnostics.lifecycle = facts.lifecycle;
    diagnostics.schemaBlockedUploads = census.schemaBlocked;
    diagnostics.setAsideRecords = m_cloudState.setAsideRecordCount();
    diagnostics.waitingForCatalog = m_cloudState.pendingCatalogLinkCount();
    // When uploads are blocked but the census names no reason, the last sync error stands in for
    // it.
    diagnostics.schemaBlockReason = census.schemaBlockReason
                                        ? census.schemaBlockReason
                                        : (census.schemaBlocked >= 1 ? state.lastError : std::optional<std::string>());

    // Both values are taken in one read, so the status and the running flag belong to the same
    // moment.
    auto [status, running] =
        m_live.read([](const CloudSyncLiveState::Values& values) { return std::pair(values.status, values.running); });
    diagnostics.syncInProgress = running;
    // The switch outranks everything below; the counts and stored details filled in above are
    // still returned.
    if (!settings.cloudSyncEnabled) {
        diagnostics.status = of(Kind::disabled);
        return diagnostics;
    }
    // The live status can lag behind the queue: idle with one upload pending becomes waiting, or
    // schemaBlocked if that upload is blocked.
    if (facts.blocked > 0 && facts.pending == facts.blocked && isOneOf(status, {Kind::idle, Kind::waiting})) {
        status = of(Kind::schemaBlocked);
    } else if (facts.pending >= 1 && status.kind == Kind::idle) {
        status = of(Kind::waiting);
    }
    bool fromStoredFacts = false;
    switch (facts.lifecycle) {
    case CollectionSyncLifecycle::bootstrapping:
        // Offline, a missing account or an error explains why a first restore is not moving, so
        // these stay visible and are not covered by `restoring`.
        if (!isOneOf(status, {Kind::offline, Kind::needsAccount, Kind::error})) {
            status = of(Kind::restoring);
        }
        break;
    case CollectionSyncLifecycle::failed:
        // A failed restore is shown as waiting to go on, unless the account is what the user must
        // see to first.
        if (status.kind != Kind::needsAccount) {
            status = of(Kind::restoreWaiting);
        }
        break;
    default:
        // An empty collection that has never been synced is taken as one still to be filled from
        // the cloud, so quiet statuses show as restoring.
        if (facts.lifecycle == CollectionSyncLifecycle::uninitialized && facts.emptyCollection) {
            if (isOneOf(status, {Kind::disabled, Kind::idle, Kind::waiting, Kind::schemaBlocked, Kind::syncing,
                                 Kind::restoring})) {
                status = of(Kind::restoring);
            }
        } else {
            // The switch is known to be on here, so a live status of disabled is out of date and
            // the stored facts have to supply one.
            fromStoredFacts = status.kind == Kind::disabled;
        }
    }
    // A running pass is shown as syncing in this case; otherwise the status is built from the
    // stored facts and still goes through `overridden` below.
    if (fromStoredFacts) {
        if (running) {
            diagnostics.status = of(Kind::syncing);
            return diagnostics;
        }
        status = derivedFromStoredFacts(facts);
    } else if (running) {
        diagnostics.status = status;
        return diagnostics;
    }
    diagnostics.status = overridden(status, facts);
    return diagnostics;
}

// Waits no longer than diagnosticsAccountWait. Both handlers fall back on the account state
// remembered in m_live, or on `available` when none has been seen; other exceptions go on to the
// caller.
CloudAccountState CloudSyncCoordinator::accountForDiagnostics()
{
    try {
        // Quitting ends the check too: a screen reading the status never holds the quit.
        return m_options.provider->accountStateWithin(diagnosticsAccountWait, m_options.quit);
    } catch (const CancellationError&) {
        return m_live.read([](const CloudSyncLiveState::Values& values) {
            return values.lastAccountState.value_or(CloudAccountState::available);
        });
    } catch (const PersonalSyncError&) {
        // No answer about the account is none against it: the last pass's answer holds, and the stored failure
        // tells what went wrong.
        return m_live.read([](const CloudSyncLiveState::Values& values) {
            return values.lastAccountState.value_or(CloudAccountState::available);
        });
    }
}

SyncEnablementPreview CloudSyncCoordinator::enablementPreview()
{
    return m_cloudState.syncEnablementPreview();
}

std::string CloudSyncCoordinator::exportDiagnostics()
{
    const auto server = m_options.provider->server();
    auto report = m_cloudState.exportSyncDiagnostics(server.address, server.database);
    // Whether a pass is running is known only to the live state, so it is added to the stores'
    // report here.
    return report + "\nsyncInProgress=" + (isRunning() ? "1" : "0");
}

// Unlike disable, this leaves a pass already running uncancelled. The switch is stored before the
// pause is cleared, so a sync asked for in between finds sync off, not merely unpaused.
void CloudSyncCoordinator::keepLocalCollectionOnly()
{
    storeCloudSwitch(false);
    try {
        m_cloudState.setSyncPauseReason(SyncPauseReason::none);
    } catch (const std::exception& error) {
        m_log.error("sync_pause_not_cleared", error);
    }
    setStatus(of(Kind::disabled));
}

void CloudSyncCoordinator::cancel()
{
    m_live.cancel();
}

void CloudSyncCoordinator::disable()
{
    storeCloudSwitch(false);
    // The status, the flag and the token are set in one change, so the disabled status and the
    // cancellation take effect together.
    m_live.change([](CloudSyncLiveState::Values& values) {
        values.status = of(Kind::disabled);
        values.cancelled = true;
        values.passCancellation.cancel();
    });
    publishStatus();
}

// Queueing comes after the reset, so it works from the state that the reset leaves behind.
void CloudSyncCoordinator::resetSyncState()
{
    m_cloudState.resetSyncState();
    m_store.enqueueExistingPersonalEntitiesIfNeeded();
    setStatus(of(Kind::idle));
}

void CloudSyncCoordinator::resolveConflict(const SyncConflictID& id, bool keepLocal)
{
    applyConflictChoice(id, keepLocal);
    // A deletion the user took leaves the copy's photo file. A pass under way removes it with its own, once its
    // writes are in: a file it noted may be named again by a row it has still to write.
    if (!isRunning()) {
        m_applier.removeLeftPhotoFiles();
    }
}

void CloudSyncCoordinator::applyConflictChoice(const SyncConflictID& id, bool keepLocal)
{
    const auto open = m_cloudState.openConflicts();
    // Only open conflicts are searched, so choosing twice for the same conflict does nothing the
    // second time.
    const auto conflict = std::find_if(
        open.begin(), open.end(), [&](const SyncConflictRecord& row) { return row.id.rawValue() == id.rawValue(); });
    if (conflict == open.end()) {
        return;
    }
    const auto local = decodedPayload(conflict->localPayloadJSON);
    const auto remote = decodedPayload(conflict->remotePayloadJSON);
    // The user decided over the server's copy shown: later meetings are judged against it.
    if (remote) {
        m_outbox.setSyncedBases({*remote});
    }
    if (keepLocal && local) {
        // This computer's copy as it is now: an edit made since the conflict was met is part of it.
        auto kept = *local;
        // Collection items are read through their own lookup, the other record types by type and
        // name. If the entity is now deleted or missing, the copy saved with the conflict is kept
        // instead.
        auto current = local->recordType == SyncEntityType::collectionItem
                           ? m_store.localSyncRecord(CollectionItemID(local->recordName))
                           : m_store.localCollectionRecord(local->recordType, local->recordName);
        if (current && !current->deleted) {
            kept = std::move(*current);
        }
        // Written over the server's copy the user saw, so the choice is not met as a new conflict.
        if (remote) {
            // A missing or empty tag leaves the kept copy's own tag untouched.
            const auto tag = remote->unknownFields.find("serverChangeTag");
            if (tag != remote->unknownFields.end() && !tag->second.empty()) {
                kept.unknownFields["serverChangeTag"] = tag->second;
            }
        }
        // The copy is applied and queued before the conflict is closed, so if either step throws,
        // the conflict stays open and can be decided again.
        m_applier.applyByKind(kept);
        m_outbox.enqueueOutbox(kept, kept.deleted ? SyncOperation::remove : SyncOperation::update, true);
        m_cloudState.resolveConflict(conflict->id, SyncConflictResolution::keepLocal);
        return;
    }
    if (remote) {
        m_applier.applyByKind(*remote);
        // Rows still waiting for this entity are settled, so an older local edit is not sent up
        // over the copy just applied.
        m_outbox.settleOutstandingOutbox(remote->recordType, remote->recordName);
    }
    m_cloudState.resolveConflict(conflict->id,
                                 keepLocal ? SyncConflictResolution::keepLocal : SyncConflictResolution::useRemote);
}

// Returns the current status at once if a pass is running; otherwise it runs a whole pass before
// returning, so the caller's thread is held until the pass ends.
CollectionCloudSyncStatus CloudSyncCoordinator::syncNow()
{
    const auto [busy, current] =
        m_live.read([](const CloudSyncLiveState::Values& values) { return std::pair(values.running, values.status); });
    if (busy) {
        return current;
    }
    // When the settings cannot be read, the default of cloudSyncEnabled decides whether the pass
    // goes on.
    const auto settings = readSettings().value_or(AppSettings{});
    if (!settings.cloudSyncEnabled) {
        setStatus(of(Kind::disabled));
        return of(Kind::disabled);
    }
    SyncPauseReason pause = SyncPauseReason::none;
    try {
        pause = m_cloudState.syncPauseReason();
    } catch (const std::exception&) {
    }
    if (pause != SyncPauseReason::none) {
        // Any stored pause other than a restore is shown as an account change.
        const auto paused = of(pause == SyncPauseReason::restored ? Kind::pausedRestore : Kind::pausedAccountChange);
        setStatus(paused);
        return paused;
    }
    const auto running =
        m_live.change([](CloudSyncLiveState::Values& values) -> std::optional<CollectionCloudSyncStatus> {
            // Two callers can both get past the first check, so the flag is tested again in the
            // same change that sets it, and only one of them starts a pass.
            if (values.running) {
                return values.status;
            }
            values.running = true;
            values.cancelled = false;
            // A fresh token for each pass, since disable cancels the one in use and that must not
            // end the next pass too.
            values.passCancellation = CancellationToken();
            values.status = of(Kind::syncing);
            values.lastError.reset();
            values.report = CloudSyncPassReport{};
            // Reset here so that the price changes counted after the pass are its own.
            values.marketObservationPull = MarketObservationSyncStats{};
            return std::nullopt;
        });
    if (running) {
        return *running;
    }
    publishStatus();
    m_log.info("sync_started");
    // Quitting cancels the pass, also when it already has.
    const CancellationLink quitting(m_options.quit,
                                    [cancellation = m_live.passCancellation()] { cancellation.cancel(); });
    // The pass keeps the settings read before it began; disable reaches it through the cancelled
    // flag and token in m_live.
    m_pass.run(settings);
    // The counts are read in the same change that clears the running flag, so a pass starting
    // right afterwards cannot reset them first. Three inserted and two updated give 5 and post the
    // pricing change; 0 posts nothing.
    const auto [status, priceChanges] = m_live.change([](CloudSyncLiveState::Values& values) {
        values.running = false;
        return std::pair(values.status, values.marketObservationPull.inserted + values.marketObservationPull.updated);
    });
    if (priceChanges > 0) {
        m_notifications.post(NotificationName::pricingDidChange);
    }
    publishStatus();
    return status;
}

void CloudSyncCoordinator::syncIfNeeded()
{
    const auto settings = readSettings();
    // Unreadable settings count as switched off here, so no pass is started on a guess.
    if (settings && settings->cloudSyncEnabled) {
        syncNow();
        return;
    }
    setStatus(of(Kind::disabled));
}

void CloudSyncCoordinator::enableAndSync()
{
    // The switch has to be stored first, because syncNow reads it back and stops if it is off.
    // Existing entities are queued next so that this first pass can find them; if queueing fails,
    // the pass still runs.
    storeCloudSwitch(true);
    try {
        m_store.enqueueExistingPersonalEntitiesIfNeeded();
    } catch (const std::exception& error) {
        m_log.error("enqueue_existing_failed", error);
    }
    syncNow();
}

void CloudSyncCoordinator::resumeAfterRestore()
{
    try {
        // syncNow returns early while a pause is stored, so the pause is cleared before it is
        // called. If clearing throws, the lifecycle is left as it was too, as both writes share
        // this try block.
        m_cloudState.setSyncPauseReason(SyncPauseReason::none);
        // The restored collection is compared whole with the cloud's, as on a first pass.
        m_cloudState.setCollectionSyncLifecycle(CollectionSyncLifecycle::uninitialized);
    } catch (const std::exception& error) {
        m_log.error("sync_pause_not_cleared", error);
    }
    syncNow();
}

} // namespace tessavane
