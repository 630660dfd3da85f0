/*
 * Completes both operations at once without doing any work, so a coroutine awaiting them simply
 * continues.
 */
#include "features/collection_item/scan_queue_commit_handling.h"

namespace tessavane {

QCoro::Task<void> UnbuiltScanQueueCommitHandling::refresh()
{
    co_return;
}

QCoro::Task<void> UnbuiltScanQueueCommitHandling::releaseAllTransientResources(ScanID, ScanCommitDisposition)
{
    co_return;
}

} // namespace tessavane
