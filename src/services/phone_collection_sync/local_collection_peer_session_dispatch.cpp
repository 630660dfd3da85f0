#include "data/stores/settings/settings_store.h"
#include "data/stores/sync/phone_sync_state_store.h"
#include "models/phone_collection_sync/collection_sync_log.h"
#include "models/phone_collection_sync/local_collection_sync_limits.h"
#include "services/peer_link/peer_link_session.h"
#include "services/phone_collection_sync/local_collection_peer_session.h"
#include "services/phone_collection_sync/local_collection_peer_session_parts.h"

namespace tessavane {
namespace {

using MessageKind = LocalCollectionSyncMessageKind;
using SyncPhase = LocalCollectionSyncSessionPhase;
using SyncErrorKind = LocalCollectionSyncError::Kind;

bool isTerminalPhase(SyncPhase phase)
{
    return phase == SyncPhase::completed || phase == SyncPhase::failed || phase == SyncPhase::cancelled ||
           phase == SyncPhase::disconnected;
}

void logManifest(const LocalCollectionManifest& manifest, std::size_t images)
{
    CollectionSyncLog::logger().info(
        "[collection.sync.manifest] revision=" + std::to_string(manifest.collectionRevision) +
        " records=" + std::to_string(manifest.entities.collectionItems) + " images=" + std::to_string(images) +
        " device=" + CollectionSyncLines::prefix(manifest.deviceID, 8));
}

// The kinds a peer this side does not trust is told off for; whatever else it sends is dropped unanswered.
bool reportsUntrustedSender(MessageKind kind)
{
    return kind == MessageKind::collectionSyncRequest || kind == MessageKind::collectionBatchBegin ||
           kind == MessageKind::collectionImagesNeeded || kind == MessageKind::collectionImageBegin;
}

// Responses only describe the peer, and the two end messages do nothing, so they are taken from any peer.
bool needsTrustedSender(MessageKind kind)
{
    return kind != MessageKind::collectionStatusResponse && kind != MessageKind::collectionManifestResponse &&
           kind != MessageKind::collectionBatchEnd && kind != MessageKind::collectionImageEnd;
}

} // namespace

void LocalCollectionPeerSession::handleCollectionMessage(const LocalCollectionSyncEnvelope& envelope)
{
    if (envelope.protocolVersion != LocalCollectionSyncEnvelope::currentProtocolVersion) {
        sendError("incompatible-protocol", "version");
        assign(m_lastError, std::optional<LocalCollectionSyncError>(LocalCollectionSyncError(
                                SyncErrorKind::incompatibleProtocol, envelope.protocolVersion)));
        CollectionSyncLog::failure("incompatible-protocol", std::to_string(envelope.protocolVersion));
        publishChanges();
        return;
    }
    dispatch(envelope);
    publishChanges();
}

void LocalCollectionPeerSession::dispatch(const LocalCollectionSyncEnvelope& envelope)
{
    if (envelope.kind == MessageKind::collectionSyncRequest) {
        const auto& request = envelope.changesRequest;
        CollectionSyncLines::metadata("sync-request-received",
                                      request ? std::int64_t(request->knownImageHashes.size()) : -1, 0,
                                      request ? "ok" : "nil-payload");
    }
    if (reportsUntrustedSender(envelope.kind)) {
        if (rejectIfUntrusted()) {
            return;
        }
    } else if (needsTrustedSender(envelope.kind) && !isPeerTrusted()) {
        CollectionSyncLog::session(m_activeSyncTransferID, "IGNORE UNTRUSTED", toString(envelope.kind));
        return;
    }
    switch (envelope.kind) {
    case MessageKind::collectionStatusRequest:
        sendStatus();
        break;
    case MessageKind::collectionStatusResponse:
        assign(m_remoteStatus, envelope.status);
        break;
    case MessageKind::collectionManifestRequest:
        sendManifest(envelope.manifestQueryID);
        break;
    case MessageKind::collectionManifestResponse:
        acceptManifestResponse(envelope);
        break;
    case MessageKind::collectionSyncRequest:
        if (envelope.changesRequest) {
            acceptSyncRequest(*envelope.changesRequest);
        }
        break;
    case MessageKind::collectionBatchBegin:
        if (shouldAcceptBatchBegin(envelope.batchBegin)) {
            if (const auto refusal = LocalCollectionSyncLimits::batchRefusal(*envelope.batchBegin)) {
                refuseAnnouncement("batch-" + *refusal);
            } else {
                acceptIncomingBatchBegin(*envelope.batchBegin);
            }
        }
        break;
    case MessageKind::collectionImagesNeeded:
        if (envelope.imagesNeeded && isActive()) {
            sendImages(envelope.imagesNeeded->hashes);
        } else if (envelope.imagesNeeded) {
            CollectionSyncLog::session(m_activeSyncTransferID, "IGNORE IMAGES NEEDED", "inactive");
        }
        break;
    case MessageKind::collectionImageBegin:
        if (envelope.imageBegin && !isActive()) {
            CollectionSyncLog::session(m_activeSyncTransferID, "IGNORE IMAGE BEGIN", "inactive");
        } else if (envelope.imageBegin) {
            if (const auto refusal = LocalCollectionSyncLimits::imageRefusal(*envelope.imageBegin)) {
                refuseAnnouncement("image-" + *refusal);
            } else {
                acceptIncomingImageBegin(*envelope.imageBegin);
            }
        }
        break;
    case MessageKind::collectionProgress:
        if (envelope.progress) {
            const auto& progress = *envelope.progress;
            publishProgress(progress.stage, progress.completed, progress.total, progress.imagesCompleted,
                            progress.imagesTotal);
        }
        break;
    case MessageKind::collectionComplete:
        acceptComplete(envelope.complete);
        break;
    case MessageKind::collectionError:
        acceptErrorMessage(envelope.error);
        break;
    case MessageKind::collectionCancel:
        applyCancel(false);
        break;
    case MessageKind::collectionBatchEnd:
    case MessageKind::collectionImageEnd:
        break;
    }
}

bool LocalCollectionPeerSession::rejectIfUntrusted()
{
    if (isPeerTrusted()) {
        return false;
    }
    const LocalCollectionSyncError untrusted(SyncErrorKind::untrustedPeer);
    assign(m_lastError, std::optional<LocalCollectionSyncError>(untrusted));
    assign(m_isSending, false);
    assign(m_isReceiving, false);
    failWaiters(untrusted);
    sendError("peerNotTrusted", "untrusted");
    CollectionSyncLog::failure("untrusted-peer", connectedPeerName().value_or("-"));
    return true;
}

void LocalCollectionPeerSession::acceptManifestResponse(const LocalCollectionSyncEnvelope& envelope)
{
    const bool otherQuery = m_pendingManifestQueryID && envelope.manifestQueryID != m_pendingManifestQueryID;
    if (otherQuery || (isTerminalPhase(m_sessionPhase) && !m_manifestWaiter)) {
        CollectionSyncLog::session(m_activeSyncTransferID, "IGNORE STALE MANIFEST", "");
        return;
    }
    assign(m_remoteManifest, envelope.manifest);
    if (envelope.manifest) {
        logManifest(*envelope.manifest, envelope.manifest->personalImageHashes.size());
    }
    CollectionSyncLog::session(m_activeSyncTransferID, "MANIFEST RECEIVED", "");
    if (envelope.manifest && m_manifestWaiter) {
        auto waiter = std::move(m_manifestWaiter);
        m_manifestWaiter = nullptr;
        m_pendingManifestQueryID.reset();
        markChanged();
        waiter(*envelope.manifest, nullptr);
    }
}

void LocalCollectionPeerSession::acceptErrorMessage(const std::optional<LocalCollectionErrorPayload>& payload)
{
    if (isTerminalPhase(m_sessionPhase)) {
        CollectionSyncLog::session(m_activeSyncTransferID, "IGNORE STALE ERROR", "");
        return;
    }
    const auto error = LocalCollectionSyncError::fromWire(payload ? payload->code : "");
    assign(m_lastError, std::optional<LocalCollectionSyncError>(error));
    failWaiters(error);
    assign(m_isSending, false);
    assign(m_isReceiving, false);
    if (isActive()) {
        setPhase(SyncPhase::failed);
    }
    CollectionSyncLog::failure(payload ? payload->code : "unknown", payload ? payload->detail : "");
}

void LocalCollectionPeerSession::refuseAnnouncement(const std::string& reason)
{
    CollectionSyncLog::failure("malformedMessage", reason);
    const LocalCollectionSyncError refused(SyncErrorKind::malformedMessage);
    if (m_batchWaiter || !m_imageWaitersByChecksum.empty()) {
        // The waiting run ends with the refusal and reports it once.
        failFileWaiters(refused);
    } else {
        failReceive(refused, true);
    }
}

bool LocalCollectionPeerSession::shouldAcceptBatchBegin(
    const std::optional<LocalCollectionBatchBeginPayload>& begin) const
{
    if (!begin) {
        return false;
    }
    std::string reason;
    if (m_sessionPhase == SyncPhase::completed || m_didFinishCurrentSession) {
        reason = "session-completed";
    } else if (isTerminalPhase(m_sessionPhase)) {
        reason = "terminal";
    } else if (!isActive()) {
        // A batch nobody asked for: outside a sync there is nothing to pair it with.
        reason = "inactive";
    } else if (m_hasStartedBatchExchange) {
        reason = "second-batch";
    } else {
        return true;
    }
    CollectionSyncLog::session(m_activeSyncTransferID, "IGNORE BATCH BEGIN", reason);
    return false;
}

void LocalCollectionPeerSession::sendManifest(const std::optional<UUID>& queryID, std::function<void()> then)
{
    struct ManifestFacts {
        std::optional<LocalCollectionManifest> manifest;
        std::set<std::string> present;
    };
    const auto deviceName = m_deviceName();
    offExecutor<ManifestFacts>(
        [&database = m_database, directory = m_directory, deviceName] {
            ManifestFacts facts;
            PhoneSyncStateStore store(database);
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
            try {
                facts.present = presentChecksums(database, directory);
            } catch (const std::exception&) {
            }
            return facts;
        },
        [this, queryID, then](ManifestFacts facts, std::exception_ptr) {
            if (facts.manifest) {
                auto manifest = std::move(*facts.manifest);
                std::erase_if(manifest.personalImageHashes,
                              [&](const std::string& checksum) { return !facts.present.contains(checksum); });
                auto response = LocalCollectionSyncEnvelope::manifestResponse(std::move(manifest), queryID);
                auto& offered = response.manifest->personalImageHashes;
                CollectionSyncLines::omittedKnownImages(LocalCollectionSyncLimits::trimToOneFrame(response, offered));
                const auto images = offered.size();
                sendIgnoringFailure(response);
                logManifest(*response.manifest, images);
            }
            if (then) {
                then();
            }
        });
}

void LocalCollectionPeerSession::acceptSyncRequest(const LocalCollectionChangesRequest& request)
{
    auto& database = m_database;
    offExecutor<bool>(
        [&database] {
            return SettingsStore(database).metadata("personal_data_purge_isolation") == std::optional<std::string>("1");
        },
        [this, request](bool isolated, std::exception_ptr failure) {
            if (isolated && !failure) {
                assign(m_lastError, std::optional<LocalCollectionSyncError>(
                                        LocalCollectionSyncError(SyncErrorKind::personalDataPurgeIsolated)));
                sendError("personalDataPurgeIsolated", "isolated");
                CollectionSyncLog::failure("personalDataPurgeIsolated", "purge-isolated");
                return;
            }
            if (shouldIgnoreIncomingSyncRequest(request)) {
                return;
            }
            if (m_syncTask) {
                m_syncTask->cancelled = true;
            }
            auto task = std::make_shared<SyncTask>();
            m_syncTask = task;
            markChanged();
            runResponderSync(request);
        });
}

bool LocalCollectionPeerSession::shouldIgnoreIncomingSyncRequest(const LocalCollectionChangesRequest& request) const
{
    const auto& id = request.transferID;
    const auto& active = m_activeSyncTransferID;
    const auto ignore = [](const std::optional<UUID>& tag, std::string_view event, std::string_view detail) {
        CollectionSyncLog::session(tag, event, detail);
        return true;
    };
    if (m_completedTransferIDs.contains(id)) {
        return ignore(id, "IGNORE DUPLICATE REQUEST", "already-completed");
    }
    if (m_applyingRemoteMutation) {
        return ignore(id, "IGNORE REQUEST", "applying-remote-mutation");
    }
    if (m_sessionPhase == SyncPhase::completed && active == id) {
        return ignore(id, "IGNORE DUPLICATE REQUEST", "session-completed");
    }
    if (isActive() && active == id) {
        return ignore(id, "IGNORE DUPLICATE REQUEST", "already-processing");
    }
    if (!isActive()) {
        return false;
    }
    const bool beforeBatchExchange = !m_hasStartedBatchExchange && (m_sessionPhase == SyncPhase::preparing ||
                                                                    m_sessionPhase == SyncPhase::negotiating ||
                                                                    m_sessionPhase == SyncPhase::transferring);
    if (beforeBatchExchange) {
        if (m_sessionRole == "initiator" && active && active->uuidString() < id.uuidString()) {
            return ignore(active, "KEEP INITIATOR", "peer-request-ignored");
        }
        return false;
    }
    return ignore(active, "IGNORE OVERLAPPING REQUEST", "incoming=" + CollectionSyncLines::prefix(id.uuidString(), 8));
}

} // namespace tessavane
