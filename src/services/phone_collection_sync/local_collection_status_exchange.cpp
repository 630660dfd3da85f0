/*
 * Answers the peer's questions about this side and keeps what the peer says of itself. Database
 * and file reads run off the executor, and their results come back to callbacks that send the
 * reply and then run the caller's continuation. A wait for the peer's manifest is tied to a random
 * query id, and an answer, a timeout or failWaiter can end it. The pending id, the stored manifest
 * and the waiter together tell whether an answer belongs to the present question, so they have to
 * be changed in step.
 */
#include "services/phone_collection_sync/local_collection_status_exchange.h"

#include "data/stores/phone_collection_sync/phone_sync_state_store.h"
#include "data/stores/sync_outbox/sync_outbox_store.h"
#include "models/phone_collection_sync/collection_sync_log.h"
#include "models/phone_collection_sync/local_collection_sync_limits.h"
#include "services/phone_collection_sync/local_collection_batch_sender.h"
#include "services/phone_collection_sync/local_collection_peer_channel.h"
#include "services/phone_collection_sync/local_collection_peer_session_parts.h"
#include "services/phone_collection_sync/local_collection_run_facts.h"
#include "services/phone_collection_sync/local_collection_session_scheduler.h"
#include "services/phone_collection_sync/local_collection_session_state.h"

#include <set>

namespace tessavane {
namespace {

using SyncErrorKind = LocalCollectionSyncError::Kind;

// The image count is passed in by the caller: for this side's manifest it is the number left after
// trimming, for the peer's the number received.
void logManifest(const LocalCollectionManifest& manifest, std::size_t images)
{
    CollectionSyncLog::logger().info(
        "[collection.sync.manifest] revision=" + std::to_string(manifest.collectionRevision) +
        " records=" + std::to_string(manifest.entities.collectionItems) + " images=" + std::to_string(images) +
        " device=" + CollectionSyncLines::prefix(manifest.deviceID, 8));
}

} // namespace

// What the status reply says of this side, read off the executor.
struct LocalCollectionStatusExchange::StatusFacts {
    LocalCollectionEntityCounts counts;
    LocalCollectionSyncPersistentState state;
    std::string deviceID;
    std::int64_t revision = 0;
};

// The state, facts, scheduler, channel and database are held by reference, so they must outlive
// this object.
LocalCollectionStatusExchange::LocalCollectionStatusExchange(LocalCollectionSessionState& state,
                                                             LocalCollectionRunFacts& facts,
                                                             LocalCollectionSessionScheduler& scheduler,
                                                             LocalCollectionPeerChannel& channel, Sources sources,
                                                             std::chrono::milliseconds manifestTimeout)
    : m_state(state)
    , m_facts(facts)
    , m_scheduler(scheduler)
    , m_channel(channel)
    , m_sources(std::move(sources))
    , m_manifestTimeout(manifestTimeout)
{
}

LocalCollectionStatusExchange::~LocalCollectionStatusExchange() = default;

std::optional<std::string> LocalCollectionStatusExchange::peerDeviceID() const
{
    if (m_remoteStatus) {
        return m_remoteStatus->deviceID;
    }
    if (m_remoteManifest) {
        return m_remoteManifest->deviceID;
    }
    return std::nullopt;
}

void LocalCollectionStatusExchange::sendStatus(std::function<void()> then)
{
    // Trust and device name are read before the job leaves the executor and are carried along to
    // the reply, so the background job touches only the database.
    const bool trusted = m_channel.isPeerTrusted();
    const auto deviceName = m_sources.deviceName();
    auto& database = m_sources.database;
    m_scheduler.offExecutor<StatusFacts>(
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
            // The status goes out only when all the reads succeeded; one that throws leaves no
            // half-filled reply.
            if (!failure) {
                sendStatusWith(facts, trusted, deviceName);
            }
            // The continuation may be empty, as it is by default, and calling an empty
            // std::function throws.
            if (then) {
                then();
            }
        });
}

void LocalCollectionStatusExchange::sendStatusWith(const StatusFacts& facts, bool trusted,
                                                   const std::string& deviceName)
{
    // The device id is also kept in the shared run facts, so it is known there once a status has
    // been sent.
    m_facts.deviceID = facts.deviceID;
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
    m_channel.sendIgnoringFailure(LocalCollectionSyncEnvelope::statusResponse(std::move(status)));
}

// An empty status clears the stored one, and peerDeviceID then falls back to the manifest.
void LocalCollectionStatusExchange::acceptStatus(const std::optional<LocalCollectionStatusPayload>& status)
{
    m_state.assign(m_remoteStatus, status);
}

// The query id travels with the response so that the asking side can match it to its question. The
// three reads fail separately: without the sync state or the image list a manifest still goes out,
// without the manifest itself nothing is sent, and `then` runs in each case.
void LocalCollectionStatusExchange::sendManifest(const std::optional<UUID>& queryID, std::function<void()> then)
{
    struct ManifestFacts {
        std::optional<LocalCollectionManifest> manifest;
        std::set<std::string> present;
    };
    const auto deviceName = m_sources.deviceName();
    m_scheduler.offExecutor<ManifestFacts>(
        [&database = m_sources.database, directory = m_sources.directory, deviceName] {
            ManifestFacts facts;
            PhoneSyncStateStore store(database);
            // If the read below throws, the idle state stays and its sync token goes into the
            // manifest.
            auto state = LocalCollectionSyncPersistentState::idle();
            try {
                state = store.loadLocalCollectionSyncState();
            } catch (const std::exception&) {
            }
            try {
                facts.manifest = store.localCollectionManifest(deviceName, state.lastSyncToken);
            } catch (const std::exception&) {
                return facts;
            }
            // A failure here leaves the set empty, which makes the reply offer no personal images
            // instead of ones that may be absent.
            try {
                facts.present = LocalCollectionBatchSender::presentChecksums(database, directory);
            } catch (const std::exception&) {
            }
            return facts;
        },
        [this, queryID, then](ManifestFacts facts, std::exception_ptr) {
            if (facts.manifest) {
                auto manifest = std::move(*facts.manifest);
                // With hashes a, b, c in the manifest and a, c present, only a and c are offered.
                std::erase_if(manifest.personalImageHashes,
                              [&](const std::string& checksum) { return !facts.present.contains(checksum); });
                auto response = LocalCollectionSyncEnvelope::manifestResponse(std::move(manifest), queryID);
                // This is a reference into the response, so trimming shortens what is really sent,
                // and the size taken afterwards is that of the trimmed list.
                auto& offered = response.manifest->personalImageHashes;
                CollectionSyncLines::omittedKnownImages(LocalCollectionSyncLimits::trimToOneFrame(response, offered));
                const auto images = offered.size();
                m_channel.sendIgnoringFailure(response);
                logManifest(*response.manifest, images);
            }
            if (then) {
                then();
            }
        });
}

void LocalCollectionStatusExchange::acceptManifestResponse(const LocalCollectionSyncEnvelope& envelope)
{
    // Without a pending question any manifest passes this test; with one, only the answer bearing
    // its id does.
    const bool otherQuery = m_pendingManifestQueryID && envelope.manifestQueryID != m_pendingManifestQueryID;
    // Once a sync has ended, a manifest is taken only if someone still waits for it.
    if (otherQuery || (m_state.isTerminal() && !m_manifestWaiter)) {
        CollectionSyncLog::session(m_state.activeSyncTransferID(), "IGNORE STALE MANIFEST", "");
        return;
    }
    m_state.assign(m_remoteManifest, envelope.manifest);
    if (envelope.manifest) {
        logManifest(*envelope.manifest, envelope.manifest->personalImageHashes.size());
    }
    CollectionSyncLog::session(m_state.activeSyncTransferID(), "MANIFEST RECEIVED", "");
    // An answer without a manifest clears the stored one but leaves the waiter in place, so the
    // wait goes on until a later answer, the timeout or failWaiter.
    if (envelope.manifest && m_manifestWaiter) {
        // The waiter is moved out and the wait cleared before the call, because the code it
        // resumes may begin a new wait that clearing afterwards would wipe out.
        auto waiter = std::move(m_manifestWaiter);
        m_manifestWaiter = nullptr;
        m_pendingManifestQueryID.reset();
        m_state.markChanged();
        waiter(*envelope.manifest, nullptr);
    }
}

// The query id is set and the old manifest dropped before anything is sent, so a manifest found
// later was received during this wait. This side's manifest goes first and the request follows
// from its continuation, even if that manifest could not be read.
CollectionSyncWait<LocalCollectionManifest> LocalCollectionStatusExchange::waitForFreshManifest()
{
    return CollectionSyncWait<LocalCollectionManifest>([this](CollectionSyncWaiter<LocalCollectionManifest> resume) {
        const auto query = UUID::random();
        m_pendingManifestQueryID = query;
        m_state.assign(m_remoteManifest, std::optional<LocalCollectionManifest>());
        m_state.markChanged();
        sendManifest(query, [this, query, resume = std::move(resume)]() mutable {
            try {
                m_channel.send(LocalCollectionSyncEnvelope::manifestRequest(query));
            } catch (...) {
                // A request that cannot be sent fails the wait at once instead of leaving it to
                // the timeout.
                resume(std::nullopt, std::current_exception());
                return;
            }
            // The answer may have arrived before a waiter was installed; acceptManifestResponse
            // then only stored it, and it is picked up here. A different pending id means a later
            // question has replaced this one.
            if (m_remoteManifest && (!m_pendingManifestQueryID || m_pendingManifestQueryID == query)) {
                m_pendingManifestQueryID.reset();
                resume(*m_remoteManifest, nullptr);
                return;
            }
            awaitManifestAnswer(query, std::move(resume));
        });
    });
}

void LocalCollectionStatusExchange::awaitManifestAnswer(const UUID& query,
                                                        CollectionSyncWaiter<LocalCollectionManifest> resume)
{
    m_manifestWaiter = [resume = std::move(resume)](std::optional<LocalCollectionManifest> manifest,
                                                    std::exception_ptr failure) mutable {
        resume(std::move(manifest), failure);
    };
    m_state.markChanged();
    // The timer may fire after its session is gone or after another question has begun. The owner
    // is locked first, and the short-circuit keeps members from being touched if that fails; the
    // query id then rules out a timer left from an earlier wait.
    m_manifestTimer = m_scheduler.schedule(m_manifestTimeout, [this, owner = m_scheduler.owner(), query] {
        const auto alive = owner.lock();
        if (!alive || m_pendingManifestQueryID != std::optional<UUID>(query) || !m_manifestWaiter) {
            return;
        }
        auto waiter = std::move(m_manifestWaiter);
        m_manifestWaiter = nullptr;
        m_pendingManifestQueryID.reset();
        m_state.markChanged();
        waiter(std::nullopt, std::make_exception_ptr(LocalCollectionSyncError(SyncErrorKind::transferInterrupted)));
        // Publishing comes after the waiter has been called, so changes made during that call are
        // included.
        m_state.publishChanges();
    });
}

// The wait is cleared at once, but the error is handed to the scheduler instead of calling the
// waiter here, so the caller can finish its own work before the run goes on. Without a waiter
// nothing happens.
void LocalCollectionStatusExchange::failWaiter(const LocalCollectionSyncError& error)
{
    if (m_manifestWaiter) {
        auto waiter = std::move(m_manifestWaiter);
        m_manifestWaiter = nullptr;
        m_pendingManifestQueryID.reset();
        m_scheduler.resumeLaterWithError(std::move(waiter), std::make_exception_ptr(error));
    }
}

} // namespace tessavane
