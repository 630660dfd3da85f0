/*
 * Runs a collection sync on request, follows the ones the phone starts, and keeps the outcome both
 * in memory and in the database. Database work runs in the background and its results come back
 * through the executor, where the members are changed and observers notified. A sync started here
 * goes from runSyncNow through pollTransfer to one of the record methods; one started by the phone
 * comes in through the two adopt methods and ends in the same record methods. Reads and writes of
 * the stored sync state share the m_stateWrites lane to keep their order.
 */
#include "services/phone_collection_sync/phone_collection_sync_coordinator.h"

#include "data/stores/cloud_sync/cloud_sync_state_store.h"
#include "data/stores/phone_collection_sync/phone_sync_state_store.h"
#include "data/stores/settings/settings_store.h"
#include "foundation/localization/l10n.h"
#include "foundation/time/date_display_format.h"
#include "models/phone_collection_sync/collection_sync_log.h"
#include "models/phone_collection_sync/local_collection_batch.h"
#include "services/peer_link/local_peer_runtime.h"
#include "services/phone_collection_sync/local_collection_peer_session.h"

namespace tessavane {
namespace {

using RuntimeState = LocalCollectionSyncRuntimeState;
using SessionPhase = LocalCollectionSyncSessionPhase;

bool isInFlight(RuntimeState state)
{
    switch (state) {
    case RuntimeState::connecting:
    case RuntimeState::exchangingManifests:
    case RuntimeState::sending:
    case RuntimeState::receiving:
    case RuntimeState::transferringImages:
    case RuntimeState::merging:
        return true;
    default:
        return false;
    }
}

// The session knows finer phases than the runtime state does. Those listed here count as in flight
// whatever runtimeState maps them to.
bool isInFlight(SessionPhase phase)
{
    return isInFlight(runtimeState(phase)) || phase == SessionPhase::preparing || phase == SessionPhase::negotiating ||
           phase == SessionPhase::transferring || phase == SessionPhase::applying || phase == SessionPhase::verifying ||
           phase == SessionPhase::acknowledging;
}

std::string messageOf(const LocalCollectionSyncError& error)
{
    return L10n::text(userMessageKey(error.failureCode()));
}

} // namespace

// Carries one round of database reads from the background to the executor. An empty state or
// counts means that read failed, and the value already in memory is kept.
struct PhoneCollectionSyncCoordinator::LocalFacts {
    std::optional<LocalCollectionSyncPersistentState> state;
    std::optional<LocalCollectionEntityCounts> counts;
    std::int64_t openConflicts = 0;
    bool isolated = false;
};

// Members are initialised in the order of their declaration, so m_environment has to be declared
// ahead of m_stateWrites and m_timers, which read from it.
PhoneCollectionSyncCoordinator::PhoneCollectionSyncCoordinator(SQLiteDatabase& database, ImageCacheManager& imageCache,
                                                               std::filesystem::path directory,
                                                               LocalPeerRuntime& runtime, Environment environment)
    : m_database(database)
    , m_imageCache(imageCache)
    , m_directory(std::move(directory))
    , m_runtime(runtime)
    , m_environment(std::move(environment))
    , m_stateWrites(m_environment.runInBackground)
    , m_timers(m_environment.timers, m_observed)
    , m_discovery(runtime, m_observed, discoveryOwner())
{
    if (!m_environment.now) {
        m_environment.now = [] { return std::chrono::system_clock::now(); };
    }
}

PhoneCollectionSyncCoordinator::~PhoneCollectionSyncCoordinator() = default;

template <typename Result>
CollectionSyncWait<Result> PhoneCollectionSyncCoordinator::onBackground(std::function<Result()> job)
{
    return onRunner(m_environment.runInBackground, std::move(job));
}

// Meant for work on the stored sync state: a load queued here runs in line with the saves of
// persistDurableState instead of racing them.
template <typename Result>
CollectionSyncWait<Result> PhoneCollectionSyncCoordinator::onStateWrites(std::function<Result()> job)
{
    return onRunner<Result>([lane = m_stateWrites](std::function<void()> work) { lane.run(std::move(work)); },
                            std::move(job));
}

// Turns a job into something a coroutine can await. The job runs on the given runner, and its
// result or exception is posted to the executor, so the coroutine continues there and may touch
// members. If the coordinator is gone by then, the waiter is not called and the coroutine goes no
// further. The job itself runs off the executor and must not use members; callers capture the
// database reference instead.
template <typename Result>
CollectionSyncWait<Result> PhoneCollectionSyncCoordinator::onRunner(BackgroundRunner runner,
                                                                    std::function<Result()> job)
{
    std::weak_ptr<PhoneCollectionSyncCoordinator> weak = weak_from_this();
    return CollectionSyncWait<Result>(
        [this, weak, runner = std::move(runner), job = std::move(job)](CollectionSyncWaiter<Result> resume) {
            auto& executor = m_environment.executor;
            runner([weak, &executor, job, resume = std::move(resume)]() mutable {
                std::optional<Result> result;
                std::exception_ptr failure;
                try {
                    result = job();
                } catch (...) {
                    failure = std::current_exception();
                }
                // Moved, so the failure is held on one thread at a time.
                executor.post([weak, resume = std::move(resume), result = std::move(result),
                               failure = std::move(failure)]() mutable {
                    if (const auto self = weak.lock()) {
                        // The waiter runs first, so changes made by the resumed coroutine up to
                        // its next suspension are covered by the notification that follows.
                        resume(std::move(result), failure);
                        self->notifyIfChanged();
                    }
                });
            });
        });
}

void PhoneCollectionSyncCoordinator::after(std::chrono::milliseconds delay, std::function<void()> work)
{
    m_timers.after(weak_from_this(), delay, std::move(work));
}

int PhoneCollectionSyncCoordinator::addObserver(std::function<void()> observer)
{
    return m_observed.addObserver(std::move(observer));
}

void PhoneCollectionSyncCoordinator::removeObserver(int token)
{
    m_observed.removeObserver(token);
}

// Null when the runtime has no session or one of another type, so callers test the result before
// using it.
std::shared_ptr<LocalCollectionPeerSession> PhoneCollectionSyncCoordinator::collectionSession() const
{
    return std::dynamic_pointer_cast<LocalCollectionPeerSession>(m_runtime.collectionSession());
}

// ---- Launch and local state ----

void PhoneCollectionSyncCoordinator::bootstrap(Done done)
{
    runBootstrap(std::move(done));
}

CollectionSyncTask PhoneCollectionSyncCoordinator::runBootstrap(Done done)
{
    // The idle state stands in when the load below throws, so a database failure doesn't stop the
    // launch.
    auto state = LocalCollectionSyncPersistentState::idle();
    try {
        auto stateStep = onStateWrites<LocalCollectionSyncPersistentState>(
            [&database = m_database] { return PhoneSyncStateStore(database).loadLocalCollectionSyncState(); });
        state = co_await stateStep;
    } catch (...) {
    }
    // No sync can still be running right after a launch, so a stored in-flight state belongs to a
    // run that was cut off. A stored "sending" without an error, for example, becomes failed with
    // the interrupted text, while an error that was stored is kept.
    if (isInFlight(state.currentSyncState)) {
        state.currentSyncState = RuntimeState::failed;
        if (!state.lastError) {
            state.lastError = L10n::text("collection_sync.transfer_interrupted");
        }
    }
    assign(m_persistent, state);
    // The reason of a failure stored by an earlier run shows as it did then.
    if (state.currentSyncState == RuntimeState::failed && state.lastError) {
        assign(m_lastErrorMessage, state.lastError);
    }
    // Comes after both assignments because noteOutcome copies the state, the error and the message
    // as they stand at this moment.
    noteOutcome();
    if (m_persistent.currentSyncState == RuntimeState::failed) {
        try {
            auto saveStep = onStateWrites<bool>([&database = m_database, state] {
                PhoneSyncStateStore(database).saveLocalCollectionSyncState(state);
                return true;
            });
            co_await saveStep;
        } catch (...) {
        }
    }
    // The counts and the purge isolation are loaded before the peer is started and before done is
    // called.
    auto refreshedStep = refreshed();
    co_await refreshedStep;
    startPeerIfNeeded();
    notifyIfChanged();
    if (done) {
        done();
    }
}

void PhoneCollectionSyncCoordinator::refreshLocal(Done done)
{
    runRefreshLocal([done = std::move(done)](std::optional<bool>, std::exception_ptr) {
        if (done) {
            done();
        }
    });
}

// Lets a coroutine await the same refresh that refreshLocal offers with a plain callback.
CollectionSyncWait<bool> PhoneCollectionSyncCoordinator::refreshed()
{
    return CollectionSyncWait<bool>([this](CollectionSyncWaiter<bool> done) { runRefreshLocal(std::move(done)); });
}

CollectionSyncTask PhoneCollectionSyncCoordinator::runRefreshLocal(CollectionSyncWaiter<bool> done)
{
    // On the writes' lane: what it reads is what the writes made before it left.
    auto factsStep = onStateWrites<LocalFacts>([&database = m_database] {
        LocalFacts facts;
        PhoneSyncStateStore store(database);
        // Each read has its own try block, so one that fails doesn't take the others with it.
        try {
            facts.state = store.loadLocalCollectionSyncState();
        } catch (const std::exception&) {
        }
        try {
            facts.counts = store.localCollectionEntityCounts();
        } catch (const std::exception&) {
        }
        try {
            facts.openConflicts = std::int64_t(CloudSyncStateStore(database).openConflicts().size());
        } catch (const std::exception&) {
        }
        try {
            facts.isolated =
                SettingsStore(database).metadata("personal_data_purge_isolation") == std::optional<std::string>("1");
        } catch (const std::exception&) {
        }
        return facts;
    });
    const auto facts = co_await factsStep;
    // The stored state replaces the one in memory. Changes to m_persistent that were not handed to
    // persistDurableState are therefore lost at the next refresh.
    if (facts.state) {
        assign(m_persistent, *facts.state);
    }
    if (facts.counts) {
        assign(m_localCounts, *facts.counts);
    }
    assign(m_openConflictCount, facts.openConflicts);
    assign(m_isPurgeIsolated, facts.isolated);
    refreshPeerState();
    notifyIfChanged();
    done(true, nullptr);
}

// The first matching condition wins, so the order sets the priority. A failed state shows as
// failed even while no phone is connected, and purge isolation hides both. "Up to date" remains
// for a connected, compatible phone with an earlier success and a state none of the branches name.
LocalizableResource PhoneCollectionSyncCoordinator::statusTitle() const
{
    const auto state = m_persistent.currentSyncState;
    const char* key = "collection_sync.up_to_date";
    if (m_isPurgeIsolated) {
        key = "collection_sync.purge_isolated";
    } else if (state == RuntimeState::failed) {
        key = "collection_sync.status_failed";
    } else if (state == RuntimeState::cancelled) {
        key = "collection_sync.cancelled";
    } else if (m_isSyncing || isInFlight(state)) {
        key = "collection_sync.syncing";
    } else if (m_isPeerIncompatible) {
        key = "collection_sync.incompatible_protocol";
    } else if (!isPeerConnected()) {
        key = "collection_sync.not_connected";
    } else if (state == RuntimeState::completed) {
        key = "collection_sync.complete";
    } else if (!m_persistent.lastSuccessfulSync) {
        key = "collection_sync.ready_to_sync";
    }
    return {key};
}

std::string PhoneCollectionSyncCoordinator::lastSyncedText() const
{
    if (!m_persistent.lastSuccessfulSync) {
        return L10n::text("dashboard.never_updated");
    }
    return DateDisplayFormat::abbreviatedDateShortTime(*m_persistent.lastSuccessfulSync);
}

void PhoneCollectionSyncCoordinator::resumeAfterPersonalDataPurge(Done done)
{
    std::weak_ptr<PhoneCollectionSyncCoordinator> weak = weak_from_this();
    // The refresh is posted once the write has ended, so it reads the flag as it was left. If the
    // write failed, the flag cleared in memory is overwritten again by the stored one.
    m_environment.runInBackground([weak, &database = m_database, &executor = m_environment.executor, done] {
        try {
            SettingsStore(database).setMetadata("personal_data_purge_isolation", "0");
        } catch (const std::exception&) {
        }
        executor.post([weak, done] {
            if (const auto self = weak.lock()) {
                self->assign(self->m_isPurgeIsolated, false);
                self->assign(self->m_lastErrorMessage, std::optional<std::string>());
                self->refreshLocal(done);
            }
        });
    });
}

// ---- Syncing ----

void PhoneCollectionSyncCoordinator::syncNow(Done done)
{
    runSyncNow(std::move(done));
}

CollectionSyncTask PhoneCollectionSyncCoordinator::runSyncNow(Done done)
{
    startPeerIfNeeded();
    refreshPeerState();
    // Holds done by reference, which works because the parameter lives in the coroutine's frame
    // across its suspensions. Each way out calls finish, so done also runs for a sync that never
    // started.
    const auto finish = [this, &done] {
        notifyIfChanged();
        if (done) {
            done();
        }
    };
    if (!isPeerConnected()) {
        assign(m_lastErrorMessage, std::optional(L10n::text("collection_sync.peer_unavailable")));
        auto recordFailureStep = recordFailure(LocalCollectionSyncError(LocalCollectionSyncError::Kind::notConnected));
        co_await recordFailureStep;
        finish();
        co_return;
    }
    if (m_isPurgeIsolated) {
        assign(m_lastErrorMessage, std::optional(L10n::text("collection_sync.purge_isolated")));
        auto recordFailureStep2 =
            recordFailure(LocalCollectionSyncError(LocalCollectionSyncError::Kind::personalDataPurgeIsolated));
        co_await recordFailureStep2;
        finish();
        co_return;
    }
    auto session = collectionSession();
    // A second request during a running sync records nothing and leaves the message alone. The
    // session is checked too, since a sync started by the phone doesn't have to set m_isSyncing.
    if (m_isSyncing || (session && isInFlight(session->sessionPhase()))) {
        CollectionSyncLog::session(session ? session->activeSyncTransferID() : std::nullopt, "IGNORE START",
                                   "coordinator-already-syncing");
        finish();
        co_return;
    }
    assign(m_isSyncing, true);
    // While this is set, adoptSessionFailureIfNeeded stays out, so a failure of this run is
    // recorded once, further down.
    m_followsOwnSync = true;
    assign(m_lastErrorMessage, std::optional<std::string>());
    m_observedSuccessTransferID.reset();
    if (session) {
        // pollTransfer reads the session's last error, and one left over from an earlier run would
        // be taken for this one's.
        session->clearLastError();
    }
    // The attempt is handed to the database before the session starts. If the app ends during the
    // sync, runBootstrap finds the in-flight state and reports an interruption.
    auto recordAttemptStep = recordAttempt(RuntimeState::exchangingManifests);
    co_await recordAttemptStep;
    // The session can change while the coroutine is suspended, so it is fetched again after each
    // longer wait rather than reused.
    session = collectionSession();
    if (session) {
        session->syncNow();
    }
    auto resultStep = waitForTransfer();
    const auto result = co_await resultStep;
    session = collectionSession();
    const auto error = session ? session->lastError() : std::nullopt;
    using ErrorKind = LocalCollectionSyncError::Kind;
    // The session's own error counts for more than the poll result: one that arrives just as the
    // wait succeeds still ends as a failure. A timeout without any error falls to the last branch
    // and is recorded as transferInterrupted.
    if ((error && error->kind() == ErrorKind::cancelled) || result == WaitResult::cancelled) {
        auto recordCancelledStep = recordCancelled();
        co_await recordCancelledStep;
    } else if (error) {
        auto recordFailureStep3 = recordFailure(*error);
        co_await recordFailureStep3;
    } else if (result == WaitResult::succeeded) {
        auto recordSuccessStep = recordSuccess();
        co_await recordSuccessStep;
    } else {
        auto recordFailureStep4 = recordFailure(LocalCollectionSyncError(ErrorKind::transferInterrupted));
        co_await recordFailureStep4;
    }
    assign(m_isSyncing, false);
    m_followsOwnSync = false;
    // Its end is recorded: the mirror does not take the same failure for one of the phone's.
    if (session) {
        m_observedFailureTransferID = session->activeSyncTransferID();
    }
    auto refreshedStep = refreshed();
    co_await refreshedStep;
    finish();
}

CollectionSyncWait<PhoneCollectionSyncCoordinator::WaitResult> PhoneCollectionSyncCoordinator::waitForTransfer()
{
    return CollectionSyncWait<WaitResult>([this](CollectionSyncWaiter<WaitResult> resume) {
        // The deadline is fixed once here and passed along, so further rounds of polling don't
        // extend it.
        pollTransfer(m_environment.now() + syncDeadline, std::make_shared<bool>(false), std::move(resume));
    });
}

// Checks the session once and either resumes the waiter and returns, or schedules another round
// that takes the waiter over, so it is resumed at most once. activitySeen is shared by the rounds:
// after the session has been seen working, an error outside an in-flight phase ends the wait.
void PhoneCollectionSyncCoordinator::pollTransfer(std::chrono::system_clock::time_point deadline,
                                                  std::shared_ptr<bool> activitySeen,
                                                  CollectionSyncWaiter<WaitResult> resume)
{
    if (m_environment.now() >= deadline) {
        resume(WaitResult::timedOut, nullptr);
        return;
    }
    refreshPeerState();
    if (const auto session = collectionSession()) {
        const auto phase = session->sessionPhase();
        if (session->isSending() || session->isReceiving() || isInFlight(phase)) {
            *activitySeen = true;
        }
        const auto& error = session->lastError();
        if (error && error->kind() == LocalCollectionSyncError::Kind::cancelled) {
            resume(WaitResult::cancelled, nullptr);
            return;
        }
        // The completed phase alone is not enough. The progress must have reached its "complete"
        // stage and no error may be set.
        if (phase == SessionPhase::completed && session->progress().stage == "complete" && !error) {
            resume(WaitResult::succeeded, nullptr);
            return;
        }
        // A start the session refused before any activity ends the wait at once, not after the deadline.
        if (error && !isInFlight(phase) && (*activitySeen || session->refusedAtStart())) {
            resume(WaitResult::failed, nullptr);
            return;
        }
    }
    after(pollPause, [this, deadline, activitySeen, resume = std::move(resume)]() mutable {
        pollTransfer(deadline, activitySeen, std::move(resume));
    });
}

// ---- Recording ----

CollectionSyncWait<bool> PhoneCollectionSyncCoordinator::recordAttempt(LocalCollectionSyncRuntimeState state)
{
    m_persistent.currentSyncState = state;
    // A relaunch that finds the attempt unfinished says it was interrupted, not why an older one failed.
    m_persistent.lastError.reset();
    m_observed.markChanged();
    return persistDurableState(std::string(toString(state)));
}

CollectionSyncWait<bool> PhoneCollectionSyncCoordinator::recordFailure(const LocalCollectionSyncError& error)
{
    m_persistent.currentSyncState = RuntimeState::failed;
    m_persistent.lastError = messageOf(error);
    m_observed.markChanged();
    assign(m_lastErrorMessage, m_persistent.lastError);
    noteOutcome(error);
    return persistDurableState("failed");
}

// Must run after the state, error and message are set, since it copies all three. A failure caused
// by the link's version is left out of the copy: if the last sync completed and the next attempt
// fails on the version, m_lastOutcome still says completed, and forgetPastVersionFailure can bring
// that back.
void PhoneCollectionSyncCoordinator::noteOutcome(const std::optional<LocalCollectionSyncError>& failure)
{
    m_standsOnLinkVersion =
        failure && failure->kind() == LocalCollectionSyncError::Kind::incompatibleProtocol && m_isPeerIncompatible;
    if (!m_standsOnLinkVersion) {
        m_lastOutcome = Outcome{m_persistent.currentSyncState, m_persistent.lastError, m_lastErrorMessage};
    }
}

CollectionSyncTask PhoneCollectionSyncCoordinator::forgetPastVersionFailure()
{
    // If another outcome has replaced the version failure in the meantime, there is nothing to
    // take back.
    if (!m_standsOnLinkVersion || m_persistent.currentSyncState != RuntimeState::failed) {
        co_return;
    }
    // The phone is back at this version: a sync cut short by its link's version is no outcome any more, and what
    // the last sync that ran ended in shows again (never an "up to date" that no sync found).
    m_standsOnLinkVersion = false;
    m_persistent.currentSyncState = m_lastOutcome.state;
    m_persistent.lastError = m_lastOutcome.lastError;
    m_observed.markChanged();
    assign(m_lastErrorMessage, m_lastOutcome.message);
    // The restored outcome is saved as well; otherwise the next refresh would load the version
    // failure again.
    auto persistStep = persistDurableState(std::string(toString(m_lastOutcome.state)));
    co_await persistStep;
    notifyIfChanged();
}

CollectionSyncWait<bool> PhoneCollectionSyncCoordinator::recordCancelled()
{
    m_persistent.currentSyncState = RuntimeState::cancelled;
    m_observed.markChanged();
    assign(m_lastErrorMessage, std::optional(L10n::text("collection_sync.cancelled")));
    noteOutcome();
    return persistDurableState("cancelled");
}

CollectionSyncWait<bool> PhoneCollectionSyncCoordinator::recordSuccess()
{
    return CollectionSyncWait<bool>([this](CollectionSyncWaiter<bool> done) { runRecordSuccess(std::move(done)); });
}

// Gathers the facts of the finished sync, fills the durable state and saves it. Facts that can't
// be had keep their earlier values: without a manifest the received revision stays, and if the
// local revision can't be read, the last sent one does.
CollectionSyncTask PhoneCollectionSyncCoordinator::runRecordSuccess(CollectionSyncWaiter<bool> done)
{
    const auto session = collectionSession();
    // The session, peer and manifest facts are read before the wait for the local revision, so a
    // change during that wait doesn't mix another sync's values into this record.
    const auto applied = session ? session->lastApplyResult() : std::nullopt;
    std::optional<std::string> peerDevice;
    if (m_remoteStatus) {
        peerDevice = m_remoteStatus->deviceID;
    } else if (m_remoteManifest) {
        peerDevice = m_remoteManifest->deviceID;
    }
    const auto remoteRevision =
        m_remoteManifest ? m_remoteManifest->collectionRevision : m_persistent.lastReceivedRevision;
    const auto images = session ? session->lastImagesTransferred() : m_progress.imagesCompleted;
    auto localRevision = m_persistent.lastSentRevision;
    try {
        auto localRevisionStep = onBackground<std::int64_t>(
            [&database = m_database] { return PhoneSyncStateStore(database).localCollectionRevision(); });
        localRevision = co_await localRevisionStep;
    } catch (...) {
    }
    auto& state = m_persistent;
    const Timestamp now = m_environment.now();
    state.currentSyncState = RuntimeState::completed;
    if (peerDevice) {
        state.pairedDeviceID = peerDevice;
    }
    if (peerName()) {
        state.pairedDeviceName = peerName();
    }
    state.lastSuccessfulSync = now;
    state.lastReceivedRevision = remoteRevision;
    state.lastSentRevision = localRevision;
    // Built after pairedDeviceID is updated above, so that the token names the peer of this sync.
    state.lastSyncToken = LocalCollectionSyncToken::make(state.pairedDeviceID.value_or(""), remoteRevision, now);
    state.lastError.reset();
    state.protocolVersion = 1;
    if (applied) {
        state.lastUploadedCount = applied->applied;
        state.lastDownloadedCount = applied->applied;
    }
    state.lastImagesTransferred = images;
    state.lastConflicts = applied ? applied->conflicts : m_openConflictCount;
    m_observed.markChanged();
    assign(m_lastErrorMessage, std::optional<std::string>());
    noteOutcome();
    auto persistDurableStateStep = persistDurableState("completed");
    co_await persistDurableStateStep;
    done(true, nullptr);
}

CollectionSyncWait<bool> PhoneCollectionSyncCoordinator::persistDurableState(std::string stage)
{
    // The copy is taken at the call. Later changes to m_persistent don't reach this save and need
    // one of their own.
    const auto copy = m_persistent;
    std::weak_ptr<PhoneCollectionSyncCoordinator> weak = weak_from_this();
    return CollectionSyncWait<bool>([this, weak, copy, stage](CollectionSyncWaiter<bool> done) {
        auto& executor = m_environment.executor;
        m_stateWrites.run([weak, copy, stage, &database = m_database, &executor, done]() mutable {
            bool saved = true;
            try {
                PhoneSyncStateStore(database).saveLocalCollectionSyncState(copy);
            } catch (const std::exception&) {
                // A failed save is not thrown. The waiter still gets true and the caller carries
                // on, while the user sees the database message, so callers can't tell from the
                // result whether the state was stored.
                saved = false;
            }
            executor.post([weak, saved, stage, done]() mutable {
                const auto self = weak.lock();
                if (!self) {
                    return;
                }
                if (!saved) {
                    self->assign(self->m_lastErrorMessage, std::optional(L10n::text("error.database")));
                    CollectionSyncLog::failure("reconciliationFailed", "persist-" + stage);
                }
                done(true, nullptr);
                self->notifyIfChanged();
            });
        });
    });
}

// Takes over a success at most once per transfer, told apart by its ID, however often it is
// called. It doesn't look at the session's phase, so the caller has to know that the sync
// succeeded.
void PhoneCollectionSyncCoordinator::adoptSessionSuccessIfNeeded(
    const std::shared_ptr<LocalCollectionPeerSession>& session)
{
    if (!session || !session->activeSyncTransferID() ||
        m_observedSuccessTransferID == session->activeSyncTransferID()) {
        return;
    }
    // Noted before the work is posted, so a second call that comes in before finishObservedSuccess
    // runs is turned away.
    m_observedSuccessTransferID = session->activeSyncTransferID();
    std::weak_ptr<PhoneCollectionSyncCoordinator> weak = weak_from_this();
    m_environment.executor.post([weak] {
        if (const auto self = weak.lock()) {
            self->finishObservedSuccess();
        }
    });
}

void PhoneCollectionSyncCoordinator::adoptSessionFailureIfNeeded(
    const std::shared_ptr<LocalCollectionPeerSession>& session)
{
    using Phase = LocalCollectionSyncSessionPhase;
    // Skips syncs that runSyncNow is following and transfers whose end is already noted.
    // runSyncNow writes its own transfer ID into m_observedFailureTransferID when it ends, which
    // keeps its failure out after m_followsOwnSync is cleared.
    if (!session || m_followsOwnSync || !session->activeSyncTransferID() ||
        m_observedFailureTransferID == session->activeSyncTransferID()) {
        return;
    }
    const auto phase = session->sessionPhase();
    if (phase != Phase::failed && phase != Phase::cancelled && phase != Phase::disconnected) {
        return;
    }
    m_observedFailureTransferID = session->activeSyncTransferID();
    assign(m_isSyncing, false);
    // Over a link to a phone of another version a sync fails as with no phone at all; the reason shown is the version.
    auto error = m_isPeerIncompatible
                     ? std::optional(LocalCollectionSyncError(LocalCollectionSyncError::Kind::incompatibleProtocol, 0))
                     : session->lastError();
    std::weak_ptr<PhoneCollectionSyncCoordinator> weak = weak_from_this();
    m_environment.executor.post([weak, error = std::move(error)] {
        if (const auto self = weak.lock()) {
            self->finishObservedFailure(error);
        }
    });
}

CollectionSyncTask PhoneCollectionSyncCoordinator::finishObservedFailure(std::optional<LocalCollectionSyncError> error)
{
    using ErrorKind = LocalCollectionSyncError::Kind;
    if (error && error->kind() == ErrorKind::cancelled) {
        auto recordCancelledStep = recordCancelled();
        co_await recordCancelledStep;
    } else {
        // A session can end as failed or disconnected without an error; it then counts as
        // interrupted.
        auto recordFailureStep =
            recordFailure(error.value_or(LocalCollectionSyncError(ErrorKind::transferInterrupted)));
        co_await recordFailureStep;
    }
    // What the phone's batch changed before the failure (nothing of a batch that did not apply) shows in the counts.
    auto refreshedStep = refreshed();
    co_await refreshedStep;
    notifyIfChanged();
}

CollectionSyncTask PhoneCollectionSyncCoordinator::finishObservedSuccess()
{
    // If the load fails, the state in memory is judged instead.
    auto loaded = m_persistent;
    try {
        auto loadedStep = onStateWrites<LocalCollectionSyncPersistentState>(
            [&database = m_database] { return PhoneSyncStateStore(database).loadLocalCollectionSyncState(); });
        loaded = co_await loadedStep;
    } catch (...) {
    }
    // A stored state that already shows a completed sync with a time and no error is taken over as
    // it is. In any other case recordSuccess builds the record from the session and saves it.
    if (loaded.currentSyncState == RuntimeState::completed && loaded.lastSuccessfulSync && !loaded.lastError) {
        assign(m_persistent, loaded);
        assign(m_lastErrorMessage, std::optional<std::string>());
        noteOutcome();
    } else {
        auto recordSuccessStep = recordSuccess();
        co_await recordSuccessStep;
    }
    // A sync the phone started changed the collection as much as one started here: the card's counts follow.
    auto refreshedStep = refreshed();
    co_await refreshedStep;
    notifyIfChanged();
}

} // namespace tessavane
