/*
 * Sends the desktop's catalog snapshot to the linked peer: prepares it, offers it first when
 * approval is needed, transfers it as one file or as chunk frames, then closes with end and
 * complete messages. A ServeTask carries the state of one serve from callback to callback, and
 * each later step is queued on the executor or started by a timer or a completion. Cancelling is
 * cooperative: a flag on the task or on the session is set, and the next step that tests it ends
 * the serve. Serves end through endServe, which gives up the task's claims; refused ones go
 * through refuseServe instead.
 */
#include "data/stores/catalog_snapshot/catalog_artifact_lifecycle.h"
#include "foundation/time/timer_source.h"
#include "models/catalog_transfer/catalog_sync_log.h"
#include "models/catalog_transfer/catalog_sync_protocol.h"
#include "services/catalog_transfer/catalog_incoming_assembler.h"
#include "services/catalog_transfer/catalog_peer_session.h"
#include "services/catalog_transfer/catalog_peer_session_parts.h"
#include "services/peer_link/peer_link_session.h"
#include "services/peer_link/peer_link_transport.h"

namespace tessavane {

namespace {

// The serving task was cancelled: by the user, a replacing push or the link going down.
struct ServeTaskCancelled : std::exception {
    const char* what() const noexcept override { return "serve cancelled"; }
};

} // namespace

// Clears what the previous attempt left, so that its error or cancel flag is not taken for the new
// one's.
void CatalogPeerSession::startTransferAttempt()
{
    ++m_transferGeneration;
    m_lastError.reset();
    m_cancelled = false;
    m_isFinishing = false;
    setProgress(0, 0, 0, "preparing");
}

// A push starts on the desktop's own initiative, so it passes true to startServe and the peer has
// to accept the offer before data flows.
void CatalogPeerSession::pushSnapshot()
{
    if (m_session.role() != PeerLinkRole::desktop) {
        return;
    }
    startTransferAttempt();
    startServe(true);
    changed();
}

void CatalogPeerSession::startServe(bool requiresApproval)
{
    // The older task is only flagged here. It ends at its own next cancel check, and the shared
    // pointers held by its pending callbacks keep it alive until then.
    if (m_sendTask) {
        m_sendTask->cancelled = true;
    }
    auto task = std::make_shared<ServeTask>();
    task->requiresApproval = requiresApproval;
    m_sendTask = task;
    onExecutor([this, task] { serve(task); });
}

// Checks that serving is possible, claims the link, then has the snapshot prepared in the
// background. The work resumes in servePrepared, or in failServe if the preparation threw.
void CatalogPeerSession::serve(const std::shared_ptr<ServeTask>& task)
{
    if (m_session.role() != PeerLinkRole::desktop) {
        return;
    }
    if (!m_sharingEnabled()) {
        refuseServe(task, "not-connected", "sharing-disabled");
        return;
    }
    if (!m_session.isConnected()) {
        refuseServe(task, "peerUnavailable", "disconnected");
        return;
    }
    // m_isSending is the claim on the link, held from here until endServe or applyCancellation
    // drops it. A second serve in between is refused and leaves the running one untouched.
    if (m_isSending) {
        refuseServe(task, "duplicateTransfer", "in-flight");
        return;
    }
    // This also wipes a cancellation made while the task was still queued. Such a cancellation
    // survives in task->cancelled, which is why that flag is tested a few lines below, once the
    // claim is set and failServe can release it.
    m_cancelled = false;
    m_isSending = true;
    m_sendingTask = task;
    m_lastError.reset();
    setProgress(0, 0, 0, "preparing");
    if (task->cancelled) {
        failServe(task, std::make_exception_ptr(ServeTaskCancelled()));
        return;
    }
    auto& snapshot = m_snapshot;
    auto& database = m_database;
    const auto directory = m_directory;
    const std::weak_ptr<CatalogPeerSession> weak = weak_from_this();
    auto& executor = m_environment.executor;
    offExecutor<CatalogSnapshotService::Snapshot>(
        [&snapshot, &database, directory, weak, &executor] {
            // Stage reports come from inside the preparation, so each is posted to the executor
            // before it touches the session. The name is copied into a string because the view may
            // be gone when the posted call runs, and the weak pointer lets a report outlive the
            // session harmlessly.
            return snapshot.prepareSnapshot(database, directory, "tcgdex", [weak, &executor](std::string_view stage) {
                executor.post([weak, stage = std::string(stage)] {
                    if (const auto self = weak.lock()) {
                        self->setProgress(0, 0, 0, stage);
                        self->changed();
                    }
                });
            });
        },
        [this, task](CatalogSnapshotService::Snapshot prepared, std::exception_ptr failure) {
            if (failure) {
                failServe(task, failure);
                return;
            }
            task->snapshot = std::move(prepared);
            sendStatus();
            servePrepared(task);
        });
}

// For a serve that never claimed the link: the peer gets the reason, and m_isSending and
// m_sendingTask stay as they are, since they may belong to another task. m_sendTask is dropped
// only if no newer task has replaced this one.
void CatalogPeerSession::refuseServe(const std::shared_ptr<ServeTask>& task, const std::string& code,
                                     const std::string& detail)
{
    sendError(code, detail);
    if (m_sendTask == task) {
        m_sendTask.reset();
    }
}

// Ends the serve and returns true if it was cancelled, in which case the caller must return at
// once. The task's own flag is tested first: it makes failServe send a cancel message, while
// m_cancelled alone makes it send an error code.
bool CatalogPeerSession::failedAsCancelled(const std::shared_ptr<ServeTask>& task)
{
    if (task->cancelled) {
        failServe(task, std::make_exception_ptr(ServeTaskCancelled()));
        return true;
    }
    if (m_cancelled) {
        failServe(task, std::make_exception_ptr(CatalogSyncError::cancelled()));
        return true;
    }
    return false;
}

// Runs once the snapshot is ready. Preparation can take a while, so a cancellation during it is
// caught here before anything is offered.
void CatalogPeerSession::servePrepared(const std::shared_ptr<ServeTask>& task)
{
    if (failedAsCancelled(task)) {
        return;
    }
    if (!task->requiresApproval) {
        serveBegin(task);
        return;
    }
    setProgress(0, 0, task->snapshot.manifest.databaseSize, "waiting");
    try {
        // The offer goes out before the wait begins, so a failed send leaves no waiter or time-out
        // behind.
        send(CatalogSyncEnvelopes::snapshotOffer(task->snapshot.manifest));
    } catch (...) {
        failServe(task, std::current_exception());
        return;
    }
    waitForApproval([this, task](bool approved) { serveApproved(task, approved); });
}

// Continues after the peer's answer, the time-out or a cancelled wait; the last two arrive as
// approved = false. The flags then tell the cases apart: only the task cancelled keeps the error
// already recorded, m_cancelled gives "cancelled", and neither gives "rejected".
void CatalogPeerSession::serveApproved(const std::shared_ptr<ServeTask>& task, bool approved)
{
    if (approved) {
        onExecutor([this, task] { serveBegin(task); });
        return;
    }
    if (task->cancelled && !m_cancelled) {
        // The link went down: its handler records why.
        setProgress(0, 0, 0, "idle");
        endServe(task);
        return;
    }
    m_lastError =
        m_cancelled ? CatalogSyncError::cancelled() : CatalogSyncError(CatalogSyncError::Kind::catalogRejected);
    setProgress(0, 0, 0, "idle");
    endServe(task);
}

void CatalogPeerSession::waitForApproval(std::function<void(bool)> resume)
{
    // One wait exists at a time. An earlier one is answered with false first, so its serve ends
    // instead of hanging.
    finishApprovalWait(false);
    auto waiter = std::make_unique<ApprovalWaiter>();
    waiter->resume = std::move(resume);
    const auto* identity = waiter.get();
    const std::weak_ptr<CatalogPeerSession> weak = weak_from_this();
    // The time-out ends this offer's wait only, never a later one.
    waiter->timeout = m_environment.timers.schedule(approvalTimeout, [weak, identity] {
        const auto self = weak.lock();
        if (self && self->m_approvalWaiter.get() == identity) {
            self->finishApprovalWait(false);
            self->changed();
        }
    });
    m_approvalWaiter = std::move(waiter);
}

// Answers the current wait, if there is one. The waiter is moved out of the member before it is
// resumed, so code run by resume sees no pending wait and the same waiter cannot be answered
// twice.
void CatalogPeerSession::finishApprovalWait(bool approved)
{
    if (!m_approvalWaiter) {
        return;
    }
    auto waiter = std::move(m_approvalWaiter);
    waiter->resume(approved);
}

// Announces the transfer under a fresh ID, then starts the file transfer or the chunks, as
// m_preferResourceTransfer says. The begin message must go first, as it tells the peer which ID
// and which of the two ways to expect.
void CatalogPeerSession::serveBegin(const std::shared_ptr<ServeTask>& task)
{
    if (task->cancelled) {
        failServe(task, std::make_exception_ptr(ServeTaskCancelled()));
        return;
    }
    const auto& manifest = task->snapshot.manifest;
    task->transferID = UUID::random();
    task->total = manifest.databaseSize;
    const auto chunkCount = CatalogSyncProtocol::chunkCount(task->total, CatalogSyncProtocol::desktopChunkSize);
    CatalogSyncLog::logger().info("[catalog.sync.transfer] role=desktop stage=begin bytes=0/" +
                                  std::to_string(task->total) + " chunks=" + std::to_string(chunkCount));
    const bool resource = m_preferResourceTransfer;
    const auto begin = snapshotBeginOf(manifest, task->transferID, resource);
    try {
        send(CatalogSyncEnvelopes::snapshotBegin(begin));
    } catch (...) {
        failServe(task, std::current_exception());
        return;
    }
    if (!resource) {
        onExecutor([this, task] { startChunks(task); });
        return;
    }
    const std::weak_ptr<CatalogPeerSession> weak = weak_from_this();
    onExecutor([this, task, weak] {
        // An exception thrown while starting the file transfer takes the same path as a failure
        // reported later, so both can fall back to chunks.
        try {
            m_session.transport().sendCatalogFile(task->snapshot.url, task->transferID,
                                                  [weak, task](std::exception_ptr failure) {
                                                      if (const auto self = weak.lock()) {
                                                          self->serveResourceEnded(task, failure);
                                                          self->changed();
                                                      }
                                                  });
        } catch (...) {
            serveResourceEnded(task, std::current_exception());
        }
    });
}

void CatalogPeerSession::serveResourceEnded(const std::shared_ptr<ServeTask>& task, std::exception_ptr failure)
{
    if (!failure) {
        m_lastTransport = CatalogSnapshotTransport::resource;
        finishServe(task);
        return;
    }
    // applyCancellation stops the file transfer, which can end it with a failure as well. Without
    // this test a cancelled transfer would start over as chunks.
    if (m_cancelled || task->cancelled) {
        failServe(task, std::make_exception_ptr(CatalogSyncError::cancelled()));
        return;
    }
    // The resource road failed on its own: the same transfer again, as chunk frames.
    const auto begin = snapshotBeginOf(task->snapshot.manifest, task->transferID, false);
    try {
        send(CatalogSyncEnvelopes::snapshotBegin(begin));
    } catch (...) {
        failServe(task, std::current_exception());
        return;
    }
    startChunks(task);
}

// Used for a chunk transfer from the start and for the fallback, so the counters begin at zero and
// the whole file is sent in both cases.
void CatalogPeerSession::startChunks(const std::shared_ptr<ServeTask>& task)
{
    task->file.open(task->snapshot.url, std::ios::binary);
    if (!task->file) {
        failServe(task, std::make_exception_ptr(std::runtime_error("cannot read the snapshot")));
        return;
    }
    task->index = 0;
    task->sent = 0;
    sendNextChunk(task);
}

// Sends one frame and arranges the next call, so the cancel check at the top runs between frames.
// With a chunk size of 4, a 10-byte file gives reads of 4, 4, 2 and then 0 bytes, and the 0 ends
// the transfer.
void CatalogPeerSession::sendNextChunk(const std::shared_ptr<ServeTask>& task)
{
    if (failedAsCancelled(task)) {
        return;
    }
    // waiting means that a frame was built but the link has not taken it yet. The file position
    // has already moved past its bytes, so reading again would skip them.
    if (!task->waiting) {
        // The payload is read straight behind the frame's header: no second copy of it.
        auto& wire = task->frame;
        wire.resize(CatalogChunkFrame::headerSize + static_cast<std::size_t>(CatalogSyncProtocol::desktopChunkSize));
        task->file.read(reinterpret_cast<char*>(wire.data() + CatalogChunkFrame::headerSize),
                        CatalogSyncProtocol::desktopChunkSize);
        const auto read = task->file.gcount();
        // Only bad() counts as a read error. The short read at the end of the file sets eof and
        // fail, which is normal here.
        if (task->file.bad()) {
            failServe(task, std::make_exception_ptr(std::runtime_error("cannot read the snapshot")));
            return;
        }
        if (read <= 0) {
            task->file.close();
            m_lastTransport = CatalogSnapshotTransport::chunks;
            finishServe(task);
            return;
        }
        // The last read is usually short, so the frame is cut to the bytes really read before its
        // header is written.
        wire.resize(CatalogChunkFrame::headerSize + static_cast<std::size_t>(read));
        CatalogChunkFrame::writeHeader(wire, task->index, static_cast<std::uint32_t>(read));
        task->waiting = true;
        task->waitingBytes = read;
    }
    try {
        m_session.transport().sendCatalogChunk(task->frame);
    } catch (const PeerLinkError& error) {
        if (error.kind() != PeerLinkError::Kind::queueFull) {
            failServe(task, std::current_exception());
            return;
        }
        // The link is still writing what it was given: the same frame goes again once it has room.
        sendNextChunkAfter(task, queueFullPause);
        return;
    } catch (...) {
        failServe(task, std::current_exception());
        return;
    }
    // Reached only when the link took the frame. On a full queue index and sent stay unchanged, so
    // the retry carries the same number.
    task->waiting = false;
    task->sent += task->waitingBytes;
    ++task->index;
    // The peer gets a progress message after every fourth frame, at index 4, 8 and so on. With 4
    // MB of 16 MB sent the fraction is 0.25; an empty total counts as 1.0 to avoid dividing by
    // zero.
    if (task->index % 4 == 0) {
        const double fraction =
            task->total == 0 ? 1.0 : static_cast<double>(task->sent) / static_cast<double>(task->total);
        try {
            send(CatalogSyncEnvelopes::progress({task->transferID, task->sent, task->total, fraction}));
        } catch (...) {
            failServe(task, std::current_exception());
            return;
        }
    }
    const auto lastPreview = m_session.camera().lastPreviewAt();
    const bool previewing = lastPreview && std::chrono::system_clock::now() - *lastPreview < previewWindow;
    if (!previewing) {
        onExecutor([this, task] { sendNextChunk(task); });
        return;
    }
    // The live preview shares the link: give its frames room.
    sendNextChunkAfter(task, pacingPause);
}

// Calls sendNextChunk after a pause. The callback holds the shared handle and the handle holds the
// timer, so a pending timer needs no member of the session to keep it.
void CatalogPeerSession::sendNextChunkAfter(const std::shared_ptr<ServeTask>& task, std::chrono::milliseconds pause)
{
    const std::weak_ptr<CatalogPeerSession> weak = weak_from_this();
    auto timer = std::make_shared<std::unique_ptr<TimerSource::Timer>>();
    *timer = m_environment.timers.schedule(pause, [weak, task, timer] {
        if (const auto self = weak.lock()) {
            self->sendNextChunk(task);
            self->changed();
        }
        // Breaks that loop of ownership. It comes last because destroying the timer may also
        // destroy this callback and what it captured.
        timer->reset();
    });
}

// Both ways of sending end here. A failed send of either closing message turns the serve into a
// failure, so "complete" is set only after both sends returned.
void CatalogPeerSession::finishServe(const std::shared_ptr<ServeTask>& task)
{
    const auto& manifest = task->snapshot.manifest;
    try {
        send(CatalogSyncEnvelopes::snapshotEnd(snapshotEndOf(snapshotBeginOf(manifest, task->transferID, true))));
        send(CatalogSyncEnvelopes::complete(
            {task->transferID, manifest.catalogVersion, manifest.cardCount, manifest.setCount}));
    } catch (...) {
        failServe(task, std::current_exception());
        return;
    }
    setProgress(1.0, task->total, task->total, "complete");
    endServe(task);
}

// Sorts the failure by its type, records it for this side, tells the peer and releases the task.
// The two specific types must be caught before std::exception, or a cancellation would be reported
// as a failed preparation.
void CatalogPeerSession::failServe(const std::shared_ptr<ServeTask>& task, std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ServeTaskCancelled&) {
        m_lastError = CatalogSyncError::cancelled();
        // The link may be the very thing that went down, so a failed notice is dropped and the
        // cleanup goes on.
        try {
            send(CatalogSyncEnvelopes::snapshotCancel());
        } catch (const std::exception&) {
        }
        setProgress(0, 0, 0, "idle");
    } catch (const CatalogSyncError& error) {
        m_lastError = error;
        CatalogSyncLog::failure(error.failureCode(), "transfer", "desktop");
        sendError(std::string(toString(error.failureCode())), "send");
    } catch (const std::exception& error) {
        CatalogSyncLog::logger().error("[catalog.sync.transfer] serve failed:", error);
        m_lastError = CatalogSyncError::snapshotPreparationFailed();
        CatalogSyncLog::failure(CatalogSyncFailureCode::snapshotPreparationFailed, "transfer", "desktop");
        sendError("snapshotPreparationFailed", "send");
    }
    endServe(task);
}

void CatalogPeerSession::endServe(const std::shared_ptr<ServeTask>& task)
{
    if (task->file.is_open()) {
        task->file.close();
    }
    // A serve cancelled while a newer one runs leaves the newer one's claim alone.
    if (m_sendingTask == task) {
        m_isSending = false;
        m_sendingTask.reset();
    }
    // The same holds for m_sendTask: startServe may already have put a newer task there.
    if (m_sendTask == task) {
        m_sendTask.reset();
    }
}

// Stops sending, receiving and any pending offer in one go. A repeated call with nothing in
// progress returns early, so the peer is not notified twice.
void CatalogPeerSession::applyCancellation(bool notifyPeer)
{
    const bool inProgress =
        m_isSending || m_isReceiving || m_pendingIncomingOffer || m_incomingBegin || m_incomingURL || m_sendTask;
    if (m_cancelled && !inProgress) {
        return;
    }
    // Set before finishApprovalWait below, which runs serveApproved at once: that reads
    // m_cancelled and records "cancelled" instead of "rejected".
    m_cancelled = true;
    if (m_sendTask) {
        m_sendTask->cancelled = true;
        m_sendTask.reset();
    }
    m_session.transport().cancelCatalogFileTransfer();
    finishApprovalWait(false);
    m_pendingIncomingOffer.reset();
    if (notifyPeer) {
        try {
            send(CatalogSyncEnvelopes::snapshotCancel());
        } catch (const std::exception&) {
        }
    }
    if (m_isReceiving || m_incomingBegin || m_incomingURL) {
        failReceive(CatalogSyncError::cancelled());
    }
    CatalogArtifactLifecycle::cleanupInterruptedMobileTransfer(m_directory);
    // Frees the link without waiting for the flagged task. m_sendingTask stays, so a task that
    // ends later is still matched in endServe unless a newer serve has taken the claim.
    m_isSending = false;
    m_lastError = CatalogSyncError::cancelled();
    setProgress(0, 0, 0, "idle");
    changed();
}

} // namespace tessavane
