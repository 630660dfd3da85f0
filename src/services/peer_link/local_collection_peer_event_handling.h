#pragma once

#include "foundation/ids/uuid.h"
#include "models/phone_collection_sync/local_collection_sync_envelope.h"

#include <filesystem>

namespace tessavane {

// What the remote camera session hands the collection sync, on its executor, one call at a time.
class LocalCollectionPeerEventHandling {
public:
    virtual ~LocalCollectionPeerEventHandling() = default;

    virtual void handlePeerConnected() = 0;
    virtual void handlePeerDisconnected() = 0;
    virtual void handleCollectionMessage(const LocalCollectionSyncEnvelope& envelope) = 0;
    virtual void handleCollectionFile(const UUID& transferID, const std::filesystem::path& fileURL) = 0;
    virtual void handleCollectionFileFailed(const UUID& transferID) = 0;
};

} // namespace tessavane
