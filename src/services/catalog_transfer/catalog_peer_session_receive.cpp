/*
 * Takes in a catalog snapshot from the peer, checks it and hands it on for install. A begin
 * message sets up the receive; the bytes then come as chunks through an assembler or as one
 * finished file, and both end at the canonical incoming path. A matching end message starts the
 * checks off the executor, after which the phone installs at once and the desktop holds the
 * snapshot for its user. While checks or an install run, m_isFinishing makes failReceive set a
 * failure aside rather than delete the file in use; otherwise failReceive clears the whole
 * receive.
 */
#include "data/catalog_distribution/catalog_artifact_lifecycle.h"
#include "data/database/sqlite_database.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/catalog_snapshot/catalog_artifact_lifecycle.h"
#include "data/stores/catalog_snapshot/catalog_snapshot_store.h"
#include "data/stores/settings/settings_store.h"
#include "foundation/checksum/checksum.h"
#include "foundation/files/atomic_file.h"
#include "foundation/files/file_move.h"
#include "models/catalog/catalog_counts.h"
#include "models/catalog_transfer/catalog_snapshot_tables.h"
#include "models/catalog_transfer/catalog_sync_log.h"
#include "models/catalog_transfer/catalog_sync_protocol.h"
#include "services/catalog_transfer/catalog_import_service.h"
#include "services/catalog_transfer/catalog_incoming_assembler.h"
#include "services/catalog_transfer/catalog_live_manifest.h"
#include "services/catalog_transfer/catalog_peer_session.h"
#include "services/catalog_transfer/catalog_peer_session_parts.h"
#include "services/catalog_transfer/catalog_snapshot_validator.h"
#include "services/peer_link/peer_connection_text.h"
#include "services/peer_link/peer_incoming_resource_store.h"
#include "services/peer_link/peer_link_session.h"
#include "services/peer_link/peer_link_transport.h"

#include <chrono>
#include <future>
#include <system_error>

namespace tessavane {
namespace {

namespace fs = std::filesystem;

bool isChunkTransport(const CatalogSnapshotBeginPayload& begin)
{
    return begin.transport == std::optional<std::string>("chunks");
}

std::string catalogResourceName(const UUID& transferID)
{
    return "qvd-catalog-" + transferID.uuidString() + ".sqlite";
}

// The manifest a received file is judged by, read from the file itself.
CatalogManifest receivedManifest(const fs::path& file, const CatalogSnapshotBeginPayload& begin,
                                 const std::string& checksum)
{
    SQLiteDatabase received(file);
    received.openUntrustedReadOnly();
    // A second connection to the unchanging file, for the fingerprint's largest read beside the others.
    SQLiteDatabase beside(file);
    CatalogManifest manifest;
    try {
        beside.openUntrustedReadOnly();
        manifest.createdAt = std::chrono::system_clock::now();
        const auto counts = CatalogStore(received).officialCatalogCounts();
        manifest.seriesCount = counts.series;
        manifest.setCount = counts.sets;
        manifest.cardCount = counts.cards;
        manifest.pricingRecordCount = CatalogSnapshotStore(received).priceSnapshotCount();
        SettingsStore(received).metadata("catalog_version");
        manifest.contentFingerprint = CatalogStore(received).catalogContentFingerprint(beside);
        received.schemaVersion();
    } catch (...) {
        // Both connections let go of the file before the error leaves, because failReceive then
        // deletes it.
        beside.close();
        received.close();
        throw;
    }
    beside.close();
    received.close();
    // Counts and fingerprint come from the file; version, schema and size are what the begin
    // announced. The fingerprint comparison below ties the two together: a file with other content
    // than announced ends in identityMismatch.
    manifest.schemaVersion = begin.schemaVersion;
    manifest.catalogVersion = begin.catalogVersion;
    manifest.databaseSize = begin.byteCount;
    manifest.checksum = checksum;
    manifest.source = "tcgdex";
    if (manifest.contentFingerprint != begin.fingerprint) {
        throw CatalogSyncError::identityMismatch();
    }
    return manifest;
}

bool endMatchesBegin(const CatalogSnapshotEndPayload& end, const CatalogSnapshotBeginPayload& begin)
{
    return end.schemaVersion == begin.schemaVersion && end.catalogVersion == begin.catalogVersion &&
           end.fingerprint == begin.fingerprint && end.checksum == begin.checksum && end.byteCount == begin.byteCount;
}

} // namespace

fs::path CatalogPeerSession::canonicalIncoming() const
{
    return m_directory / CatalogFileNames::incoming;
}

void CatalogPeerSession::beginReceive(const CatalogSnapshotBeginPayload& begin)
{
    if (m_heldInstall) {
        // A new transfer replaces the one waiting for the user.
        failReceive(CatalogSyncError::cancelled());
    }
    m_assembler.reset();
    m_incomingChecksum.reset();
    m_lastError.reset();
    m_cancelled = false;
    // Read after the drop above, which empties it. Otherwise it may name a file that arrived ahead
    // of its begin, which prepareReceive can then take over instead of waiting for it again.
    const auto previous = m_incomingURL;
    try {
        // Both refusals come before prepareReceive, so a refused announcement creates no folder,
        // marker or assembler.
        if (!CatalogSyncProtocol::isAcceptableAnnouncement(begin.byteCount, begin.chunkSize, begin.chunkCount)) {
            CatalogSyncLog::logger().error(
                "[catalog.sync.receive] begin refused: bytes=" + std::to_string(begin.byteCount) +
                " chunkSize=" + std::to_string(begin.chunkSize) + " chunks=" + std::to_string(begin.chunkCount));
            throw CatalogSyncError::malformedMessage();
        }
        // A version no catalog can have yet would rank above every genuine one to come.
        if (CatalogVersion::isImpossiblyLate(begin.catalogVersion, std::chrono::system_clock::now())) {
            CatalogSyncLog::logger().error("[catalog.sync.receive] begin refused: version=" +
                                           PeerConnectionText::printable(begin.catalogVersion) + " reason=future");
            throw CatalogSyncError::versionInFuture();
        }
        prepareReceive(begin, previous);
    } catch (const CatalogSyncError& error) {
        const auto code = std::string(toString(error.failureCode()));
        sendError(code, error.kind() == CatalogSyncError::Kind::versionInFuture ? "version-in-future" : code);
        // The peer may already be sending the file: it is thrown away when it comes, never kept.
        m_refusedTransferID = begin.transferID;
        // Nothing of a begin that failed part-way stays set.
        failReceive(error);
    } catch (const std::exception& error) {
        CatalogSyncLog::logger().error("[catalog.sync.receive] begin failed:", error);
        failReceive(CatalogSyncError::transferFailed());
    }
}

void CatalogPeerSession::prepareReceive(const CatalogSnapshotBeginPayload& begin,
                                        const std::optional<fs::path>& previous)
{
    fs::create_directories(m_directory);
    CatalogSnapshotValidator::hasEnoughStorage(
        begin.byteCount, m_directory, CatalogArtifactLifecycle::fileSize(m_directory / CatalogFileNames::live));
    {
        // The marker is committed before the receive counts as under way; finishVerified removes
        // it after a successful install.
        AtomicFile marker(m_directory / CatalogFileNames::incomingMarker);
        marker.write("1");
        marker.commit();
    }
    m_incomingBegin = begin;
    m_incomingEnd.reset();
    m_lastTransport = isChunkTransport(begin) ? CatalogSnapshotTransport::chunks : CatalogSnapshotTransport::resource;
    m_isReceiving = true;
    m_isFinishing = false;
    m_incomingURL = CatalogArtifactLifecycle::reusableIncomingFile(previous, canonicalIncoming(), begin.byteCount);
    setProgress(0, 0, begin.byteCount, "transfer");
    // A resource needs no assembler, and neither does a chunk transfer whose file is already here:
    // without one, handleCatalogChunk passes over chunks that still arrive.
    if (!isChunkTransport(begin) || m_incomingURL) {
        return;
    }
    m_assembler = std::make_unique<CatalogIncomingAssembler>(canonicalIncoming(), begin.byteCount, begin.chunkSize,
                                                             begin.chunkCount);
    // Set before the first chunk, so a receive that fails half-way has its partial file deleted by
    // failReceive.
    m_incomingURL = canonicalIncoming();
}

void CatalogPeerSession::handleCatalogChunk(const CatalogChunkView& chunk)
{
    // Chunks count only between an accepted begin and the end: failReceive and finishReceive both
    // take the assembler away, so late ones are dropped without an error.
    if (!m_isReceiving || !m_assembler || !m_incomingBegin) {
        return;
    }
    try {
        m_assembler->write(chunk);
    } catch (const CatalogSyncError& error) {
        CatalogSyncLog::logger().error("[catalog.sync.receive] chunk refused: index=" + std::to_string(chunk.index) +
                                       " bytes=" + std::to_string(chunk.payload.size()));
        failReceive(error);
        changed();
        return;
    } catch (const std::exception& error) {
        CatalogSyncLog::logger().error("[catalog.sync.receive] chunk not written:", error);
        failReceive(CatalogSyncError::transferFailed());
        changed();
        return;
    }
    const auto total = m_incomingBegin->byteCount;
    const auto bytes = m_assembler->receivedBytes();
    // A total of zero counts as complete, which avoids dividing by zero; otherwise 256 of 1024
    // bytes gives 0.25.
    setProgress(total == 0 ? 1.0 : static_cast<double>(bytes) / static_cast<double>(total), bytes, total, "transfer");
    changed();
}

void CatalogPeerSession::handleCatalogFile(const UUID& transferID, const fs::path& fileURL,
                                           std::shared_ptr<Checksum::TrailingFileSHA256> checksum)
{
    if (m_refusedTransferID == transferID) {
        std::error_code ignored;
        fs::remove(fileURL, ignored);
        return;
    }
    // With no begin yet the file is accepted, because it may arrive ahead of its begin; only a
    // file that contradicts a known begin is passed over.
    if (m_incomingBegin && m_incomingBegin->transferID != transferID) {
        return;
    }
    const auto canonical = canonicalIncoming();
    if (fileURL != canonical) {
        try {
            // An earlier file at the canonical path is removed first. A failure in this block ends
            // the receive, as there is then no file in place to check.
            CatalogArtifactLifecycle::removeIfExists(canonical);
            fs::create_directories(m_directory);
            // The link keeps received resources in the storage root's "tmp": a rename, never a copy.
            moveFile(fileURL, canonical);
        } catch (const std::exception& error) {
            CatalogSyncLog::logger().error("[catalog.sync.receive] received file not kept:", error);
            failReceive(CatalogSyncError::transferFailed());
            changed();
            return;
        }
    }
    m_incomingURL = canonical;
    m_incomingChecksum = std::move(checksum);
    m_isReceiving = true;
    // When the end came before the file, finishReceive had nothing to check; it runs now that the
    // file is in place.
    if (m_incomingEnd && m_incomingEnd->transferID == transferID) {
        finishReceive(*m_incomingEnd);
    }
    changed();
}

void CatalogPeerSession::handleCatalogFileProgress(const UUID& transferID, double fraction,
                                                   std::int64_t bytesTransferred, std::int64_t bytesTotal)
{
    if ((m_incomingBegin && m_incomingBegin->transferID == transferID) || m_isSending || m_isReceiving) {
        setProgress(fraction, bytesTransferred, bytesTotal, "transfer");
        changed();
    }
}

void CatalogPeerSession::handleCatalogFileFailed(const UUID& transferID)
{
    // The file of a refused transfer is cut off by the refusal itself: the refusal stays the reason.
    if (m_refusedTransferID == transferID || (m_incomingBegin && m_incomingBegin->transferID != transferID)) {
        return;
    }
    // After a cancel the broken transfer is the expected result, so it is reported as cancelled,
    // which failReceive neither logs as a failure nor keeps as the last error.
    failReceive(m_cancelled ? CatalogSyncError::cancelled()
                            : CatalogSyncError(CatalogSyncError::Kind::transferInterrupted));
    changed();
}

// Ends a receive at any stage and clears its files and state, or defers that when checks or an
// install hold the file. It also runs for a begin refused before anything was set up, so the steps
// here must cope with absent state.
void CatalogPeerSession::failReceive(const CatalogSyncError& error)
{
    if (m_isFinishing) {
        // The received file is being verified or installed: its files go once that has ended.
        m_failureAfterFinish = error;
        return;
    }
    // Taken before the state below is cleared. A begin refused with nothing in progress gives
    // false, so the observer is not told of a receive that never started.
    const bool underWay = m_isReceiving || m_incomingBegin || m_heldInstall;
    m_assembler.reset();
    m_incomingChecksum.reset();
    m_heldInstall.reset();
    m_session.transport().cancelCatalogFileTransfer();
    if (m_incomingURL) {
        std::error_code ignored;
        fs::remove(*m_incomingURL, ignored);
    }
    CatalogArtifactLifecycle::cleanupInterruptedMobileTransfer(m_directory);
    // The link's own copy is found by the transfer ID, so this has to run before m_incomingBegin
    // is reset.
    if (m_incomingBegin) {
        CatalogIncomingResourceStore::remove(m_environment.temporaryFolder,
                                             catalogResourceName(m_incomingBegin->transferID));
    }
    m_incomingURL.reset();
    m_incomingBegin.reset();
    m_incomingEnd.reset();
    m_pendingIncomingOffer.reset();
    m_isReceiving = false;
    m_isFinishing = false;
    if (error != CatalogSyncError::cancelled()) {
        m_lastError = error;
        CatalogSyncLog::failure(error.failureCode(), "receive", roleLabel());
    }
    setProgress(0, 0, 0, "idle");
    // Called last, when the state is already idle, so an observer that looks at the session sees
    // the receive as over.
    if (underWay && m_onReceiveFailed) {
        m_onReceiveFailed(error);
    }
}

// Starts the checks once begin, end and file are present and the two messages agree. It may be
// called more than once for a transfer, and m_isFinishing turns away a call made while the checks
// run.
void CatalogPeerSession::finishReceive(const CatalogSnapshotEndPayload& end)
{
    if (!m_isReceiving || m_isFinishing) {
        return;
    }
    if (!m_incomingBegin || m_incomingBegin->transferID != end.transferID) {
        return;
    }
    if (!endMatchesBegin(end, *m_incomingBegin)) {
        failReceive(CatalogSyncError::identityMismatch());
        return;
    }
    if (!m_incomingURL) {
        // A resource may still be on its way, and handleCatalogFile calls again when it lands.
        // Chunks have no such later arrival, so a missing file means a truncated transfer.
        if (isChunkTransport(*m_incomingBegin)) {
            failReceive(CatalogSyncError::truncated());
        }
        return;
    }
    m_isFinishing = true;
    m_failureAfterFinish.reset();
    // The assembled file reaches the disk beside the checks below instead of before them.
    std::shared_ptr<CatalogIncomingAssembler> assembled;
    if (m_assembler) {
        m_incomingChecksum = m_assembler->streamedChecksum();
        // Shared because the job below is stored in a std::function, which must be copyable.
        // Emptying m_assembler also stops further chunks from reaching a file under verification.
        assembled = std::move(m_assembler);
    }
    // Handed to the checks below, which wait for its last bytes.
    auto streamed = std::move(m_incomingChecksum);
    const auto begin = *m_incomingBegin;
    setProgress(1.0, begin.byteCount, begin.byteCount, "validating");

    const auto file = *m_incomingURL;
    // The job gets copies and references of its own and never touches the session, which may
    // change or be gone while it runs. The completion may use this, because offExecutor locks the
    // session before calling it.
    const bool desktop = m_session.role() == PeerLinkRole::desktop;
    auto& database = m_database;
    offExecutor<VerifiedReceive>(
        [file, begin, end, desktop, &database, streamed, assembled, liveManifest = m_liveManifest] {
            // Independent passes run side by side: the flush of the assembled file, the file's SHA-256 (or the end
            // of the one taken as it arrived), the reads of the received catalog (opened untrusted and read-only)
            // and those of the live one. The checksum's verdict comes first.
            auto flushed = std::async(std::launch::async, [assembled] {
                if (!assembled) {
                    return;
                }
                try {
                    assembled->finish();
                } catch (const std::exception& error) {
                    CatalogSyncLog::logger().error("[catalog.sync.receive] assembled file not flushed:", error);
                }
            });
            auto checksum =
                std::async(std::launch::async, [file, bytes = begin.byteCount, sum = end.checksum, streamed] {
                    CatalogSnapshotValidator::verifyFile(file, bytes, sum, streamed.get());
                });
            auto live = std::async(std::launch::async, [&database, liveManifest]() -> std::optional<CatalogManifest> {
                try {
                    // Only its versions and fingerprint are compared.
                    return liveManifest->read(database);
                } catch (const std::exception&) {
                    // An unreadable live catalog does not stop the receive; the comparison then
                    // has no local manifest to go by.
                    return std::nullopt;
                }
            });
            std::optional<CatalogManifest> received;
            std::exception_ptr unreadable;
            try {
                received = receivedManifest(file, begin, end.checksum);
            } catch (...) {
                // Kept rather than thrown, so that a damaged file is reported by its checksum and
                // not by whatever database error the damage caused.
                unreadable = std::current_exception();
            }
            const auto local = live.get();
            flushed.get();
            checksum.get();
            if (unreadable) {
                std::rethrow_exception(unreadable);
            }
            VerifiedReceive verified{*received, CatalogVersionDecisions::resolve(
                                                    local, *received, CatalogVersionDecisions::supportedSchema)};
            // The desktop never asked for this catalog: one that is not newer would strand copies of its cards.
            if (desktop && (verified.decision == CatalogVersionDecision::localNewer ||
                            verified.decision == CatalogVersionDecision::versionFingerprintConflict)) {
                CatalogArtifactLifecycle::removeIfExists(file);
                throw CatalogSyncError::desktopCatalogOlder();
            }
            // Reached on the desktop for the remaining decisions, identical included, and on the
            // phone whatever the decision; it travels on to importSnapshot.
            return verified;
        },
        [this, desktop](VerifiedReceive verified, std::exception_ptr failure) {
            if (failure) {
                finishFailed(failure);
            } else if (desktop) {
                receiveVerified(verified);
            } else {
                installReceived(verified);
            }
        });
}

void CatalogPeerSession::receiveVerified(const VerifiedReceive& verified)
{
    // Cleared first, since failReceive would otherwise defer once more; it also lets a refusal
    // during the wait for the user take effect at once.
    m_isFinishing = false;
    // A cancel or a lost link while the file was checked ends the receive now, before anyone is asked.
    if (const auto failure = std::exchange(m_failureAfterFinish, std::nullopt)) {
        failReceive(*failure);
        return;
    }
    holdForConfirmation(verified);
}

void CatalogPeerSession::installReceived(const VerifiedReceive& verified)
{
    if (!m_incomingURL || !m_incomingBegin) {
        return;
    }
    // Set again for the desktop, where receiveVerified cleared it for the wait: from here a cancel
    // must not delete the file being imported.
    m_isFinishing = true;
    const auto file = *m_incomingURL;
    const auto bytes = m_incomingBegin->byteCount;
    setProgress(1.0, bytes, bytes, "installing");
    auto& database = m_database;
    auto& importer = m_importer;
    const std::weak_ptr<CatalogPeerSession> weak = weak_from_this();
    auto& executor = m_environment.executor;
    // Stages are reported while the background job runs, so each is posted to the executor, where
    // the session's state lives; the text is copied because a string_view does not keep its
    // characters alive.
    const auto showStage = [weak, &executor, bytes](std::string stage) {
        executor.post([weak, stage = std::move(stage), bytes] {
            if (const auto self = weak.lock()) {
                self->setProgress(1.0, bytes, bytes, stage);
                self->changed();
            }
        });
    };
    offExecutor<CatalogManifest>(
        [file, verified, &database, &importer, showStage] {
            return importer.importSnapshot(file, verified.expected, database, verified.decision,
                                           [&showStage](std::string_view stage) { showStage(std::string(stage)); });
        },
        [this](CatalogManifest installed, std::exception_ptr failure) {
            if (failure) {
                finishFailed(failure);
            } else {
                finishVerified(installed);
            }
        });
}

// Ends a successful install. Unlike failReceive it deletes no received file, and it leaves the
// progress at complete rather than idle. Observers are told by offExecutor, which calls changed
// after the completion.
void CatalogPeerSession::finishVerified(const CatalogManifest& installed)
{
    std::error_code ignored;
    fs::remove(m_directory / CatalogFileNames::incomingMarker, ignored);
    const auto total = m_incomingBegin ? m_incomingBegin->byteCount : installed.databaseSize;
    m_isReceiving = false;
    m_isFinishing = false;
    m_incomingBegin.reset();
    m_incomingEnd.reset();
    m_incomingURL.reset();
    m_incomingChecksum.reset();
    m_pendingIncomingOffer.reset();
    // The catalog is installed: a cancel or loss that came meanwhile has nothing left to undo.
    m_failureAfterFinish.reset();
    setProgress(1.0, total, total, "complete");
    if (m_onImported) {
        m_onImported(installed);
    }
    m_lastError.reset();
    sendStatus();
}

void CatalogPeerSession::finishFailed(std::exception_ptr failure)
{
    // Without this, failReceive would only set the failure aside and the receive would not end.
    m_isFinishing = false;
    m_failureAfterFinish.reset();
    try {
        std::rethrow_exception(failure);
    } catch (const CatalogSyncError& error) {
        failReceive(error);
    } catch (const std::exception& error) {
        failReceive(CatalogSyncError::importFailed(error.what()));
    }
}

} // namespace tessavane
