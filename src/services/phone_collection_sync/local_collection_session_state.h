#pragma once

#include "models/phone_collection_sync/local_collection_batch.h"
#include "models/phone_collection_sync/local_collection_sync_error.h"
#include "models/phone_collection_sync/local_collection_sync_state.h"
#include "services/observed_state/observed_fields.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tessavane {

// What a collection sync shows of itself (its phase, progress, error and counts) and who hears of a change: the
// phase and progress keep their rules here, so every part of a sync moves them the same way. Used on the link's
// executor only.
class LocalCollectionSessionState {
public:
    const std::optional<LocalCollectionSyncError>& lastError() const { return m_lastError; }
    bool isSending() const { return m_isSending; }
    bool isReceiving() const { return m_isReceiving; }
    const LocalCollectionSyncProgress& progress() const { return m_progress; }
    const std::optional<LocalCollectionApplyResult>& lastApplyResult() const { return m_lastApplyResult; }
    std::int64_t lastImagesTransferred() const { return m_lastImagesTransferred; }
    std::int64_t lastImagesSkipped() const { return m_lastImagesSkipped; }
    std::int64_t lastRecordsSent() const { return m_lastRecordsSent; }
    std::int64_t lastImagesSent() const { return m_lastImagesSent; }
    LocalCollectionSyncSessionPhase sessionPhase() const { return m_sessionPhase; }
    std::int64_t sessionStartCount() const { return m_sessionStartCount; }
    std::int64_t sessionCompletionCount() const { return m_sessionCompletionCount; }
    const std::optional<UUID>& activeSyncTransferID() const { return m_activeSyncTransferID; }
    std::int64_t transferGeneration() const { return m_transferGeneration; }
    const std::string& sessionRole() const { return m_sessionRole; }
    bool refusedAtStart() const { return m_refusedAtStart; }

    // Preparing through acknowledging.
    bool isActive() const;
    // Completed, failed, cancelled or disconnected.
    bool isTerminal() const;
    // Throws malformedMessage when no transfer is active.
    UUID requireActiveTransferID() const;

    void setLastError(std::optional<LocalCollectionSyncError> error) { assign(m_lastError, std::move(error)); }
    void setSending(bool sending) { assign(m_isSending, sending); }
    void setReceiving(bool receiving) { assign(m_isReceiving, receiving); }
    void setProgress(LocalCollectionSyncProgress progress) { assign(m_progress, std::move(progress)); }
    void setApplyResult(LocalCollectionApplyResult result)
    {
        assign(m_lastApplyResult, std::optional<LocalCollectionApplyResult>(std::move(result)));
    }
    void setImagesTransferred(std::int64_t count) { assign(m_lastImagesTransferred, count); }
    void setImagesSkipped(std::int64_t count) { assign(m_lastImagesSkipped, count); }
    void setImagesSent(std::int64_t count) { assign(m_lastImagesSent, count); }
    // The records this side sent in the transfer, as its completion message says; observers are not told.
    void setRecordsSent(std::int64_t count) { m_lastRecordsSent = count; }
    void setRefusedAtStart(bool refused) { assign(m_refusedAtStart, refused); }
    void countCompletion() { assign(m_sessionCompletionCount, m_sessionCompletionCount + 1); }

    void setPhase(LocalCollectionSyncSessionPhase phase);
    // Never runs backwards within one session.
    void publishProgress(const std::string& stage, std::int64_t recordsCompleted, std::int64_t recordsTotal,
                         std::int64_t imagesCompleted, std::int64_t imagesTotal);
    // The start of this side's sending or receiving of a batch: its counts begin afresh, also below those of the
    // other direction before it (a responder receives after it has sent), so what shows is what happens now.
    void beginProgressStep(const std::string& stage, std::int64_t recordsCompleted, std::int64_t recordsTotal,
                           std::int64_t imagesCompleted, std::int64_t imagesTotal);
    // Clears the last transfer's error and counts and makes `id` the active transfer in `role`; returns its
    // generation.
    std::int64_t beginTransfer(const UUID& id, const std::string& role);

    int addObserver(std::function<void()> observer) { return m_observed.addObserver(std::move(observer)); }
    void removeObserver(int token) { m_observed.removeObserver(token); }
    // For the parts' own fields the observers are told of with these.
    template <typename Value> void assign(Value& field, Value value) { m_observed.assign(field, std::move(value)); }
    void markChanged() { m_observed.markChanged(); }
    void publishChanges() { m_observed.notifyIfChanged(); }

private:
    std::optional<LocalCollectionSyncError> m_lastError;
    bool m_isSending = false;
    bool m_isReceiving = false;
    LocalCollectionSyncProgress m_progress = LocalCollectionSyncProgress::idle();
    std::optional<LocalCollectionApplyResult> m_lastApplyResult;
    std::int64_t m_lastImagesTransferred = 0;
    std::int64_t m_lastImagesSkipped = 0;
    std::int64_t m_lastRecordsSent = 0;
    std::int64_t m_lastImagesSent = 0;
    LocalCollectionSyncSessionPhase m_sessionPhase = LocalCollectionSyncSessionPhase::idle;
    std::int64_t m_sessionStartCount = 0;
    std::int64_t m_sessionCompletionCount = 0;
    std::optional<UUID> m_activeSyncTransferID;
    std::int64_t m_transferGeneration = 0;
    std::string m_sessionRole = "none";
    bool m_refusedAtStart = false;
    ObservedFields m_observed;
};

} // namespace tessavane
