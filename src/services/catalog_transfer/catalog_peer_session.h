#pragma once

#include "foundation/concurrency/serial_executor.h"
#include "models/catalog_transfer/catalog_sync_envelope.h"
#include "models/catalog_transfer/catalog_sync_error.h"
#include "models/catalog_transfer/catalog_sync_records.h"
#include "services/catalog_transfer/catalog_snapshot_service.h"
#include "services/peer_link/catalog_peer_event_handling.h"

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

class CatalogImportService;
class CatalogIncomingAssembler;
class CatalogLiveManifest;
class TimerSource;
class PeerLinkSession;
class SQLiteDatabase;

// The catalog conversation with the paired device over the phone link, in both roles: the desktop answers status and
// manifest requests and serves its sealed snapshot (as one resource, or as chunk frames when that fails); whichever
// side gets a begin message receives and verifies the snapshot. The phone installs it; the desktop, which never asks
// for one, installs it only once its user confirms the phone, version and card count it was shown, and refuses it
// when the user declines or lets the question wait too long. Lives on the link's executor and never
// blocks it: seals, reads of the databases, verification and installs run on the background runner and come back
// through the executor. Waits run on the timer source. Made shared, so late background answers find it gone.
class CatalogPeerSession final : public CatalogPeerEventHandling,
                                 public std::enable_shared_from_this<CatalogPeerSession> {
public:
    struct Environment {
        SerialExecutor& executor;
        TimerSource& timers;
        CatalogSnapshotService::BackgroundRunner runInBackground;
        // Where the link keeps received resources ("CatalogSyncIncoming" inside it).
        std::filesystem::path temporaryFolder;
    };

    static constexpr std::chrono::milliseconds approvalTimeout{180'000};
    // How long a received snapshot waits for the desktop user's answer before it is refused.
    static constexpr std::chrono::milliseconds installConfirmationTimeout{180'000};
    static constexpr std::chrono::milliseconds previewWindow{600};
    static constexpr std::chrono::milliseconds pacingPause{4};
    // How long a chunk waits when the link's send queue is full before it is offered again.
    static constexpr std::chrono::milliseconds queueFullPause{20};

    CatalogPeerSession(PeerLinkSession& session, CatalogSnapshotService& snapshot, CatalogImportService& importer,
                       SQLiteDatabase& database, std::filesystem::path directory, std::function<bool()> sharingEnabled,
                       std::function<void(const CatalogManifest&)> onImported, Environment environment);
    ~CatalogPeerSession() override;

    // The link's events.
    void handlePeerConnected() override;
    void handlePeerDisconnected() override;
    void handleCatalogMessage(const CatalogSyncEnvelope& envelope) override;
    void handleCatalogChunk(const CatalogChunkView& chunk) override;
    void handleCatalogFile(const UUID& transferID, const std::filesystem::path& fileURL,
                           std::shared_ptr<Checksum::TrailingFileSHA256> checksum) override;
    void handleCatalogFileProgress(const UUID& transferID, double fraction, std::int64_t bytesTransferred,
                                   std::int64_t bytesTotal) override;
    void handleCatalogFileFailed(const UUID& transferID) override;

    // What the desktop user is asked about a snapshot the phone sent: read from the received file itself, except
    // the version, which the transfer names.
    struct IncomingInstall {
        std::string phoneName;
        std::string catalogVersion;
        std::int64_t cardCount = 0;
        std::int64_t setCount = 0;

        friend bool operator==(const IncomingInstall&, const IncomingInstall&) = default;
    };

    // The user's send from the desktop: offers the snapshot and serves it once the phone approves.
    void pushSnapshot();
    // The desktop user's answer to a received snapshot that waits: install it, or refuse it.
    void confirmIncomingInstall();
    void declineIncomingInstall();
    // The user's cancel, or the peer's.
    void applyCancellation(bool notifyPeer);
    // Tells the peer this side's catalog status.
    void publishStatus();

    // Called after any of the values below may have changed.
    int addObserver(std::function<void()> observer);
    void removeObserver(int token);

    const std::optional<CatalogStatusPayload>& remoteStatus() const { return m_remoteStatus; }
    const std::optional<CatalogManifest>& remoteManifest() const { return m_remoteManifest; }
    const CatalogSyncProgress& transferProgress() const { return m_transferProgress; }
    const std::optional<CatalogSyncError>& lastError() const { return m_lastError; }
    bool isSending() const { return m_isSending; }
    bool isReceiving() const { return m_isReceiving; }
    // A serve was asked for and has not ended yet, whether or not it has claimed the sending side.
    bool isServing() const { return m_sendTask != nullptr || m_isSending; }
    std::int64_t transferGeneration() const { return m_transferGeneration; }
    const std::optional<CatalogManifest>& pendingIncomingOffer() const { return m_pendingIncomingOffer; }
    // A received, verified snapshot waiting for the desktop user.
    std::optional<IncomingInstall> pendingInstall() const;
    CatalogSnapshotTransport lastTransport() const { return m_lastTransport; }
    // Told on the executor when a receive under way ends without an install: refused, failed or cancelled.
    void setReceiveEndedObserver(std::function<void(const CatalogSyncError&)> observer)
    {
        m_onReceiveFailed = std::move(observer);
    }
    // Test seam: the road a serve takes first.
    void setPreferResourceTransfer(bool prefer) { m_preferResourceTransfer = prefer; }

private:
    struct ServeTask;
    struct ApprovalWaiter;
    struct StatusFacts;
    struct ReceivedFacts;
    struct VerifiedReceive;
    struct HeldInstall;

    // Dispatch and replies (catalog_peer_session.cpp).
    void dispatch(const CatalogSyncEnvelope& envelope);
    void sendStatus();
    void sendStatusWith(const StatusFacts& facts);
    void sendManifest();
    void send(const CatalogSyncEnvelope& envelope);
    void sendError(const std::string& code, const std::string& detail);
    void reconcile(const std::optional<CatalogStatusPayload>& status, const std::optional<CatalogManifest>& manifest);
    void setProgress(double fraction, std::int64_t transferred, std::int64_t total, std::string stage);
    void changed();
    // Runs `job` on the background runner and `then` with its result on the executor, while this object lives.
    template <typename Result>
    void offExecutor(std::function<Result()> job, std::function<void(Result, std::exception_ptr)> then);
    void onExecutor(std::function<void()> work);
    std::string roleLabel() const;

    // Serving (catalog_peer_session_serve.cpp).
    void startTransferAttempt();
    void startServe(bool requiresApproval);
    void serve(const std::shared_ptr<ServeTask>& task);
    // A serve its own checks refused: the peer hears why, and the serve ends.
    void refuseServe(const std::shared_ptr<ServeTask>& task, const std::string& code, const std::string& detail);
    void servePrepared(const std::shared_ptr<ServeTask>& task);
    // Ends the serve when its task or the transfer was cancelled; whether it did.
    bool failedAsCancelled(const std::shared_ptr<ServeTask>& task);
    void serveApproved(const std::shared_ptr<ServeTask>& task, bool approved);
    void serveBegin(const std::shared_ptr<ServeTask>& task);
    void serveResourceEnded(const std::shared_ptr<ServeTask>& task, std::exception_ptr failure);
    void startChunks(const std::shared_ptr<ServeTask>& task);
    void sendNextChunk(const std::shared_ptr<ServeTask>& task);
    void sendNextChunkAfter(const std::shared_ptr<ServeTask>& task, std::chrono::milliseconds pause);
    void finishServe(const std::shared_ptr<ServeTask>& task);
    void failServe(const std::shared_ptr<ServeTask>& task, std::exception_ptr failure);
    void endServe(const std::shared_ptr<ServeTask>& task);
    void waitForApproval(std::function<void(bool)> resume);
    void finishApprovalWait(bool approved);

    // Receiving (catalog_peer_session_receive.cpp).
    void beginReceive(const CatalogSnapshotBeginPayload& begin);
    void prepareReceive(const CatalogSnapshotBeginPayload& begin, const std::optional<std::filesystem::path>& previous);
    void failReceive(const CatalogSyncError& error);
    void finishReceive(const CatalogSnapshotEndPayload& end);
    void receiveVerified(const VerifiedReceive& verified);
    void installReceived(const VerifiedReceive& verified);
    void finishVerified(const CatalogManifest& installed);
    void finishFailed(std::exception_ptr failure);
    std::filesystem::path canonicalIncoming() const;

    // Confirming an unasked snapshot on the desktop (catalog_peer_session_confirm.cpp).
    void holdForConfirmation(const VerifiedReceive& verified);
    // Tells the phone why, and drops the held snapshot with its files.
    void refuseHeldInstall(std::string_view reason);

    PeerLinkSession& m_session;
    CatalogSnapshotService& m_snapshot;
    CatalogImportService& m_importer;
    SQLiteDatabase& m_database;
    // Shared with the background reads, which may outlive this object.
    std::shared_ptr<CatalogLiveManifest> m_liveManifest;
    std::filesystem::path m_directory;
    std::function<bool()> m_sharingEnabled;
    std::function<void(const CatalogManifest&)> m_onImported;
    std::function<void(const CatalogSyncError&)> m_onReceiveFailed;
    Environment m_environment;

    std::optional<CatalogStatusPayload> m_remoteStatus;
    std::optional<CatalogManifest> m_remoteManifest;
    CatalogSyncProgress m_transferProgress;
    std::optional<CatalogSyncError> m_lastError;
    bool m_isSending = false;
    bool m_isReceiving = false;
    std::int64_t m_transferGeneration = 0;
    std::optional<CatalogManifest> m_pendingIncomingOffer;
    CatalogSnapshotTransport m_lastTransport = CatalogSnapshotTransport::resource;
    bool m_preferResourceTransfer = true;

    std::unique_ptr<CatalogIncomingAssembler> m_assembler;
    std::optional<std::filesystem::path> m_incomingURL;
    // The received file's SHA-256, taken while it arrived; none when the file must be read for it.
    std::shared_ptr<Checksum::TrailingFileSHA256> m_incomingChecksum;
    std::optional<CatalogSnapshotBeginPayload> m_incomingBegin;
    std::optional<CatalogSnapshotEndPayload> m_incomingEnd;
    std::shared_ptr<ServeTask> m_sendTask;
    // The serve that claimed the sending side; only it may give the side back.
    std::shared_ptr<ServeTask> m_sendingTask;
    std::unique_ptr<ApprovalWaiter> m_approvalWaiter;
    bool m_cancelled = false;
    bool m_isFinishing = false;
    // A failure that arrived while the received snapshot was verified or installed: applied once that ends.
    std::optional<CatalogSyncError> m_failureAfterFinish;
    std::unique_ptr<HeldInstall> m_heldInstall;
    // The last transfer whose begin was refused; its file is deleted when it arrives.
    std::optional<UUID> m_refusedTransferID;

    std::vector<std::pair<int, std::function<void()>>> m_observers;
    int m_nextObserver = 0;
};

template <typename Result>
inline void CatalogPeerSession::offExecutor(std::function<Result()> job,
                                            std::function<void(Result, std::exception_ptr)> then)
{
    std::weak_ptr<CatalogPeerSession> weak = weak_from_this();
    auto& executor = m_environment.executor;
    m_environment.runInBackground([weak, &executor, job = std::move(job), then = std::move(then)] {
        Result result{};
        std::exception_ptr failure;
        try {
            result = job();
        } catch (...) {
            failure = std::current_exception();
        }
        // Moved, so the failure is held on one thread at a time.
        executor.post([weak, then, result = std::move(result), failure = std::move(failure)] {
            if (const auto self = weak.lock()) {
                then(result, failure);
                self->changed();
            }
        });
    });
}

} // namespace tessavane
