/*
 * Keeps the state behind the catalog sharing view and drives the snapshot service from launch, the
 * sharing switch, catalog changes and cancellation. Database and settings work goes through
 * offExecutor, and a second function then takes the result into the members. Launch runs as a
 * chain: bootstrap reads, bootstrapSettled applies and may write back a failure, refreshLocal
 * fills the view, and bootstrapStarted begins listening and sealing. Callbacks from other threads
 * hold a weak pointer and post to the executor before they touch a member, so the coordinator must
 * be owned by a shared_ptr before bootstrap runs.
 */
#include "services/catalog_transfer/phone_catalog_sharing_coordinator.h"

#include "data/repositories/catalog_repositories.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/catalog_snapshot/catalog_artifact_lifecycle.h"
#include "data/stores/settings/settings_store.h"
#include "foundation/concurrency/serial_executor.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/notifications/notification_names.h"
#include "models/catalog_transfer/catalog_transfer_presentation.h"
#include "services/catalog_transfer/catalog_peer_session.h"
#include "services/peer_link/local_peer_runtime.h"

namespace tessavane {

// What refreshLocal reads of the database, off the executor.
struct PhoneCatalogSharingCoordinator::LocalFacts {
    std::optional<CatalogManifest> manifest;
    // Empty both when the read failed and when the stored value gives no date; the two cases are
    // not told apart.
    std::optional<Timestamp> lastSyncedFromDesktop;
    std::optional<CatalogSyncPersistentState> persistent;
};

namespace {

constexpr std::string_view coordinatorDefaultSourceLabel = "tcgdex";

// Wraps each read separately, so one failing read does not cost the others their results. Callers
// name Value themselves, since it cannot be deduced from a lambda.
template <typename Value> std::optional<Value> readOrNothing(const std::function<Value()>& read)
{
    try {
        return read();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

// The objects taken by reference must outlive the coordinator. The timers are taken from
// m_environment, not from the parameter, which has been moved from by then; this needs
// m_environment to be declared before m_timers.
PhoneCatalogSharingCoordinator::PhoneCatalogSharingCoordinator(
    SQLiteDatabase& database, CatalogSnapshotService& snapshot, CatalogImportService& importer,
    SettingsRepository& settings, std::filesystem::path directory, LocalPeerRuntime& runtime, Environment environment)
    : m_database(database)
    , m_snapshot(snapshot)
    , m_importer(importer)
    , m_settings(settings)
    , m_directory(std::move(directory))
    , m_runtime(runtime)
    , m_environment(std::move(environment))
    , m_timers(m_environment.timers, m_observed)
    , m_discovery(runtime, m_observed, discoveryOwner())
{
}

// Both tokens are empty when bootstrap never reached listenForCatalogMutations. A reseal already
// posted to the executor holds only a weak pointer and does nothing once the coordinator is gone.
PhoneCatalogSharingCoordinator::~PhoneCatalogSharingCoordinator()
{
    auto& center = m_environment.notifications;
    for (const auto& observer : {m_catalogChangeObserver, m_catalogReplaceObserver}) {
        if (observer) {
            center.removeObserver(*observer);
        }
    }
}

// ---- Start-up ----

void PhoneCatalogSharingCoordinator::bootstrap(Done done)
{
    struct Launch {
        std::optional<AppSettings> settings;
        std::optional<CatalogSyncPersistentState> stored;
    };
    // The work captures these references and a copy of the directory instead of this, so it reads
    // no member while off the executor.
    auto& settings = m_settings;
    auto& database = m_database;
    const auto directory = m_directory;
    offExecutor<Launch>(
        [&settings, &database, directory] {
            // Leftovers of an interrupted transfer are cleaned up before the stored state is read
            // and before anything can start a new transfer.
            CatalogArtifactLifecycle::cleanupInterruptedMobileTransfer(directory);
            Launch launch;
            launch.settings = readOrNothing<AppSettings>([&] { return settings.load(); });
            launch.stored = readOrNothing<CatalogSyncPersistentState>(
                [&] { return CatalogStore(database).loadCatalogSyncPersistentState(); });
            return launch;
        },
        [this, done](std::optional<Launch> launch) {
            // A launch that brought no result at all is treated like two failed reads.
            bootstrapSettled(launch ? launch->settings : std::nullopt, launch ? launch->stored : std::nullopt, done);
        });
}

void PhoneCatalogSharingCoordinator::bootstrapSettled(const std::optional<AppSettings>& settings,
                                                      std::optional<CatalogSyncPersistentState> stored, Done done)
{
    // Settings that could not be read are replaced by the defaults of AppSettings for this run,
    // without being saved.
    const AppSettings record = settings.value_or(AppSettings{});
    assign(m_source, record.catalogSource);
    assign(m_sharingEnabled, record.catalogLocalSharingEnabled);
    assign(m_persistent, stored.value_or(CatalogSyncPersistentState::idle())
                             .resolvingStaleLaunchState(std::chrono::system_clock::now()));
    // refreshLocal reads the stored state again and puts it over m_persistent. A failure settled
    // just now must therefore be saved first, or the refresh would bring the older stored state
    // back.
    if (m_persistent.currentSyncState != CatalogSyncRuntimeState::failed) {
        refreshLocal([this, done] { bootstrapStarted(done); });
        return;
    }
    // A failure, just settled or stored before, is written back; a failing save changes nothing shown.
    auto& database = m_database;
    offExecutor<bool>(
        [&database, state = m_persistent] {
            CatalogStore(database).saveCatalogSyncPersistentState(state);
            // The outcome is ignored: the refresh and the rest of the launch follow whether or not
            // the save worked.
            return true;
        },
        [this, done](std::optional<bool>) { refreshLocal([this, done] { bootstrapStarted(done); }); });
}

// Last step of the launch, run after the local view has been filled. Discovery and the catalog
// observers start even with sharing off, so that switching it on later needs no second bootstrap;
// only the seal depends on the switch.
void PhoneCatalogSharingCoordinator::bootstrapStarted(Done done)
{
    startPeerIfNeeded();
    listenForCatalogMutations();
    m_discovery.start();
    if (m_sharingEnabled) {
        scheduleBackgroundPrepare();
        // Read after the scheduling, so the view includes whatever that call changed in the
        // service.
        refreshSnapshotReadiness();
    }
    notifyIfChanged();
    finish(done);
}

// ---- The local view ----

void PhoneCatalogSharingCoordinator::refreshLocal(Done done)
{
    auto& database = m_database;
    offExecutor<LocalFacts>(
        [&database] {
            LocalFacts facts;
            // Two fallbacks meet here: value_or inside covers a missing entry, the one below a
            // read that threw. Both end at the default label.
            const auto label = readOrNothing<std::string>([&] {
                return SettingsStore(database)
                    .metadata("catalog_source")
                    .value_or(std::string(coordinatorDefaultSourceLabel));
            });
            const auto source = label.value_or(std::string(coordinatorDefaultSourceLabel));
            // Without the checksum: nothing here shows it, and a pass over the whole file would hold up the launch
            // and every refresh of the card.
            facts.manifest = readOrNothing<CatalogManifest>([&] {
                return CatalogStore(database).currentCatalogManifest(source, CatalogStore::ManifestChecksum::omitted);
            });
            // The read yields an optional within an optional: the outer one is empty after an
            // exception, the inner one without a date. The final value_or flattens them into one.
            facts.lastSyncedFromDesktop =
                readOrNothing<std::optional<Timestamp>>([&] {
                    return ISO8601::date(SettingsStore(database).metadata("catalog_synced_from_mac_at"));
                }).value_or(std::nullopt);
            facts.persistent = readOrNothing<CatalogSyncPersistentState>(
                [&] { return CatalogStore(database).loadCatalogSyncPersistentState(); });
            return facts;
        },
        [this, done](std::optional<LocalFacts> facts) {
            // When the work gave no result, empty facts are applied, which clears the manifest and
            // the sync date but keeps the persistent state.
            applyLocalFacts(facts.value_or(LocalFacts{}));
            finish(done);
        });
}

// The manifest and the date are taken over even when empty, so a failed read clears them. The
// persistent state is replaced only when it was read, since losing it would hide a running or
// failed sync.
void PhoneCatalogSharingCoordinator::applyLocalFacts(const LocalFacts& facts)
{
    assign(m_localManifest, facts.manifest);
    assign(m_lastSyncedFromDesktop, facts.lastSyncedFromDesktop);
    if (facts.persistent) {
        assign(m_persistent, *facts.persistent);
    }
    refreshPeerState();
    refreshSnapshotReadiness();
}

// The readiness follows the service at each call, but size and creation date change only while a
// snapshot is cached. They therefore outlast the deletion done when sharing is switched off.
void PhoneCatalogSharingCoordinator::refreshSnapshotReadiness()
{
    assign(m_snapshotReadiness, m_snapshot.readiness());
    // Only a newer snapshot replaces what is known; nothing clears it.
    if (const auto cached = m_snapshot.cachedSnapshot()) {
        assign(m_snapshotSizeBytes, std::optional(cached->manifest.databaseSize));
        assign(m_snapshotCreatedAt, std::optional(cached->manifest.createdAt));
    }
}

// Each call restarts the service's two-second delay: changes at 0, 1 and 1.5 seconds lead to one
// seal at about 3.5 seconds. Must run on the timers' thread, as the service requires.
void PhoneCatalogSharingCoordinator::scheduleBackgroundPrepare()
{
    m_snapshot.scheduleBackgroundPrepare(m_database, m_directory, snapshotReadyCallback());
}

std::function<void()> PhoneCatalogSharingCoordinator::snapshotReadyCallback()
{
    // Called on the seal's thread.
    std::weak_ptr<PhoneCatalogSharingCoordinator> weak = weak_from_this();
    auto& executor = m_environment.executor;
    return [weak, &executor] {
        // The weak pointer is locked inside the posted task, not on the seal's thread, so the
        // seal's thread never holds a reference whose release could destroy the coordinator there.
        executor.post([weak] {
            const auto self = weak.lock();
            if (!self) {
                return;
            }
            // The status is published only after the refresh, so that it goes out with the
            // manifest and snapshot as they are after the seal. The pointer is locked anew because
            // the coordinator may go while the refresh is under way.
            self->refreshLocal([weak] {
                const auto again = weak.lock();
                if (again && again->catalogSession()) {
                    again->catalogSession()->publishStatus();
                }
            });
        });
    };
}

// ---- The sharing switch ----

void PhoneCatalogSharingCoordinator::setSharingEnabled(bool enabled, Done done)
{
    // Taken before the assignment, because storeSharingSwitch must recognise the change from on to
    // off.
    const bool wasOn = m_sharingEnabled;
    assign(m_sharingEnabled, enabled);
    // The view shows the new position at once, without waiting for the settings to be written.
    notifyIfChanged();
    auto& settings = m_settings;
    // The switch takes effect whatever the settings say; a record that cannot be read is not overwritten.
    offExecutor<bool>(
        [&settings, enabled] {
            // The whole record is loaded and saved with one field changed, which keeps the other
            // settings. If load throws, save is not reached.
            auto record = settings.load();
            record.catalogLocalSharingEnabled = enabled;
            settings.save(record);
            return true;
        },
        [this, enabled, wasOn, done](std::optional<bool>) { storeSharingSwitch(enabled, wasOn, done); });
}

// On to off deletes the snapshot, a call with enabled set allows and schedules one even if sharing
// was on already, and off to off touches no snapshot.
void PhoneCatalogSharingCoordinator::storeSharingSwitch(bool enabled, bool wasOn, Done done)
{
    startPeerIfNeeded();
    if (wasOn && !enabled) {
        m_snapshot.suppressAndDeleteSnapshot(m_directory);
    } else if (enabled) {
        // Must precede the scheduling: while suppressed, the service installs no sealed file.
        m_snapshot.allowSnapshots();
        scheduleBackgroundPrepare();
    }
    notifyIfChanged();
    finish(done);
}

// ---- Catalog changes ----

void PhoneCatalogSharingCoordinator::listenForCatalogMutations()
{
    // Keeps a repeated bootstrap from registering twice. Testing one token is enough, as both are
    // set together below.
    if (m_catalogChangeObserver) {
        return;
    }
    auto& center = m_environment.notifications;
    std::weak_ptr<PhoneCatalogSharingCoordinator> weak = weak_from_this();
    auto& executor = m_environment.executor;
    // Delivered on the poster's thread: the work is posted to the executor. The service debounces.
    const auto reseal = [weak, &executor](bool replaced) {
        executor.post([weak, replaced] {
            const auto self = weak.lock();
            // The switch is examined when the task runs, not when the notification arrives, so a
            // change posted just before sharing was switched off starts no seal.
            if (!self || !self->m_sharingEnabled) {
                return;
            }
            self->scheduleBackgroundPrepare();
            // Shown as out of date right away, although the seal itself starts only after the
            // delay.
            self->assign(self->m_snapshotReadiness, CatalogSnapshotReadiness::outOfDate);
            self->notifyIfChanged();
            // A whole replacement reloads the manifest at once. After an ordinary change the
            // reload comes with the callback of the finished seal.
            if (replaced) {
                self->refreshLocal({});
            }
        });
    };
    m_catalogChangeObserver =
        center.addObserver(NotificationName::catalogContentDidChange, [reseal](auto&) { reseal(false); });
    // An installed release (the first one among them) or a restored backup replaces the catalog whole; the snapshot
    // follows it in the same session. A replacement whose content is the same keeps the snapshot already sealed.
    m_catalogReplaceObserver =
        center.addObserver(NotificationName::catalogStoreDidReplace, [reseal](auto&) { reseal(true); });
}

// ---- Cancelling ----

void PhoneCatalogSharingCoordinator::cancelTransfer(Done done)
{
    // Pending waits are dropped before the session is cancelled and the flags are cleared. The
    // rest also runs without a session, so a stuck state can be cleared while no peer is
    // connected.
    cancelInstallWait();
    m_transferWait.reset();
    if (const auto session = catalogSession()) {
        session->applyCancellation(true);
    }
    assign(m_isTransferring, false);
    assign(m_isPreparingSnapshot, false);
    notifyIfChanged();
    // The cancellation is recorded before the refresh, which loads the stored state again; in the
    // other order the view would return to the earlier state. done follows the refresh.
    recordCancelled([this, done] { refreshLocal(done); });
}

// ---- Derived values ----

bool PhoneCatalogSharingCoordinator::canSendCatalog() const
{
    return m_sharingEnabled && isPeerConnected() && !m_isTransferring && !m_isPreparingSnapshot &&
           !phoneHoldsLocalCatalog();
}

bool PhoneCatalogSharingCoordinator::phoneHoldsLocalCatalog() const
{
    // False while no local manifest is known, so a manifest that could not be read does not by
    // itself keep canSendCatalog from being true.
    return m_localManifest && CatalogSyncStatusTexts::phoneHolds(*m_localManifest, m_remoteStatus, m_remoteManifest);
}

// Goes by the stored state as well as the two flags, so a sync recorded as in progress can be
// cancelled when neither flag is set. An offer still waiting for an answer counts too.
bool PhoneCatalogSharingCoordinator::canCancelTransfer() const
{
    return m_isTransferring || m_isPreparingSnapshot || isInProgress(m_persistent.currentSyncState) ||
           m_pendingIncomingOffer.has_value();
}

// Gathered afresh for each call. Title, diagnostics and version decision all start from these
// inputs, so they agree as long as no member changes between the calls.
CatalogSyncStatusInputs PhoneCatalogSharingCoordinator::statusInputs() const
{
    CatalogSyncStatusInputs inputs;
    inputs.state = m_persistent.currentSyncState;
    inputs.stage = m_transferProgress.stage;
    inputs.isPeerConnected = isPeerConnected();
    inputs.isPeerIncompatible = isPeerIncompatible();
    inputs.source = m_source;
    inputs.pendingIncomingOffer = m_pendingIncomingOffer;
    inputs.localManifest = m_localManifest;
    inputs.remoteManifest = m_remoteManifest;
    inputs.remoteStatus = m_remoteStatus;
    inputs.peerName = peerName();
    inputs.lastErrorMessage = m_lastErrorMessage;
    inputs.snapshotSizeBytes = m_snapshotSizeBytes;
    inputs.failureCode = m_persistent.lastSyncFailureCode;
    inputs.awaitingPhoneInstall = isAwaitingPhoneInstall();
    // Without a session lastTransport keeps its default value.
    if (const auto session = catalogSession()) {
        inputs.lastTransport = session->lastTransport();
    }
    return inputs;
}

LocalizableResource PhoneCatalogSharingCoordinator::statusTitle() const
{
    return {std::string(CatalogSyncStatusTexts::statusTitleKey(statusInputs()))};
}

CatalogSyncProgress PhoneCatalogSharingCoordinator::shownProgress() const
{
    // While a snapshot is being prepared and the transfer has no stage worth showing, the
    // preparation stage is given with zeroes for the numbers. Once the transfer's stage is a shown
    // one, its own progress takes over.
    if (m_isPreparingSnapshot && !CatalogTransferPresentation::isShownStage(m_transferProgress.stage)) {
        return {0, 0, 0, m_prepareStage};
    }
    return m_transferProgress;
}

std::string PhoneCatalogSharingCoordinator::snapshotCreatedText() const
{
    return CatalogSyncStatusTexts::snapshotCreatedText(m_snapshotCreatedAt);
}

CatalogTransferDiagnostics PhoneCatalogSharingCoordinator::diagnostics() const
{
    return CatalogSyncStatusTexts::diagnostics(statusInputs());
}

CatalogVersionDecision PhoneCatalogSharingCoordinator::versionDecision() const
{
    return CatalogSyncStatusTexts::versionDecision(statusInputs());
}

// ---- Observers and plumbing ----

int PhoneCatalogSharingCoordinator::addObserver(std::function<void()> observer)
{
    return m_observed.addObserver(std::move(observer));
}

void PhoneCatalogSharingCoordinator::removeObserver(int token)
{
    m_observed.removeObserver(token);
}

int PhoneCatalogSharingCoordinator::after(std::chrono::milliseconds delay, std::function<void()> work)
{
    // The timer is given a weak pointer, so a waiting timer does not by this argument keep the
    // coordinator alive.
    return m_timers.after(weak_from_this(), delay, std::move(work));
}

void PhoneCatalogSharingCoordinator::cancelTimer(int id)
{
    m_timers.cancel(id);
}

void PhoneCatalogSharingCoordinator::finish(const Done& done)
{
    // Callers may pass an empty Done, as the reseal after a replacement does; calling it unchecked
    // would throw bad_function_call.
    if (done) {
        done();
    }
}

// The coordinator's own session takes precedence over the runtime's. The result is null when the
// runtime has none or one of another type, so callers test it before use.
std::shared_ptr<CatalogPeerSession> PhoneCatalogSharingCoordinator::catalogSession() const
{
    if (m_catalogSession) {
        return m_catalogSession;
    }
    return std::dynamic_pointer_cast<CatalogPeerSession>(m_runtime.catalogSession());
}

} // namespace tessavane
