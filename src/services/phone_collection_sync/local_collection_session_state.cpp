/*
 * Holds the phase, progress and counts of the running transfer and decides which changes to them
 * are let through. A run calls beginTransfer first, which clears the old figures and sets the id
 * that later log lines and progress carry. After that setPhase and publishProgress compare what
 * they are given with the present state and may drop it. Writes go through assign or are followed
 * by markChanged, save for the count of records sent.
 */
#include "services/phone_collection_sync/local_collection_session_state.h"

#include "models/phone_collection_sync/collection_sync_log.h"

#include <algorithm>
#include <cctype>

namespace tessavane {
namespace {

using SyncPhase = LocalCollectionSyncSessionPhase;

// The lambda takes unsigned char because std::toupper is undefined for negative values, which a
// plain char can hold.
std::string upperCased(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char character) { return static_cast<char>(std::toupper(character)); });
    return result;
}

LocalCollectionSyncProgress sessionProgress(const std::optional<UUID>& session, const std::string& stage,
                                            std::int64_t recordsCompleted, std::int64_t recordsTotal,
                                            std::int64_t imagesCompleted, std::int64_t imagesTotal)
{
    LocalCollectionSyncProgress progress;
    progress.sessionID = session;
    progress.stage = stage;
    progress.recordsCompleted = recordsCompleted;
    progress.recordsTotal = recordsTotal;
    progress.imagesCompleted = imagesCompleted;
    progress.imagesTotal = imagesTotal;
    return progress;
}

} // namespace

// Idle is neither active nor terminal, so !isActive() does not mean that a sync has ended.
bool LocalCollectionSessionState::isActive() const
{
    switch (m_sessionPhase) {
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

bool LocalCollectionSessionState::isTerminal() const
{
    return m_sessionPhase == SyncPhase::completed || m_sessionPhase == SyncPhase::failed ||
           m_sessionPhase == SyncPhase::cancelled || m_sessionPhase == SyncPhase::disconnected;
}

UUID LocalCollectionSessionState::requireActiveTransferID() const
{
    if (!m_activeSyncTransferID) {
        CollectionSyncLog::failure("malformedMessage", "missing-sync-transfer");
        throw LocalCollectionSyncError(LocalCollectionSyncError::Kind::malformedMessage);
    }
    return *m_activeSyncTransferID;
}

void LocalCollectionSessionState::setPhase(LocalCollectionSyncSessionPhase phase)
{
    // A run that failed or was cancelled stays ended while its conversation finishes the step it was in; only a new
    // start leaves that phase.
    const bool ended = m_sessionPhase == SyncPhase::failed || m_sessionPhase == SyncPhase::cancelled;
    // Negotiating is left out of this list on purpose of a new run: failed then applying is
    // dropped, while failed then negotiating is taken and the phases after it pass again.
    const bool midRun = phase == SyncPhase::transferring || phase == SyncPhase::applying ||
                        phase == SyncPhase::verifying || phase == SyncPhase::acknowledging;
    if (ended && midRun) {
        return;
    }
    assign(m_sessionPhase, phase);
    CollectionSyncLog::session(m_activeSyncTransferID, upperCased(toString(phase)), "");
}

void LocalCollectionSessionState::publishProgress(const std::string& stage, std::int64_t recordsCompleted,
                                                  std::int64_t recordsTotal, std::int64_t imagesCompleted,
                                                  std::int64_t imagesTotal)
{
    // A late step of a finished run would otherwise replace the completed figures.
    if (m_sessionPhase == SyncPhase::completed && stage != "complete") {
        return;
    }
    auto next =
        sessionProgress(m_activeSyncTransferID, stage, recordsCompleted, recordsTotal, imagesCompleted, imagesTotal);
    const bool sameSession = next.sessionID == m_progress.sessionID;
    // The 0.001 forgives rounding: with 0.500 shown, 0.4995 passes and 0.498 is dropped. The idle
    // stage and the final step pass whatever their fraction.
    const bool forward =
        m_progress.stage == "idle" || stage == "complete" || next.fraction() + 0.001 >= m_progress.fraction();
    // A different session id skips the comparison, so a new transfer may start lower than the last
    // one ended.
    if (sameSession && !forward) {
        CollectionSyncLog::session(m_activeSyncTransferID, "IGNORE REGRESSIVE PROGRESS", "");
        return;
    }
    assign(m_progress, std::move(next));
}

void LocalCollectionSessionState::beginProgressStep(const std::string& stage, std::int64_t recordsCompleted,
                                                    std::int64_t recordsTotal, std::int64_t imagesCompleted,
                                                    std::int64_t imagesTotal)
{
    if (m_sessionPhase == SyncPhase::completed) {
        return;
    }
    auto next =
        sessionProgress(m_activeSyncTransferID, stage, recordsCompleted, recordsTotal, imagesCompleted, imagesTotal);
    assign(m_progress, std::move(next));
}

// The returned generation lets a run notice later that a newer transfer has replaced it. The last
// apply result is not cleared here.
std::int64_t LocalCollectionSessionState::beginTransfer(const UUID& id, const std::string& role)
{
    assign(m_lastError, std::optional<LocalCollectionSyncError>());
    assign(m_lastImagesSent, std::int64_t{0});
    assign(m_lastImagesTransferred, std::int64_t{0});
    assign(m_lastImagesSkipped, std::int64_t{0});
    m_lastRecordsSent = 0;
    assign(m_sessionRole, role);
    assign(m_activeSyncTransferID, std::optional<UUID>(id));
    ++m_transferGeneration;
    ++m_sessionStartCount;
    // The generation and start count are raised directly, not through assign, so the change has to
    // be marked by hand.
    markChanged();
    return m_transferGeneration;
}

} // namespace tessavane
