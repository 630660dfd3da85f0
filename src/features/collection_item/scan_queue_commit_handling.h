#pragma once

#include "foundation/ids/typed_id.h"
#include "models/scanning/scan_commit_disposition.h"

#include <QCoroTask>

namespace tessavane {

// What the add-to-collection model tells the scan queue once a scan's card is in the collection (the scan queue
// service). Main thread.
class ScanQueueCommitHandling {
public:
    virtual ~ScanQueueCommitHandling() = default;

    // Reloads the queue's pending items.
    virtual QCoro::Task<void> refresh() = 0;
    // Drops what the queue still holds for the scan and the files the disposition no longer needs.
    virtual QCoro::Task<void> releaseAllTransientResources(ScanID scanID, ScanCommitDisposition disposition) = 0;
};

} // namespace tessavane
