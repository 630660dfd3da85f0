/*
 * Runs the message side of a catalog exchange with a connected peer: it answers requests for
 * status, manifest and snapshot, and records what the peer says of its own catalog.
 * handleCatalogMessage() checks the protocol version, dispatch() acts on the message kind, and
 * changed() then tells the observers. Answers that need the database are worked out through
 * offExecutor(), whose second callback sends the reply. The last error, the progress and the
 * peer's status and manifest are shared by these handlers, so the order in which a handler updates
 * them matters.
 */
#include "services/catalog_transfer/catalog_peer_session.h"

#include "data/database/sqlite_database.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/settings/settings_store.h"
#include "foundation/concurrency/serial_executor.h"
#include "models/catalog/catalog_counts.h"
#include "models/catalog_transfer/catalog_sync_log.h"
#include "models/catalog_transfer/catalog_sync_protocol.h"
#include "models/peer_link/peer_link_enums.h"
#include "services/catalog_transfer/catalog_incoming_assembler.h"
#include "services/catalog_transfer/catalog_live_manifest.h"
#include "services/catalog_transfer/catalog_peer_session_parts.h"
#include "services/peer_link/peer_link_session.h"
#include "services/peer_link/peer_link_transport.h"

namespace tessavane {

// What the status reply says of this side's catalog, read off the executor.
struct CatalogPeerSession::StatusFacts {
    std::optional<std::string> catalogVersion;
    // Stays at this value unless a cached snapshot's manifest supplies the version; the fallback
    // reads in sendStatus() do not set it.
    std::int64_t schemaVersion = CatalogVersionDecisions::supportedSchema;
    CatalogCounts counts;
    std::optional<std::string> fingerprint;
    std::optional<Timestamp> updatedAt;
};

// Only stores its collaborators; nothing is sent or read until a handler or publishStatus() is
// called.
CatalogPeerSession::CatalogPeerSession(PeerLinkSession& session, CatalogSnapshotService& snapshot,
                                       CatalogImportService& importer, SQLiteDatabase& database,
                                       std::filesystem::path directory, std::function<bool()> sharingEnabled,
                                       std::function<void(const CatalogManifest&)> onImported, Environment environment)
    : m_session(session)
    , m_snapshot(snapshot)
    , m_importer(importer)
    , m_database(database)
    , m_liveManifest(std::make_shared<CatalogLiveManifest>())
    , m_directory(std::move(directory))
    , m_sharingEnabled(std::move(sharingEnabled))
    , m_onImported(std::move(onImported))
    , m_environment(std::move(environment))
{
}

CatalogPeerSession::~CatalogPeerSession() = default;

// Queues work that may touch the session. The task holds only a weak pointer, so queued work does
// not keep the session alive and is dropped once the session is gone; while the work runs, the
// locked pointer keeps it in being. The session must be owned by a shared_ptr, or the lock fails
// and the work never runs. Observers are notified after the work, so it need not call changed()
// itself.
void CatalogPeerSession::onExecutor(std::function<void()> work)
{
    std::weak_ptr<CatalogPeerSession> weak = weak_from_this();
    m_environment.executor.post([weak, work = std::move(work)] {
        if (const auto self = weak.lock()) {
            work();
            self->changed();
        }
    });
}

// The returned token is what removeObserver() needs; removing an unknown token does nothing.
int CatalogPeerSession::addObserver(std::function<void()> observer)
{
    m_observers.emplace_back(++m_nextObserver, std::move(observer));
    return m_nextObserver;
}

void CatalogPeerSession::removeObserver(int token)
{
    std::erase_if(m_observers, [token](const auto& entry) { return entry.first == token; });
}

void CatalogPeerSession::changed()
{
    // Iterates over a copy, so an observer may add or remove observers while it is called. One
    // removed during the round is still called in that round, and one added waits for the next.
    const auto observers = m_observers;
    for (const auto& [token, observer] : observers) {
        observer();
    }
}

std::string CatalogPeerSession::roleLabel() const
{
    return std::string(peerLinkRoleLogName(m_session.role()));
}

void CatalogPeerSession::send(const CatalogSyncEnvelope& envelope)
{
    m_session.transport().sendCatalog(envelope);
}

void CatalogPeerSession::sendError(const std::string& code, const std::string& detail)
{
    try {
        send(CatalogSyncEnvelopes::error({code, detail}));
    } catch (const std::exception&) {
        // Best effort: the peer learns the outcome from the status it asks for.
    }
}

void CatalogPeerSession::setProgress(double fraction, std::int64_t transferred, std::int64_t total, std::string stage)
{
    m_transferProgress = {fraction, transferred, total, std::move(stage)};
}

void CatalogPeerSession::publishStatus()
{
    sendStatus();
}

void CatalogPeerSession::handlePeerConnected()
{
    sendStatus();
    try {
        // Both requests share one try block: if the status request cannot be sent, the manifest
        // request is not tried. Only the phone asks for the manifest here.
        send(CatalogSyncEnvelopes::statusRequest());
        if (m_session.role() == PeerLinkRole::phone) {
            send(CatalogSyncEnvelopes::manifestRequest());
        }
    } catch (const std::exception&) {
    }
    changed();
}

// Ends the work in both directions and forgets the peer's catalog, so nothing learned from this
// connection is shown for the next one.
void CatalogPeerSession::handlePeerDisconnected()
{
    if (m_sendTask) {
        // The flag is set before the pointer is let go, because afterwards this session could no
        // longer reach the task to stop it.
        m_sendTask->cancelled = true;
        m_sendTask.reset();
    }
    finishApprovalWait(false);
    m_isSending = false;
    m_remoteStatus.reset();
    m_remoteManifest.reset();
    // Losing the link during a receive counts as an interrupted transfer. Otherwise the receive
    // side is still reset, and the plain not-connected error is recorded only if no more telling
    // error already stands.
    if (m_isReceiving) {
        failReceive(CatalogSyncError(CatalogSyncError::Kind::transferInterrupted));
    } else {
        failReceive(CatalogSyncError::cancelled());
        if (!m_lastError) {
            m_lastError = CatalogSyncError::notConnected();
        }
    }
    const auto& peer = m_session.connectedPeer();
    CatalogSyncLog::discovery(roleLabel(), peer ? std::optional<std::string>(peer->displayName) : std::nullopt, false);
    changed();
}

void CatalogPeerSession::handleCatalogMessage(const CatalogSyncEnvelope& envelope)
{
    // The versions must be equal, not merely compatible. A mismatch is answered with an error and
    // changes no state here, so the observers are not called.
    if (envelope.protocolVersion != CatalogSyncProtocol::protocolVersion) {
        sendError("incompatible-protocol", "version");
        return;
    }
    dispatch(envelope);
    changed();
}

// Acts on one message whose version has been checked. Payloads are optional in the envelope, so
// most kinds that need one do nothing when it is absent.
void CatalogPeerSession::dispatch(const CatalogSyncEnvelope& envelope)
{
    using Kind = CatalogSyncMessageKind;
    switch (envelope.kind) {
    case Kind::catalogStatusRequest:
        sendStatus();
        break;
    case Kind::catalogStatusResponse:
        if (envelope.status) {
            reconcile(envelope.status, std::nullopt);
        }
        break;
    case Kind::catalogManifestRequest:
        sendManifest();
        break;
    case Kind::catalogManifestResponse:
        if (envelope.manifest) {
            reconcile(std::nullopt, envelope.manifest);
        }
        break;
    case Kind::catalogSnapshotRequest:
        // One outgoing transfer at a time: a second request is refused, and the running one is
        // left as it is.
        if (m_isSending) {
            sendError("duplicateTransfer", "in-flight");
            break;
        }
        startTransferAttempt();
        startServe(false);
        break;
    case Kind::catalogSnapshotOffer:
        // Assigned even when the offer has no manifest, so an empty offer clears an earlier one
        // and shows a total of 0.
        m_pendingIncomingOffer = envelope.manifest;
        if (envelope.manifest) {
            reconcile(std::nullopt, envelope.manifest);
        }
        setProgress(0, 0, envelope.manifest ? envelope.manifest->databaseSize : 0, "waiting");
        break;
    case Kind::catalogSnapshotAccept:
        finishApprovalWait(true);
        break;
    case Kind::catalogSnapshotReject:
        finishApprovalWait(false);
        m_lastError = CatalogSyncError(CatalogSyncError::Kind::catalogRejected);
        m_isSending = false;
        break;
    case Kind::catalogSnapshotCancel:
        applyCancellation(false);
        break;
    case Kind::catalogSnapshotBegin:
        if (envelope.snapshotBegin) {
            beginReceive(*envelope.snapshotBegin);
        }
        break;
    case Kind::catalogSnapshotChunk:
        break;
    case Kind::catalogSnapshotEnd:
        if (envelope.snapshotEnd) {
            // Kept before finishReceive() is called, so the end message is already on record while
            // that runs.
            m_incomingEnd = envelope.snapshotEnd;
            finishReceive(*envelope.snapshotEnd);
        }
        break;
    case Kind::catalogSyncProgress:
        if (envelope.progress) {
            setProgress(envelope.progress->fraction, envelope.progress->bytesTransferred, envelope.progress->bytesTotal,
                        "transfer");
        }
        break;
    case Kind::catalogSyncComplete:
        // A completion message must not paint over a receive still under way or a recorded
        // failure. Otherwise the last known total is used for both figures, so 300 of 400 bytes
        // becomes 400 of 400.
        if (!m_isReceiving && !m_lastError) {
            const auto total = m_transferProgress.bytesTotal;
            setProgress(1.0, total, total, "complete");
        }
        break;
    case Kind::catalogSyncError: {
        // An error message without a payload still fails the transfer, under a general code.
        const auto error = CatalogSyncError::fromWire(envelope.error ? envelope.error->code : "transfer-failed");
        m_lastError = error;
        failReceive(error);
        break;
    }
    }
}

// Stores a newly arrived status or manifest and drops the remembered other half if the two
// describe different catalogs. They contradict only when both carry a non-empty fingerprint and
// these differ: a remembered status with "aa" is dropped when a manifest with "bb" arrives, while
// a status without a fingerprint stays. The newer message wins, so the pair kept never holds two
// conflicting fingerprints.
void CatalogPeerSession::reconcile(const std::optional<CatalogStatusPayload>& status,
                                   const std::optional<CatalogManifest>& manifest)
{
    const auto contradict = [](const std::optional<CatalogStatusPayload>& s, const std::optional<CatalogManifest>& m) {
        if (!s || !m) {
            return false;
        }
        const auto statusPrint = s->contentFingerprint.value_or("");
        return !statusPrint.empty() && !m->contentFingerprint.empty() && statusPrint != m->contentFingerprint;
    };
    if (status) {
        if (contradict(status, m_remoteManifest)) {
            m_remoteManifest.reset();
        }
        m_remoteStatus = status;
    }
    if (manifest) {
        if (contradict(m_remoteStatus, manifest)) {
            m_remoteStatus.reset();
        }
        m_remoteManifest = manifest;
    }
}

// Collects the facts first and sends them in the second callback. The shared live manifest is
// captured by value so that it lives as long as the read; the database is captured by reference
// and must outlive it.
void CatalogPeerSession::sendStatus()
{
    const auto cached = m_snapshot.cachedSnapshot();
    auto& database = m_database;
    offExecutor<StatusFacts>(
        [&database, cached, liveManifest = m_liveManifest] {
            StatusFacts facts;
            try {
                facts.fingerprint = liveManifest->read(database).contentFingerprint;
            } catch (const std::exception&) {
            }
            // Equal fingerprints mean the cached snapshot still describes the live catalog, so its
            // manifest answers everything and the counting below is skipped. If the fingerprint
            // could not be read, this test fails and the slower reads run.
            if (cached && facts.fingerprint && cached->manifest.contentFingerprint == *facts.fingerprint) {
                const auto& manifest = cached->manifest;
                facts.catalogVersion = manifest.catalogVersion;
                facts.schemaVersion = manifest.schemaVersion;
                facts.counts = {manifest.cardCount, manifest.setCount, manifest.seriesCount};
                facts.updatedAt = manifest.createdAt;
                return facts;
            }
            // Each group of reads has its own try block, so failed counts do not cost the version
            // and date. What cannot be read keeps its default, and a status is still sent.
            try {
                facts.counts = CatalogStore(database).officialCatalogCounts();
            } catch (const std::exception&) {
            }
            try {
                facts.catalogVersion = SettingsStore(database).metadata("catalog_version");
                facts.updatedAt = ISO8601::date(SettingsStore(database).metadata("catalog_snapshot_created_at"));
            } catch (const std::exception&) {
            }
            return facts;
        },
        [this](StatusFacts facts, std::exception_ptr) { sendStatusWith(facts); });
}

void CatalogPeerSession::sendStatusWith(const StatusFacts& facts)
{
    CatalogStatusPayload status;
    // The sharing setting and the connection state are read as the reply is built, not when the
    // database was read.
    status.sharingEnabled = m_sharingEnabled();
    status.deviceName = m_session.displayName();
    status.catalogVersion = facts.catalogVersion;
    status.schemaVersion = facts.schemaVersion;
    status.cardCount = facts.counts.cards;
    status.setCount = facts.counts.sets;
    status.seriesCount = facts.counts.series;
    status.trusted = m_session.isConnected();
    status.contentFingerprint = facts.fingerprint;
    status.catalogUpdatedAt = facts.updatedAt;
    try {
        send(CatalogSyncEnvelopes::statusResponse(std::move(status)));
    } catch (const std::exception&) {
    }
}

void CatalogPeerSession::sendManifest()
{
    // Only the desktop is bound by the sharing setting here; a phone answers whatever it says.
    if (m_session.role() == PeerLinkRole::desktop && !m_sharingEnabled()) {
        sendError("not-connected", "sharing-disabled");
        return;
    }
    auto& snapshot = m_snapshot;
    auto& database = m_database;
    const auto directory = m_directory;
    // The manifest is that of a prepared snapshot, since the live one has no checksum. The
    // directory is captured as a copy, so the work does not reach into the session for it.
    offExecutor<CatalogManifest>(
        [&snapshot, &database, directory] { return snapshot.prepareSnapshot(database, directory, "tcgdex").manifest; },
        [this](CatalogManifest manifest, std::exception_ptr failure) {
            if (failure) {
                sendError("snapshotPreparationFailed", "snapshot");
                return;
            }
            CatalogSyncLog::logger().info(
                "[catalog.sync.manifest] role=" + roleLabel() + " version=" + manifest.catalogVersion +
                " fingerprint=" + std::string(CatalogSyncLog::fingerprintPrefix(manifest.contentFingerprint)) +
                " size=" + std::to_string(manifest.databaseSize));
            try {
                send(CatalogSyncEnvelopes::manifestResponse(manifest));
            } catch (const std::exception&) {
                sendError("snapshotPreparationFailed", "snapshot");
                return;
            }
            // Reached only once the manifest has gone out; both failure paths above send an error
            // and return without a status.
            sendStatus();
        });
}

} // namespace tessavane
