#pragma once

#include "models/phone_collection_sync/local_collection_sync_error.h"

#include <exception>

namespace tessavane {

class LocalCollectionCompletion;
class LocalCollectionIncomingFiles;
class LocalCollectionPeerChannel;
class LocalCollectionSessionState;
class LocalCollectionStatusExchange;
struct LocalCollectionRunFacts;

// Where a collection sync ends badly, in one place: a failure, a cancel (either side's) or the link closing fails
// every wait, stops the file transfer and removes the staged files.
class LocalCollectionSyncEnding {
public:
    struct Parts {
        LocalCollectionSessionState& state;
        LocalCollectionRunFacts& facts;
        LocalCollectionPeerChannel& channel;
        LocalCollectionIncomingFiles& files;
        LocalCollectionStatusExchange& exchange;
        LocalCollectionCompletion& completion;
    };

    explicit LocalCollectionSyncEnding(Parts parts);

    // The error a failed run reports to the peer.
    static LocalCollectionSyncError reportedFailure(std::exception_ptr failure);

    void failWaiters(const LocalCollectionSyncError& error);
    // The one failure path of a sync.
    void failReceive(const LocalCollectionSyncError& error, bool notifyPeer);
    void applyCancel(bool notifyPeer);
    // The link closed: a sync not yet applied on both sides ends as interrupted.
    void endOnDisconnect();
    // Forgets the transfer's announcements and files and fails its waits.
    void resetIncomingTransferState();

private:
    Parts m_parts;
};

} // namespace tessavane
