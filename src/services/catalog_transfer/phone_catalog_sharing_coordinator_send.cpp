/*
 * Prepares a catalog snapshot on this desktop, sends it to the phone, waits until the phone's own
 * status shows that catalog, and stores how it ended. A send runs from sendCatalog through
 * recordAttempt and sendStarted to waitForTransfer, then from sendWaited to
 * waitForRemoteCatalogInstall, and closes with a success, cancelled or failure record. Waiting is
 * done by timers that poll again and again around a shared wait object, and database work is
 * handed to offExecutor. The steps share m_persistent, m_localManifest and m_remoteStatus, and
 * each passes `done` on to the next so that it runs when the chain ends.
 */
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/settings/settings_store.h"
#include "foundation/localization/l10n.h"
#include "models/catalog_transfer/catalog_sync_envelope.h"
#include "models/catalog_transfer/catalog_sync_log.h"
#include "services/catalog_transfer/catalog_peer_session.h"
#include "services/catalog_transfer/phone_catalog_sharing_coordinator.h"
#include "services/peer_link/local_peer_runtime.h"
#include "services/peer_link/peer_link_session.h"
#include "services/peer_link/peer_link_transport.h"

namespace tessavane {
namespace {

using CoordinatorState = CatalogSyncRuntimeState;
constexpr std::string_view coordinatorSnapshotSource = "tcgdex";

} // namespace

// One wait for a transfer to end, polled until it does or its deadline passes.
struct PhoneCatalogSharingCoordinator::TransferWait {
    // The session's transfer generation when the wait began; another value later means a different
    // transfer has taken its place.
    std::int64_t startGeneration = 0;
    // Held apart from the wait so that the timer's callback can set it without keeping the whole
    // wait alive.
    std::shared_ptr<bool> deadlinePassed = std::make_shared<bool>(false);
    int deadlineTimer = 0;
    std::function<void(WaitResult)> done;
};

// One wait for the phone's status to show the catalog just sent.
struct PhoneCatalogSharingCoordinator::InstallWait {
    std::int64_t expectedCardCount = 0;
    // When this is missing or empty, pollInstall compares card counts instead.
    std::optional<std::string> expectedFingerprint;
    // Whether the transfer was seen to its end, so an error the phone sends now is about the catalog it received.
    bool transferEnded = false;
    std::shared_ptr<bool> deadlinePassed = std::make_shared<bool>(false);
    int deadlineTimer = 0;
    // Counted up by one pollPause per poll, not read from a clock.
    std::chrono::milliseconds sinceRequest{0};
    bool cancelled = false;
    InstallDone done;
};

// What recordSuccess reads of the database, off the executor.
struct PhoneCatalogSharingCoordinator::SuccessFacts {
    // Stays empty when the read failed; recordSuccessWith then starts from m_persistent.
    std::optional<CatalogSyncPersistentState> persistent;
    std::optional<Timestamp> syncedFromDesktopAt;
};

// ---- Preparing the snapshot ----

void PhoneCatalogSharingCoordinator::prepareSnapshot(Done done)
{
    assign(m_isPreparingSnapshot, true);
    assign(m_prepareStage, std::string("preparing"));
    assign(m_lastErrorMessage, std::optional<std::string>{});
    assign(m_snapshotReadiness, CatalogSnapshotReadiness::preparing);
    notifyIfChanged();
    // The work off the executor gets references to just these two members and its own copy of the
    // directory.
    auto& snapshot = m_snapshot;
    auto& database = m_database;
    const auto directory = m_directory;
    // The seal's stages are shown as it reaches them.
    std::weak_ptr<PhoneCatalogSharingCoordinator> weak = weak_from_this();
    // Called while the snapshot is being prepared off the executor, so it touches no member itself
    // and posts the change instead. The stage is copied into a string because the view need not
    // outlive the call. A stage that arrives after the preparation has ended is dropped by the
    // m_isPreparingSnapshot check.
    auto onStage = [weak, &executor = m_environment.executor](std::string_view stage) {
        executor.post([weak, stage = std::string(stage)] {
            if (const auto self = weak.lock(); self && self->m_isPreparingSnapshot) {
                self->assign(self->m_prepareStage, stage);
                self->notifyIfChanged();
            }
        });
    };
    offExecutor<CatalogSnapshotService::Snapshot>(
        [&snapshot, &database, directory, onStage] {
            return snapshot.prepareSnapshot(database, directory, std::string(coordinatorSnapshotSource), onStage);
        },
        [this, done](std::optional<CatalogSnapshotService::Snapshot> prepared) {
            // Without a snapshot the size and creation time shown before are left as they are;
            // only the message and the readiness change.
            if (!prepared) {
                assign(m_lastErrorMessage, std::optional(L10n::text("catalog_sync.snapshot_failed")));
                assign(m_snapshotReadiness, CatalogSnapshotReadiness::failed);
                CatalogSyncLog::failure(CatalogSyncFailureCode::snapshotPreparationFailed, "snapshot", "desktop");
                assign(m_isPreparingSnapshot, false);
                finish(done);
                return;
            }
            assign(m_snapshotSizeBytes, std::optional(prepared->manifest.databaseSize));
            assign(m_snapshotCreatedAt, std::optional(prepared->manifest.createdAt));
            assign(m_snapshotReadiness, CatalogSnapshotReadiness::ready);
            // The status is published only after the local state has been read again, and
            // m_isPreparingSnapshot stays set until then, so the preparation is shown as running
            // to its real end.
            refreshLocal([this, done] {
                if (const auto session = catalogSession()) {
                    session->publishStatus();
                }
                assign(m_isPreparingSnapshot, false);
                notifyIfChanged();
                finish(done);
            });
        });
}

// ---- Sending ----

void PhoneCatalogSharingCoordinator::sendCatalog(Done done)
{
    // With sharing off the send ends quietly: no message, no attempt on record.
    if (!m_sharingEnabled) {
        finish(done);
        return;
    }
    startPeerIfNeeded();
    // The peer is started and its state read again first, so that the connection check judges the
    // present link and not an older one.
    refreshPeerState();
    if (!isPeerConnected()) {
        assign(m_lastErrorMessage, std::optional(L10n::text("catalog_sync.peer_unavailable")));
        notifyIfChanged();
        finish(done);
        return;
    }
    // Nothing is offered to a phone that holds this catalog already.
    if (phoneHoldsLocalCatalog()) {
        // m_localManifest is read here without a check of its own, so phoneHoldsLocalCatalog may
        // return true only when there is a local manifest.
        CatalogSyncLog::logger().info(
            "[catalog.sync.send] not-offered reason=phone-holds-catalog fingerprint=" +
            std::string(CatalogSyncLog::fingerprintPrefix(m_localManifest->contentFingerprint)));
        notifyIfChanged();
        finish(done);
        return;
    }
    // Stays set through both the transfer wait and the install wait; `end` in sendWaited clears
    // it.
    assign(m_isTransferring, true);
    notifyIfChanged();
    // The attempt is saved before anything is pushed. A failed save does not stop the send,
    // because persistDurableState calls its `done` either way.
    recordAttempt(CoordinatorState::waitingForApproval, [this, done] { sendStarted(done); });
}

void PhoneCatalogSharingCoordinator::sendStarted(Done done)
{
    // If the session has gone, nothing is pushed, and the first poll finds neither activity nor an
    // error and ends the wait as a failed transfer.
    if (const auto session = catalogSession()) {
        session->pushSnapshot();
    }
    // The wait begins after the push, so a generation changed by pushSnapshot itself is already
    // the starting value and is not mistaken for a newer transfer.
    waitForTransfer([this, done](WaitResult result) { sendWaited(result, done); });
}

void PhoneCatalogSharingCoordinator::sendWaited(const WaitResult& result, Done done)
{
    // Passed as the `done` of whichever record is written, so the transfer flag falls only after
    // that record's save has been tried, and the caller hears last, after the refresh.
    auto end = [this, done] {
        assign(m_isTransferring, false);
        notifyIfChanged();
        refreshLocal(done);
    };
    switch (result.outcome) {
    case WaitOutcome::cancelled:
        recordCancelled(end);
        return;
    case WaitOutcome::failed:
        recordFailure(result.error.value_or(CatalogSyncError::transferFailed()), CoordinatorState::failed, end);
        return;
    // A wait that timed out or was superseded did not see the end, yet the phone may still hold
    // the catalog, so its status is asked all the same. Only `completed` sets transferEnded, which
    // decides how errors and a missed deadline are read later.
    case WaitOutcome::completed:
    case WaitOutcome::timedOut:
    case WaitOutcome::superseded:
        // Sent is not installed: only the phone's status naming the catalog sent counts as success.
        waitForRemoteCatalogInstall(result.outcome == WaitOutcome::completed,
                                    [this, end](std::optional<CatalogSyncError> failure) {
                                        if (!failure) {
                                            recordSuccess(end);
                                        } else if (*failure == CatalogSyncError::cancelled()) {
                                            // A cancelled install wait writes no record of its
                                            // own; only the flag and the local state are brought
                                            // up to date.
                                            end();
                                        } else {
                                            recordFailure(*failure, CoordinatorState::failed, end);
                                        }
                                    });
        return;
    }
}

// ---- Waiting for the transfer ----

void PhoneCatalogSharingCoordinator::waitForTransfer(std::function<void(WaitResult)> done)
{
    auto wait = std::make_shared<TransferWait>();
    const auto session = catalogSession();
    wait->startGeneration = session ? session->transferGeneration() : 0;
    wait->done = std::move(done);
    // The timer only raises a flag. The next poll acts on it, so the wait can end up to one
    // pollPause after the deadline.
    wait->deadlineTimer = after(transferDeadline, [passed = wait->deadlinePassed] { *passed = true; });
    m_transferWait = wait;
    pollTransfer(wait);
}

// Looks at the transfer once and either ends the wait or schedules itself again. The scheduled
// callback holds the wait by shared_ptr, which keeps it alive between polls even if m_transferWait
// is replaced.
void PhoneCatalogSharingCoordinator::pollTransfer(const std::shared_ptr<TransferWait>& wait)
{
    const auto end = [this, &wait](WaitResult result) {
        cancelTimer(wait->deadlineTimer);
        // A newer wait may have taken the member by now; it must not be cleared by the end of an
        // older one.
        if (m_transferWait == wait) {
            m_transferWait.reset();
        }
        wait->done(std::move(result));
    };
    if (*wait->deadlinePassed) {
        end({WaitOutcome::timedOut, std::nullopt});
        return;
    }
    refreshPeerState();
    const auto session = catalogSession();
    // Checked before the stage, so that a "complete" belonging to a newer transfer is not credited
    // to this one.
    if (session && session->transferGeneration() != wait->startGeneration) {
        end({WaitOutcome::superseded, std::nullopt});
        return;
    }
    if (session && session->transferProgress().stage == "complete") {
        end({WaitOutcome::completed, std::nullopt});
        return;
    }
    const bool active = session && (session->isSending() || session->isReceiving());
    const auto error = session ? session->lastError() : std::nullopt;
    // A serve that ended short of the end without an error (refused by its own checks) fails the send at once.
    const bool ended = !active && !(session && session->isServing());
    // Keeps polling in two cases: no error while something is sent, received or served, and an
    // error while sending or receiving is still active. An error with nothing active goes on to
    // the checks below, and so does silence with nothing active or served.
    if ((!error && !ended) || (error && active)) {
        after(pollPause, [this, wait] { pollTransfer(wait); });
        return;
    }
    if (error && *error == CatalogSyncError::cancelled()) {
        end({WaitOutcome::cancelled, std::nullopt});
        return;
    }
    // A transfer that stopped without naming an error is given the general transferFailed.
    end({WaitOutcome::failed, error.value_or(CatalogSyncError::transferFailed())});
}

// ---- Confirming the install on the phone ----

bool PhoneCatalogSharingCoordinator::isAwaitingPhoneInstall() const
{
    // The second half covers the moment between the stage reaching "complete" and the next poll
    // noticing it, so there is no gap before m_installWait is set.
    return m_installWait != nullptr || (m_transferWait != nullptr && m_transferProgress.stage == "complete");
}

void PhoneCatalogSharingCoordinator::waitForRemoteCatalogInstall(bool transferEnded, InstallDone done)
{
    auto wait = std::make_shared<InstallWait>();
    wait->transferEnded = transferEnded;
    wait->done = std::move(done);
    // Shown as still sending from the transfer's end on, while this desktop's catalog is read again.
    m_installWait = wait;
    refreshLocal([this, wait] { startInstallWait(wait); });
}

void PhoneCatalogSharingCoordinator::startInstallWait(const std::shared_ptr<InstallWait>& wait)
{
    // What the phone must report is fixed here, so a later change of the local manifest does not
    // move the target during the wait.
    wait->expectedCardCount = m_localManifest ? m_localManifest->cardCount : 0;
    wait->expectedFingerprint = m_localManifest ? std::optional(m_localManifest->contentFingerprint) : std::nullopt;
    // Either value alone is enough to wait on: 0 cards with a fingerprint still waits, and so do
    // 500 cards without one.
    if (wait->expectedCardCount <= 0 && wait->expectedFingerprint.value_or("").empty()) {
        // Nothing to compare against.
        endInstallWait(wait, std::nullopt);
        return;
    }
    // Asked at once, so the first answer does not have to wait for statusRequestRepeat to pass.
    sendStatusRequest();
    wait->deadlineTimer = after(m_installDeadline, [passed = wait->deadlinePassed] { *passed = true; });
    pollInstall(wait);
}

void PhoneCatalogSharingCoordinator::endInstallWait(const std::shared_ptr<InstallWait>& wait,
                                                    std::optional<CatalogSyncError> failure)
{
    // The timer id is still 0 when startInstallWait ends the wait before starting a timer.
    cancelTimer(wait->deadlineTimer);
    // Cleared before the peer state is refreshed and `done` runs, so both already see that no
    // install is awaited.
    m_installWait.reset();
    refreshPeerState();
    wait->done(std::move(failure));
}

void PhoneCatalogSharingCoordinator::cancelInstallWait()
{
    // Only marks the wait; the next pollInstall ends it. If the local catalog is still being read,
    // the mark is found on the first poll after that.
    if (m_installWait) {
        m_installWait->cancelled = true;
    }
}

void PhoneCatalogSharingCoordinator::pollInstall(const std::shared_ptr<InstallWait>& wait)
{
    // Comes before the deadline check, so a wait that is both cancelled and overdue ends as
    // cancelled and is not recorded as a failure.
    if (wait->cancelled) {
        endInstallWait(wait, CatalogSyncError::cancelled());
        return;
    }
    if (*wait->deadlinePassed) {
        // A phone that took the catalog and then said nothing, or left, never installed it as far as anyone knows.
        endInstallWait(wait, wait->transferEnded ? CatalogSyncError(CatalogSyncError::Kind::installNotConfirmed)
                                                 : CatalogSyncError::transferFailed());
        return;
    }
    refreshPeerState();
    // The fingerprint decides whenever one is known, and the card count only stands in for it.
    // With 500 cards expected and no fingerprint, a status of 500 confirms the install, while a
    // missing status counts as 0 and the wait goes on.
    const bool installed = !wait->expectedFingerprint.value_or("").empty()
                               ? m_remoteStatus && m_remoteStatus->contentFingerprint == wait->expectedFingerprint
                               : wait->expectedCardCount > 0 &&
                                     wait->expectedCardCount == (m_remoteStatus ? m_remoteStatus->cardCount : 0);
    // Decided before the session's error is looked at, so a phone that reports the right catalog
    // counts as installed even if an error is still held.
    if (installed) {
        endInstallWait(wait, std::nullopt);
        return;
    }
    // The phone's own word that its checks or install failed ends the wait with it; a lost link does not, as the
    // phone may come back and report the catalog.
    const auto session = catalogSession();
    const auto error = session ? session->lastError() : std::nullopt;
    // Without a transfer seen to its end, an error here may be about the transfer itself, so it is
    // passed over and the wait runs on to a match or the deadline.
    if (wait->transferEnded && error && *error != CatalogSyncError::notConnected()) {
        endInstallWait(wait, *error);
        return;
    }
    // The request is repeated once enough pauses have added up: a repeat time of five pauses would
    // ask again on every fifth poll.
    wait->sinceRequest += pollPause;
    if (wait->sinceRequest >= statusRequestRepeat) {
        sendStatusRequest();
        wait->sinceRequest = std::chrono::milliseconds{0};
    }
    after(pollPause, [this, wait] { pollInstall(wait); });
}

void PhoneCatalogSharingCoordinator::sendStatusRequest()
{
    // Without a catalog session or a link session no request goes out; pollInstall carries on and
    // tries again later.
    if (!catalogSession() || !m_runtime.session()) {
        return;
    }
    try {
        m_runtime.session()->transport().sendCatalog(CatalogSyncEnvelopes::statusRequest());
    } catch (const std::exception&) {
        // The confirmation runs on to its deadline unless the status already held matches.
    }
}

// ---- The durable record ----

void PhoneCatalogSharingCoordinator::recordAttempt(CatalogSyncRuntimeState state, Done done)
{
    // The record is edited as a copy and assigned whole, as in the other record methods. Starting
    // an attempt also forgets the last failure, so an old message does not stand beside a running
    // send.
    auto edited = m_persistent;
    edited.currentSyncState = state;
    edited.lastSyncAttemptAt = std::chrono::system_clock::now();
    edited.forgetLastFailure();
    assign(m_persistent, edited);
    m_stateFollowsTransfer = false;
    persistDurableState(std::string(toString(state)), std::move(done));
}

void PhoneCatalogSharingCoordinator::recordSuccess(Done done)
{
    auto& database = m_database;
    // The two reads have separate try blocks, so one that fails does not lose what the other
    // found.
    offExecutor<SuccessFacts>(
        [&database] {
            SuccessFacts facts;
            try {
                facts.persistent = CatalogStore(database).loadCatalogSyncPersistentState();
            } catch (const std::exception&) {
            }
            try {
                facts.syncedFromDesktopAt =
                    ISO8601::date(SettingsStore(database).metadata("catalog_synced_from_mac_at"));
            } catch (const std::exception&) {
            }
            return facts;
        },
        [this, done](std::optional<SuccessFacts> facts) { recordSuccessWith(facts.value_or(SuccessFacts{}), done); });
}

void PhoneCatalogSharingCoordinator::recordSuccessWith(const SuccessFacts& facts, Done done)
{
    // The stored record is preferred to the one in memory, so the success is added to what the
    // database holds.
    auto edited = facts.persistent.value_or(m_persistent);
    // The sync time kept in the settings metadata comes first, then the last success already on
    // record; the present time is used only when neither exists.
    const auto syncedAt = facts.syncedFromDesktopAt.value_or(
        edited.lastSuccessfulDesktopSyncAt.value_or(Timestamp(std::chrono::system_clock::now())));
    // The first manifest present decides, even with an empty value.
    const auto& chosen = m_remoteManifest ? m_remoteManifest : m_localManifest;
    // With an empty version in the remote manifest and "v2" in the local one, the remote manifest
    // is still chosen. Its empty value is then skipped below, and the version already on record
    // stays.
    const auto version = chosen ? std::optional(chosen->catalogVersion) : edited.lastSuccessfulCatalogVersion;
    const auto fingerprint = chosen ? std::optional(chosen->contentFingerprint) : edited.lastSuccessfulFingerprint;

    edited.currentSyncState = CoordinatorState::completed;
    edited.lastSuccessfulDesktopSyncAt = syncedAt;
    // An unknown or empty name leaves the last known device name in place.
    if (peerName() && !peerName()->empty()) {
        edited.lastSuccessfulDeviceName = peerName();
    }
    if (version && !version->empty()) {
        edited.lastSuccessfulCatalogVersion = version;
    }
    if (fingerprint && !fingerprint->empty()) {
        edited.lastSuccessfulFingerprint = fingerprint;
    }
    edited.forgetLastFailure();
    assign(m_persistent, edited);
    m_stateFollowsTransfer = false;
    assign(m_lastErrorMessage, std::optional<std::string>{});
    persistDurableState("completed", std::move(done));
}

void PhoneCatalogSharingCoordinator::recordCancelled(Done done)
{
    auto edited = m_persistent;
    edited.currentSyncState = CoordinatorState::cancelled;
    // Cancelling is not counted as a failure: the failure time is cleared and no error message is
    // shown, while the code and text still say why the sync stopped.
    edited.lastSyncFailureAt.reset();
    edited.lastSyncFailureCode = CatalogSyncFailureCode::cancelled;
    edited.lastSyncFailureMessage = L10n::text("catalog_sync.cancelled");
    assign(m_persistent, edited);
    m_stateFollowsTransfer = false;
    assign(m_lastErrorMessage, std::optional<std::string>{});
    persistDurableState("cancelled", std::move(done));
}

void PhoneCatalogSharingCoordinator::recordFailure(const CatalogSyncError& error, CatalogSyncRuntimeState state,
                                                   Done done, std::string_view role)
{
    const auto code = error.failureCode();
    auto edited = m_persistent;
    edited.currentSyncState = state;
    edited.lastSyncFailureAt = std::chrono::system_clock::now();
    edited.lastSyncFailureCode = code;
    edited.lastSyncFailureMessage = L10n::text(error.userMessageKey());
    assign(m_persistent, edited);
    m_stateFollowsTransfer = false;
    assign(m_lastErrorMessage, edited.lastSyncFailureMessage);
    const auto stage = std::string(toString(state));
    // The code, stage and role are copied because `error` and the view behind `role` may be gone
    // when the save returns. The failure is logged after the save has been tried, whether or not
    // it worked.
    persistDurableState(stage, [code, stage, done, role = std::string(role)] {
        CatalogSyncLog::failure(code, stage, role);
        finish(done);
    });
}

void PhoneCatalogSharingCoordinator::recordReceiveEnded(const CatalogSyncError& error, Done done)
{
    // The attempt time goes into m_persistent first, since recordFailure starts from a copy of it;
    // both then reach the database in one save.
    auto attempted = m_persistent;
    attempted.lastSyncAttemptAt = std::chrono::system_clock::now();
    assign(m_persistent, attempted);
    recordFailure(error, CoordinatorState::failed, std::move(done), "desktop");
}

void PhoneCatalogSharingCoordinator::persistDurableState(const std::string& stage, Done done)
{
    auto& database = m_database;
    // The record is copied at the time of the call, so edits made while the save is under way do
    // not change what is written.
    offExecutor<bool>(
        [&database, state = m_persistent] {
            CatalogStore(database).saveCatalogSyncPersistentState(state);
            return true;
        },
        [this, stage, done](std::optional<bool> saved) {
            // A failed save replaces the message shown with the database error, but `done` still
            // runs, so a send is never left hanging on it.
            if (!saved) {
                assign(m_lastErrorMessage, std::optional(L10n::text("error.database")));
                CatalogSyncLog::failure(CatalogSyncFailureCode::unknown, "persist-" + stage, "local");
            }
            finish(done);
        });
}

} // namespace tessavane
