#pragma once

#include "foundation/ids/uuid.h"
#include "foundation/time/timer_source.h"
#include "models/phone_collection_sync/local_collection_sync_envelope.h"
#include "models/phone_collection_sync/local_collection_sync_error.h"
#include "services/phone_collection_sync/collection_sync_task.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>

namespace tessavane {

class LocalCollectionIncomingFiles;
class LocalCollectionPeerChannel;
class LocalCollectionSessionScheduler;
class LocalCollectionSessionState;
class LocalCollectionStatusExchange;
class SQLiteDatabase;
struct LocalCollectionRunFacts;

// How a collection sync ends well: the completion messages both sides exchange (and the wait for the peer's), the
// transfers already completed, the success recorded in the sync state, and the run's closing counts.
class LocalCollectionCompletion {
public:
    struct Parts {
        LocalCollectionSessionState& state;
        LocalCollectionRunFacts& facts;
        LocalCollectionSessionScheduler& scheduler;
        LocalCollectionPeerChannel& channel;
        LocalCollectionStatusExchange& exchange;
        LocalCollectionIncomingFiles& files;
    };

    LocalCollectionCompletion(Parts parts, SQLiteDatabase& database, std::chrono::milliseconds completeTimeout);
    ~LocalCollectionCompletion();

    CollectionSyncWait<bool> sendComplete(std::int64_t uploaded, std::int64_t downloaded, std::int64_t conflicts,
                                          std::string syncToken, std::int64_t collectionRevision);
    CollectionSyncWait<bool> waitForPeerComplete(UUID transfer);
    void acceptComplete(const std::optional<LocalCollectionCompletePayload>& payload);
    // A sync the peer started recorded as under way, as the coordinator records one started here: a quit before
    // its end is read back as interrupted.
    CollectionSyncWait<bool> persistDurableAttempt();
    CollectionSyncWait<bool> persistDurableSuccess(std::int64_t downloaded, std::int64_t images);
    void finishSuccess(std::int64_t downloaded, std::int64_t images);
    void failWaiter(const LocalCollectionSyncError& error);

    void rememberCompleted(const UUID& id);
    bool hasCompleted(const UUID& id) const { return m_completedTransferIDs.contains(id); }

private:
    struct CompleteWaiter {
        UUID id;
        CollectionSyncWaiter<bool> continuation;
    };

    std::optional<UUID> exchangedBatchID() const;
    // Sends the completion of `transfer`, its counts in `payload`, as this installation.
    void sendCompleteAs(const std::string& deviceID, LocalCollectionCompletePayload payload,
                        CollectionSyncWaiter<bool> resume);
    void awaitPeerComplete(const UUID& transfer, CollectionSyncWaiter<bool> resume);

    Parts m_parts;
    SQLiteDatabase& m_database;
    std::chrono::milliseconds m_completeTimeout;

    std::optional<CompleteWaiter> m_completeWaiter;
    std::int64_t m_completeWaitGeneration = 0;
    std::unique_ptr<TimerSource::Timer> m_completeTimer;
    std::unordered_set<UUID> m_completedTransferIDs;
    // The syncs whose completion the peer has sent.
    std::unordered_set<UUID> m_peerCompletedTransferIDs;
};

} // namespace tessavane
