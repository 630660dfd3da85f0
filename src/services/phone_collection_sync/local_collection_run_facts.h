#pragma once

#include "foundation/ids/uuid.h"

#include <memory>
#include <optional>
#include <string>

namespace tessavane {

// What the parts of a collection sync share of the run in progress, beyond what it shows: where its batch exchange
// stands and which batches it exchanged. Used on the link's executor only.
struct LocalCollectionRunFacts {
    // The run a start or a peer's request set going; a cancel marks it, so its late steps do nothing.
    struct SyncTask {
        bool cancelled = false;
    };

    std::shared_ptr<SyncTask> syncTask;
    std::optional<UUID> inboundBatchTransferID;
    std::optional<UUID> outboundBatchTransferID;
    bool applyingRemoteMutation = false;
    bool hasStartedBatchExchange = false;
    bool didFinishCurrentSession = false;
    // Both batches of the running sync are applied (the initiator holds the responder's completion, the responder
    // has sent its own): the link closing now ends nothing, and the run records its success.
    bool bothSidesApplied = false;
    // This installation's device id, once read.
    std::optional<std::string> deviceID;
};

} // namespace tessavane
