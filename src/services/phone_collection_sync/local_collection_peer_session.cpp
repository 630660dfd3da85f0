#include "services/phone_collection_sync/local_collection_peer_session.h"

#include "data/stores/settings/settings_store.h"
#include "data/stores/sync/phone_sync_state_store.h"
#include "data/stores/sync/sync_outbox_store.h"
#include "models/phone_collection_sync/collection_sync_log.h"
#include "services/peer_link/peer_link_session.h"
#include "services/peer_link/peer_link_transport.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace tessavane {
namespace {

using SyncPhase = LocalCollectionSyncSessionPhase;
using SyncErrorKind = LocalCollectionSyncError::Kind;

std::string upperCased(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char character) { return static_cast<char>(std::toupper(character)); });
    return result;
}

bool isActivePhase(SyncPhase phase)
{
    switch (phase) {
    case SyncPhase::preparing:
    case SyncPhase::negotiating:
    case SyncPhase::transferring:
    case SyncPhase::applying:
    case SyncPhase::verifying:
    case SyncPhase::acknowledging:
        return true;
    default:
        return false;
    }
}

} // namespace

// What the status reply says of this side, read off the executor.
struct LocalCollectionPeerSession::StatusFacts {
    LocalCollectionEntityCounts counts;
    LocalCollectionSyncPersistentState state;
    std::string deviceID;
    std::int64_t revision = 0;
};

std::shared_ptr<LocalCollectionPeerSession>
LocalCollectionPeerSession::create(PeerLinkSession& session, SQLiteDatabase& database, ImageCacheManager& imageCache,
                                   std::filesystem::path directory, std::function<std::string()> deviceName,
                                   Environment environment)
{
    std::shared_ptr<LocalCollectionPeerSession> made(new LocalCollectionPeerSession(
        session, database, imageCache, std::move(directory), std::move(deviceName), std::move(environment)));
    session.setCollectionHandler(made);
    made->resetIncomingTransferState();
    made->cleanupStagedCollectionFiles();
    // No one observes it yet: this only forgets what setting it up changed.
    made->publishChanges();
    return made;
}

LocalCollectionPeerSession::LocalCollectionPeerSession(PeerLinkSession& session, SQLiteDatabase& database,
                                                       ImageCacheManager& imageCache, std::filesystem::path directory,
                                                       std::function<std::string()> deviceName, Environment environment)
    : m_session(session)
    , m_database(database)
    , m_imageCache(imageCache)
    , m_directory(std::move(directory))
    , m_deviceName(std::move(deviceName))
    , m_environment(std::move(environment))
{
}

LocalCollectionPeerSession::~LocalCollectionPeerSession() = default;

int LocalCollectionPeerSession::addObserver(std::function<void()> observer)
{
    return m_observed.addObserver(std::move(observer));
}

void LocalCollectionPeerSession::removeObserver(int token)
{
    m_observed.removeObserver(token);
}

void LocalCollectionPeerSession::onExecutor(std::function<void()> work)
{
    std::weak_ptr<LocalCollectionPeerSession> weak = weak_from_this();
    m_environment.executor.post([weak, work = std::move(work)] {
        if (const auto self = weak.lock()) {
            work();
            self->publishChanges();
        }
    });
}

bool LocalCollectionPeerSession::isActive() const
{
    return isActivePhase(m_sessionPhase);
}

std::optional<std::string> LocalCollectionPeerSession::connectedPeerName() const
{
    const auto& peer = m_session.connectedPeer();
    return peer ? std::optional<std::string>(peer->displayName) : std::nullopt;
}

bool LocalCollectionPeerSession::isPeerTrusted() const
{
    const auto& peer = m_session.connectedPeer();
    return peer.has_value() && m_session.isTrusted(peer->id.rawValue);
}

void LocalCollectionPeerSession::requireTrustedPeer() const
{
    if (!m_session.isConnected()) {
        throw LocalCollectionSyncError(SyncErrorKind::notConnected);
    }
    if (!isPeerTrusted()) {
        throw LocalCollectionSyncError(SyncErrorKind::untrustedPeer);
    }
}

void LocalCollectionPeerSession::sendIgnoringFailure(const LocalCollectionSyncEnvelope& envelope)
{
    try {
        m_session.transport().sendCollection(envelope);
    } catch (const std::exception&) {
        // Only informs the peer: a lost message changes nothing here.
    }
}

void LocalCollectionPeerSession::sendError(const std::string& code, const std::string& detail)
{
    sendIgnoringFailure(LocalCollectionSyncEnvelope::errorMessage({code, detail}));
}

void LocalCollectionPeerSession::handlePeerConnected()
{
    const bool trusted = isPeerTrusted();
    const auto name = connectedPeerName();
    CollectionSyncLog::peer(true, trusted, name ? std::optional<std::string_view>(*name) : std::nullopt);
    CollectionSyncLog::session(m_activeSyncTransferID, "PEER CONNECTED", "");
    // The peer hears this side's status first, then the two requests.
    sendStatus([this] {
        sendIgnoringFailure(LocalCollectionSyncEnvelope::statusRequest());
        sendIgnoringFailure(LocalCollectionSyncEnvelope::manifestRequest(std::nullopt));
    });
    publishChanges();
}

void LocalCollectionPeerSession::sendStatus(std::function<void()> then)
{
    const bool trusted = isPeerTrusted();
    const auto deviceName = m_deviceName();
    auto& database = m_database;
    offExecutor<StatusFacts>(
        [&database] {
            PhoneSyncStateStore store(database);
            StatusFacts facts;
            facts.counts = store.localCollectionEntityCounts();
            facts.state = store.loadLocalCollectionSyncState();
            facts.deviceID = SyncOutboxStore(database).ensureInstallationIdentity(false);
            facts.revision = store.localCollectionRevision();
            return facts;
        },
        [this, trusted, deviceName, then](const StatusFacts& facts, std::exception_ptr failure) {
            if (!failure) {
                sendStatusWith(facts, trusted, deviceName);
            }
            if (then) {
                then();
            }
        });
}

void LocalCollectionPeerSession::sendStatusWith(const StatusFacts& facts, bool trusted, const std::string& deviceName)
{
    m_deviceID = facts.deviceID;
    LocalCollectionStatusPayload status;
    status.deviceID = facts.deviceID;
    status.deviceName = deviceName;
    status.protocolVersion = LocalCollectionSyncEnvelope::currentProtocolVersion;
    status.trusted = trusted;
    status.collectionRevision = facts.revision;
    status.collectionItemCount = facts.counts.collectionItems;
    status.wishlistItemCount = facts.counts.wishlistItems;
    status.setGoalCount = facts.counts.setGoals;
    status.userCardCount = facts.counts.userCards;
    status.lastSuccessfulSync = facts.state.lastSuccessfulSync;
    sendIgnoringFailure(LocalCollectionSyncEnvelope::statusResponse(std::move(status)));
}

void LocalCollectionPeerSession::handlePeerDisconnected()
{
    const auto name = connectedPeerName();
    if ((m_bothSidesApplied && isActive()) || (m_sessionPhase == SyncPhase::completed && m_didFinishCurrentSession)) {
        // The peer closed once everything was exchanged: the sync stands and its run finishes on its own.
        CollectionSyncLog::session(m_activeSyncTransferID, "PEER DISCONNECTED", "after=complete");
        CollectionSyncLog::peer(false, false, name ? std::optional<std::string_view>(*name) : std::nullopt);
        publishChanges();
        return;
    }
    if (m_syncTask) {
        m_syncTask->cancelled = true;
        m_syncTask.reset();
    }
    const LocalCollectionSyncError interrupted(SyncErrorKind::transferInterrupted);
    failWaiters(interrupted);
    assign(m_isSending, false);
    if (m_isReceiving) {
        failReceive(interrupted, false);
    }
    if (!m_lastError) {
        assign(m_lastError,
               std::optional<LocalCollectionSyncError>(LocalCollectionSyncError(SyncErrorKind::notConnected)));
    }
    if (isActive()) {
        setPhase(SyncPhase::disconnected);
    }
    cleanupStagedCollectionFiles();
    CollectionSyncLog::session(m_activeSyncTransferID, "PEER DISCONNECTED", "");
    CollectionSyncLog::peer(false, false, name ? std::optional<std::string_view>(*name) : std::nullopt);
    publishChanges();
}

void LocalCollectionPeerSession::syncNow()
{
    if (isActive()) {
        CollectionSyncLog::session(m_activeSyncTransferID, "IGNORE START", "session-already-active");
        return;
    }
    try {
        requireTrustedPeer();
    } catch (const LocalCollectionSyncError& error) {
        assign(m_lastError, std::optional<LocalCollectionSyncError>(error));
        assign(m_refusedAtStart, true);
        CollectionSyncLog::failure(toString(error.failureCode()), "syncNow");
        publishChanges();
        return;
    }
    assign(m_refusedAtStart, false);
    assign(m_lastError, std::optional<LocalCollectionSyncError>());
    m_cancelled = false;
    assign(m_isSending, true);
    setPhase(SyncPhase::preparing);
    auto task = std::make_shared<SyncTask>();
    m_syncTask = task;
    markChanged();
    onExecutor([this, task] { startInitiatorIfAllowed(task); });
    publishChanges();
}

void LocalCollectionPeerSession::clearLastError()
{
    assign(m_lastError, std::optional<LocalCollectionSyncError>());
    publishChanges();
}

void LocalCollectionPeerSession::startInitiatorIfAllowed(const std::shared_ptr<SyncTask>& task)
{
    const auto generation = m_transferGeneration;
    if (task->cancelled) {
        if (m_sessionPhase == SyncPhase::preparing) {
            setPhase(SyncPhase::cancelled);
            assign(m_isSending, false);
        }
        return;
    }
    auto& database = m_database;
    offExecutor<bool>(
        [&database] {
            return SettingsStore(database).metadata("personal_data_purge_isolation") == std::optional<std::string>("1");
        },
        [this, task, generation](bool isolated, std::exception_ptr failure) {
            // A read that fails counts as not isolated.
            continueInitiatorStart(task, generation, isolated && !failure);
        });
}

void LocalCollectionPeerSession::continueInitiatorStart(const std::shared_ptr<SyncTask>& task, std::int64_t generation,
                                                        bool isolated)
{
    if (m_transferGeneration != generation) {
        return;
    }
    const auto refuse = [this](const LocalCollectionSyncError& error) {
        assign(m_lastError, std::optional<LocalCollectionSyncError>(error));
        assign(m_isSending, false);
        setPhase(SyncPhase::failed);
        CollectionSyncLog::failure(toString(error.failureCode()), "syncNow");
    };
    if (isolated) {
        refuse(LocalCollectionSyncError(SyncErrorKind::personalDataPurgeIsolated));
        return;
    }
    try {
        requireTrustedPeer();
    } catch (const LocalCollectionSyncError& error) {
        refuse(error);
        return;
    }
    if (m_sessionPhase == SyncPhase::preparing && !task->cancelled) {
        runInitiatorSync();
    }
}

void LocalCollectionPeerSession::setPhase(LocalCollectionSyncSessionPhase phase)
{
    // A run that failed or was cancelled stays ended while its conversation finishes the step it was in; only a new
    // start leaves that phase.
    const bool ended = m_sessionPhase == SyncPhase::failed || m_sessionPhase == SyncPhase::cancelled;
    const bool midRun = phase == SyncPhase::transferring || phase == SyncPhase::applying ||
                        phase == SyncPhase::verifying || phase == SyncPhase::acknowledging;
    if (ended && midRun) {
        return;
    }
    assign(m_sessionPhase, phase);
    CollectionSyncLog::session(m_activeSyncTransferID, upperCased(toString(phase)), "");
}

// A failed waiter goes on at the executor's next turn, not inside the path that failed it: the failing path
// finishes first (a new transfer has its generation, a cancel its phase) and the run then reports on that state.
template <typename Value>
void LocalCollectionPeerSession::resumeLaterWithError(CollectionSyncWaiter<Value> waiter, std::exception_ptr failure)
{
    markChanged();
    onExecutor([waiter = std::move(waiter), failure] { waiter(std::nullopt, failure); });
}

void LocalCollectionPeerSession::failFileWaiters(const LocalCollectionSyncError& error)
{
    const auto failure = std::make_exception_ptr(error);
    if (m_batchWaiter) {
        auto waiter = std::move(m_batchWaiter);
        m_batchWaiter = nullptr;
        resumeLaterWithError(std::move(waiter), failure);
    }
    auto images = std::move(m_imageWaitersByChecksum);
    m_imageWaitersByChecksum.clear();
    for (auto& [checksum, waiter] : images) {
        resumeLaterWithError(std::move(waiter), failure);
    }
}

void LocalCollectionPeerSession::failCompleteWaiter(const LocalCollectionSyncError& error)
{
    if (m_completeWaiter) {
        auto waiter = std::move(m_completeWaiter->continuation);
        m_completeWaiter.reset();
        resumeLaterWithError(std::move(waiter), std::make_exception_ptr(error));
    }
}

void LocalCollectionPeerSession::failWaiters(const LocalCollectionSyncError& error)
{
    failFileWaiters(error);
    failCompleteWaiter(error);
    if (m_manifestWaiter) {
        auto waiter = std::move(m_manifestWaiter);
        m_manifestWaiter = nullptr;
        m_pendingManifestQueryID.reset();
        resumeLaterWithError(std::move(waiter), std::make_exception_ptr(error));
    }
}

void LocalCollectionPeerSession::failReceive(const LocalCollectionSyncError& error, bool notifyPeer)
{
    if (m_didFinishCurrentSession || m_sessionPhase == SyncPhase::completed) {
        CollectionSyncLog::session(m_activeSyncTransferID, "IGNORE STALE FAILURE", "");
        return;
    }
    assign(m_lastError, std::optional<LocalCollectionSyncError>(error));
    assign(m_isSending, false);
    assign(m_isReceiving, false);
    setPhase(SyncPhase::failed);
    m_session.transport().cancelCollectionFileTransfer();
    failWaiters(error);
    cleanupStagedCollectionFiles();
    const auto code = std::string(toString(error.failureCode()));
    CollectionSyncLog::failure(code, code);
    if (notifyPeer) {
        sendError(code, code);
    }
}

void LocalCollectionPeerSession::applyCancel(bool notifyPeer)
{
    m_cancelled = true;
    if (m_syncTask) {
        m_syncTask->cancelled = true;
    }
    if (notifyPeer) {
        sendIgnoringFailure(LocalCollectionSyncEnvelope::cancel());
    }
    m_session.transport().cancelCollectionFileTransfer();
    const LocalCollectionSyncError cancelled(SyncErrorKind::cancelled);
    failWaiters(cancelled);
    assign(m_isSending, false);
    assign(m_isReceiving, false);
    assign(m_lastError, std::optional<LocalCollectionSyncError>(cancelled));
    setPhase(SyncPhase::cancelled);
    assign(m_progress, LocalCollectionSyncProgress::idle());
    cleanupStagedCollectionFiles();
    CollectionSyncLog::failure("cancelled", "cancelled");
}

void LocalCollectionPeerSession::publishProgress(const std::string& stage, std::int64_t recordsCompleted,
                                                 std::int64_t recordsTotal, std::int64_t imagesCompleted,
                                                 std::int64_t imagesTotal)
{
    if (m_sessionPhase == SyncPhase::completed && stage != "complete") {
        return;
    }
    LocalCollectionSyncProgress next;
    next.sessionID = m_activeSyncTransferID;
    next.stage = stage;
    next.recordsCompleted = recordsCompleted;
    next.recordsTotal = recordsTotal;
    next.imagesCompleted = imagesCompleted;
    next.imagesTotal = imagesTotal;
    const bool sameSession = next.sessionID == m_progress.sessionID;
    const bool forward =
        m_progress.stage == "idle" || stage == "complete" || next.fraction() + 0.001 >= m_progress.fraction();
    if (sameSession && !forward) {
        CollectionSyncLog::session(m_activeSyncTransferID, "IGNORE REGRESSIVE PROGRESS", "");
        return;
    }
    assign(m_progress, std::move(next));
}

void LocalCollectionPeerSession::resetIncomingTransferState()
{
    m_incomingBatchBegin.reset();
    m_incomingBatchURL.reset();
    m_incomingImageBegins.clear();
    m_incomingFilesByTransferID.clear();
    m_incomingImagesByChecksum.clear();
    m_receivedImageHashes.clear();
    markChanged();
    failWaiters(LocalCollectionSyncError(SyncErrorKind::transferInterrupted));
}

void LocalCollectionPeerSession::cleanupStagedCollectionFiles()
{
    // Received resources nobody claimed go with the maps, so no peer file outlives its sync.
    std::error_code removal;
    for (const auto& [id, file] : m_incomingFilesByTransferID) {
        std::filesystem::remove(file, removal);
    }
    for (const auto& [checksum, file] : m_incomingImagesByChecksum) {
        std::filesystem::remove(file, removal);
    }
    m_incomingFilesByTransferID.clear();
    m_incomingImageBegins.clear();
    m_incomingImagesByChecksum.clear();
    markChanged();
    std::error_code error;
    std::filesystem::directory_iterator entries(m_directory, error);
    if (error) {
        return;
    }
    std::vector<std::filesystem::path> staged;
    for (const auto& entry : entries) {
        const auto name = entry.path().filename().string();
        if (name.starts_with(".")) {
            continue;
        }
        if (name.starts_with("incoming-image-") || name.starts_with("qvd-colrec-") || name.starts_with("qvd-colimg-")) {
            staged.push_back(entry.path());
        }
    }
    // What the link received for a sync that ended: no claim on it is left.
    if (m_environment.temporaryFolder) {
        std::error_code listing;
        for (const auto& entry :
             std::filesystem::directory_iterator(*m_environment.temporaryFolder / "CollectionSyncIncoming", listing)) {
            const auto name = entry.path().filename().string();
            if (name.starts_with("qvd-colrec-") || name.starts_with("qvd-colimg-")) {
                staged.push_back(entry.path());
            }
        }
    }
    for (const auto& path : staged) {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
}

} // namespace tessavane
