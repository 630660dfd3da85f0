#pragma once

#include "foundation/time/timer_source.h"
#include "models/phone_collection_sync/local_collection_sync_envelope.h"
#include "models/phone_collection_sync/local_collection_sync_error.h"
#include "services/phone_collection_sync/collection_sync_task.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tessavane {

class LocalCollectionPeerChannel;
class LocalCollectionSessionScheduler;
class LocalCollectionSessionState;
class SQLiteDatabase;
struct LocalCollectionRunFacts;

// What the two sides of a collection sync tell each other of themselves: this side's status and manifest, read off
// the executor, and the peer's, with the wait for a fresh manifest of the peer that a sync starts with.
class LocalCollectionStatusExchange {
public:
    struct Sources {
        SQLiteDatabase& database;
        // The storage root: the manifest offers only the personal images present there.
        std::filesystem::path directory;
        std::function<std::string()> deviceName;
    };

    LocalCollectionStatusExchange(LocalCollectionSessionState& state, LocalCollectionRunFacts& facts,
                                  LocalCollectionSessionScheduler& scheduler, LocalCollectionPeerChannel& channel,
                                  Sources sources, std::chrono::milliseconds manifestTimeout);
    ~LocalCollectionStatusExchange();

    const std::optional<LocalCollectionManifest>& remoteManifest() const { return m_remoteManifest; }
    const std::optional<LocalCollectionStatusPayload>& remoteStatus() const { return m_remoteStatus; }
    // The peer's device id, as its status or else its manifest said.
    std::optional<std::string> peerDeviceID() const;

    // Sends this side's status, then runs `then`; a failed database read sends nothing, a failed send is dropped.
    void sendStatus(std::function<void()> then = {});
    void sendManifest(const std::optional<UUID>& queryID, std::function<void()> then = {});
    void acceptStatus(const std::optional<LocalCollectionStatusPayload>& status);
    void acceptManifestResponse(const LocalCollectionSyncEnvelope& envelope);
    // Asks the peer for its manifest (after sending this side's) and waits for the answer to that question.
    CollectionSyncWait<LocalCollectionManifest> waitForFreshManifest();
    void failWaiter(const LocalCollectionSyncError& error);

private:
    struct StatusFacts;

    void sendStatusWith(const StatusFacts& facts, bool trusted, const std::string& deviceName);
    void awaitManifestAnswer(const UUID& query, CollectionSyncWaiter<LocalCollectionManifest> resume);

    LocalCollectionSessionState& m_state;
    LocalCollectionRunFacts& m_facts;
    LocalCollectionSessionScheduler& m_scheduler;
    LocalCollectionPeerChannel& m_channel;
    Sources m_sources;
    std::chrono::milliseconds m_manifestTimeout;

    std::optional<LocalCollectionManifest> m_remoteManifest;
    std::optional<LocalCollectionStatusPayload> m_remoteStatus;
    CollectionSyncWaiter<LocalCollectionManifest> m_manifestWaiter;
    std::optional<UUID> m_pendingManifestQueryID;
    std::unique_ptr<TimerSource::Timer> m_manifestTimer;
};

} // namespace tessavane
