/*
 * Builds the parts of the collection sync, connects them to the phone link, and turns link events
 * and sync requests into calls on those parts. The parts share one m_state, from which the
 * published values are read, and one m_facts for the run. A handler lets the parts change the
 * state first and calls publishChanges at its end, so observers hear of the result rather than of
 * the steps. Sessions come from create, because the scheduler and the link can be given the shared
 * pointer only after construction.
 */
#include "services/phone_collection_sync/local_collection_peer_session.h"

#include "models/phone_collection_sync/collection_sync_log.h"
#include "services/peer_link/peer_link_session.h"
#include "services/phone_collection_sync/local_collection_batch_receiver.h"
#include "services/phone_collection_sync/local_collection_batch_sender.h"
#include "services/phone_collection_sync/local_collection_completion.h"
#include "services/phone_collection_sync/local_collection_incoming_files.h"
#include "services/phone_collection_sync/local_collection_peer_channel.h"
#include "services/phone_collection_sync/local_collection_peer_session_parts.h"
#include "services/phone_collection_sync/local_collection_session_scheduler.h"
#include "services/phone_collection_sync/local_collection_status_exchange.h"
#include "services/phone_collection_sync/local_collection_sync_conversation.h"
#include "services/phone_collection_sync/local_collection_sync_ending.h"

namespace tessavane {
namespace {

using SyncPhase = LocalCollectionSyncSessionPhase;

} // namespace

std::shared_ptr<LocalCollectionPeerSession>
LocalCollectionPeerSession::create(PeerLinkSession& session, SQLiteDatabase& database, ImageCacheManager& imageCache,
                                   std::filesystem::path directory, std::function<std::string()> deviceName,
                                   Environment environment)
{
    // The constructor is private, which std::make_shared could not reach, so the object is made
    // with new and handed to the shared pointer at once.
    std::shared_ptr<LocalCollectionPeerSession> made(new LocalCollectionPeerSession(
        session, database, imageCache, std::move(directory), std::move(deviceName), std::move(environment)));
    // Has to follow construction: no shared pointer to the session exists while its constructor
    // runs. It comes before the handler is installed, so the scheduler knows its owner by the time
    // link events can arrive.
    made->m_scheduler->bindOwner(made);
    session.setCollectionHandler(made);
    made->m_ending->resetIncomingTransferState();
    // The sweep goes by name prefix and takes staged outgoing batches as well as received files.
    // It belongs here, before this session has started a sync; run during one, it could remove
    // files still in use.
    made->m_files->removeStagedFiles();
    // No one observes it yet: this only forgets what setting it up changed.
    made->m_state.publishChanges();
    return made;
}

// Members are built in the order the header declares them, and each part receives references to
// earlier ones, so m_files can dereference m_scheduler but not the reverse. A new part must be
// declared after those it uses; destruction then runs backwards and takes the users first.
// directory is copied into several parts and so is not moved, while deviceName has a single taker
// and is.
LocalCollectionPeerSession::LocalCollectionPeerSession(PeerLinkSession& session, SQLiteDatabase& database,
                                                       ImageCacheManager& imageCache, std::filesystem::path directory,
                                                       std::function<std::string()> deviceName, Environment environment)
    : m_channel(std::make_unique<LocalCollectionPeerChannel>(session))
    , m_scheduler(std::make_unique<LocalCollectionSessionScheduler>(environment.executor, environment.timers,
                                                                    std::move(environment.runInBackground), m_state,
                                                                    std::move(environment.stateWrites)))
    , m_files(std::make_unique<LocalCollectionIncomingFiles>(
          m_state, *m_scheduler, LocalCollectionIncomingFiles::Folders{directory, environment.temporaryFolder},
          fileTimeout))
    , m_exchange(std::make_unique<LocalCollectionStatusExchange>(
          m_state, m_facts, *m_scheduler, *m_channel,
          LocalCollectionStatusExchange::Sources{database, directory, std::move(deviceName)}, manifestTimeout))
    , m_completion(std::make_unique<LocalCollectionCompletion>(
          LocalCollectionCompletion::Parts{m_state, m_facts, *m_scheduler, *m_channel, *m_exchange, *m_files}, database,
          completeTimeout))
    , m_ending(std::make_unique<LocalCollectionSyncEnding>(
          LocalCollectionSyncEnding::Parts{m_state, m_facts, *m_channel, *m_files, *m_exchange, *m_completion}))
    , m_sender(std::make_unique<LocalCollectionBatchSender>(
          LocalCollectionBatchSender::Parts{m_state, m_facts, *m_scheduler, *m_channel, *m_ending}, database, directory,
          std::move(environment.checkImages)))
    , m_receiver(std::make_unique<LocalCollectionBatchReceiver>(
          LocalCollectionBatchReceiver::Parts{m_state, m_facts, *m_scheduler, *m_channel, *m_files},
          LocalCollectionBatchReceiver::Stores{database, imageCache, directory, environment.notifications}))
    , m_conversation(std::make_unique<LocalCollectionSyncConversation>(
          LocalCollectionSyncConversation::Parts{m_state, m_facts, *m_scheduler, *m_channel, *m_files, *m_exchange,
                                                 *m_sender, *m_receiver, *m_completion, *m_ending},
          database))
{
}

// Defined here because the header only forward-declares the parts, and std::unique_ptr needs their
// complete types to delete them.
LocalCollectionPeerSession::~LocalCollectionPeerSession() = default;

// The reference points into m_exchange, so it must not be kept beyond the session's life, and the
// value behind it may change with later messages.
const std::optional<LocalCollectionManifest>& LocalCollectionPeerSession::remoteManifest() const
{
    return m_exchange->remoteManifest();
}

const std::optional<LocalCollectionStatusPayload>& LocalCollectionPeerSession::remoteStatus() const
{
    return m_exchange->remoteStatus();
}

void LocalCollectionPeerSession::handlePeerConnected()
{
    const bool trusted = m_channel->isPeerTrusted();
    const auto name = m_channel->connectedPeerName();
    CollectionSyncLog::peer(true, trusted, CollectionSyncLines::peerName(name));
    CollectionSyncLog::session(m_state.activeSyncTransferID(), "PEER CONNECTED", "");
    // The peer hears this side's status first, then the two requests.
    m_exchange->sendStatus([this] {
        m_channel->sendIgnoringFailure(LocalCollectionSyncEnvelope::statusRequest());
        m_channel->sendIgnoringFailure(LocalCollectionSyncEnvelope::manifestRequest(std::nullopt));
    });
    m_state.publishChanges();
}

void LocalCollectionPeerSession::handlePeerDisconnected()
{
    m_ending->endOnDisconnect();
    m_state.publishChanges();
}

void LocalCollectionPeerSession::handleCollectionFile(const UUID& transferID, const std::filesystem::path& fileURL)
{
    m_files->acceptFile(transferID, fileURL);
    m_state.publishChanges();
}

// The file is dropped first, then a pending wait is ended. The test is whether the session waits
// for any file at all, not for this one: if an image transfer fails while the batch is awaited,
// the receive still ends as transferInterrupted. With nobody waiting, the failure only drops the
// file and the sync goes on.
void LocalCollectionPeerSession::handleCollectionFileFailed(const UUID& transferID)
{
    m_files->forgetFile(transferID);
    if (m_files->isWaiting()) {
        const LocalCollectionSyncError interrupted(LocalCollectionSyncError::Kind::transferInterrupted);
        // The waiting runs and the receive end with the same error, so both report
        // transferInterrupted.
        m_files->failWaiters(interrupted);
        m_ending->failReceive(interrupted, true);
    }
    m_state.publishChanges();
}

void LocalCollectionPeerSession::syncNow()
{
    // A second request during a sync is only logged. It leaves the last error and the refused flag
    // as they were, so nothing needs publishing.
    if (m_state.isActive()) {
        CollectionSyncLog::session(m_state.activeSyncTransferID(), "IGNORE START", "session-already-active");
        return;
    }
    try {
        m_channel->requireTrustedPeer();
    } catch (const LocalCollectionSyncError& error) {
        // A refusal leaves no trace of a run: the error and the flag are set, but sending, phase
        // and task stay untouched, so the next call can start afresh.
        m_state.setLastError(error);
        m_state.setRefusedAtStart(true);
        CollectionSyncLog::failure(toString(error.failureCode()), "syncNow");
        m_state.publishChanges();
        return;
    }
    // Clears what an earlier attempt left, so a refusal or failure shown from now on belongs to
    // this run.
    m_state.setRefusedAtStart(false);
    m_state.setLastError(std::nullopt);
    m_state.setSending(true);
    m_state.setPhase(SyncPhase::preparing);
    // Each run gets a task object of its own. The closure below holds it too, so startInitiator
    // receives the task of this call even if m_facts.syncTask has been replaced by the time it
    // runs.
    auto task = std::make_shared<LocalCollectionRunFacts::SyncTask>();
    m_facts.syncTask = task;
    // The task is stored in m_facts, outside m_state, so the change is marked by hand for
    // publishChanges.
    m_state.markChanged();
    m_scheduler->onExecutor([this, task] { m_conversation->startInitiator(task); });
    m_state.publishChanges();
}

// Only the error is cleared; refusedAtStart keeps its value until the next syncNow that gets past
// the active check.
void LocalCollectionPeerSession::clearLastError()
{
    m_state.setLastError(std::nullopt);
    m_state.publishChanges();
}

} // namespace tessavane
