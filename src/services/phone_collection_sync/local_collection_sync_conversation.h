#pragma once

#include "models/phone_collection_sync/local_collection_sync_envelope.h"
#include "services/phone_collection_sync/collection_sync_task.h"
#include "services/phone_collection_sync/local_collection_run_facts.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

class LocalCollectionBatchReceiver;
class LocalCollectionBatchSender;
class LocalCollectionCompletion;
class LocalCollectionIncomingFiles;
class LocalCollectionPeerChannel;
class LocalCollectionSessionScheduler;
class LocalCollectionSessionState;
class LocalCollectionStatusExchange;
class LocalCollectionSyncEnding;
class SQLiteDatabase;
struct LocalCollectionSyncPersistentState;

// The two conversations of a collection sync, as initiator and as responder: each gated by trust and purge
// isolation, each a run from the request to the recorded success that reports its failure once.
class LocalCollectionSyncConversation {
public:
    struct Parts {
        LocalCollectionSessionState& state;
        LocalCollectionRunFacts& facts;
        LocalCollectionSessionScheduler& scheduler;
        LocalCollectionPeerChannel& channel;
        LocalCollectionIncomingFiles& files;
        LocalCollectionStatusExchange& exchange;
        LocalCollectionBatchSender& sender;
        LocalCollectionBatchReceiver& receiver;
        LocalCollectionCompletion& completion;
        LocalCollectionSyncEnding& ending;
    };

    LocalCollectionSyncConversation(Parts parts, SQLiteDatabase& database);

    // Starts the initiator's run of `task` unless it was cancelled meanwhile, the collection is isolated or the peer
    // is not trusted.
    void startInitiator(const std::shared_ptr<LocalCollectionRunFacts::SyncTask>& task);
    // The peer asks this side to answer a sync.
    void acceptSyncRequest(const LocalCollectionChangesRequest& request);

private:
    using SyncTask = LocalCollectionRunFacts::SyncTask;

    void continueInitiatorStart(const std::shared_ptr<SyncTask>& task, std::int64_t generation, bool isolated);
    bool shouldIgnoreIncomingSyncRequest(const LocalCollectionChangesRequest& request) const;
    CollectionSyncTask runInitiatorSync();
    CollectionSyncTask runResponderSync(LocalCollectionChangesRequest request);
    CollectionSyncWait<std::string> installationIdentity();
    CollectionSyncWait<LocalCollectionSyncPersistentState> persistedState();
    // A run's first steps on either side: sending, negotiating, logged with what started it, the peer trusted.
    void openRun(const UUID& id, const std::string& role, std::string_view trigger);
    // Starts a transfer in the role ("initiator" or "responder"); returns its generation.
    std::int64_t beginNewTransfer(const UUID& id, const std::string& role);
    // Releases the received batch file and reports the run's failure, unless a newer transfer began.
    void endRun(std::int64_t generation, const std::optional<std::filesystem::path>& inboundFile,
                std::exception_ptr failure);

    Parts m_parts;
    SQLiteDatabase& m_database;
};

} // namespace tessavane
