/*
 * Gives the pass and its observers access to the shared values through read() and change(), so
 * each call holds the lock for one short step. The getters return copies, which stay usable after
 * the lock is released but can be out of date by then. cancel() sets the flag and cancels the
 * token together.
 */
#include "services/cloud_sync/cloud_sync_live_state.h"

namespace tessavane {

CollectionCloudSyncStatus CloudSyncLiveState::status() const
{
    return read([](const Values& values) { return values.status; });
}

void CloudSyncLiveState::setStatus(CollectionCloudSyncStatus status)
{
    change([&](Values& values) { values.status = status; });
}

CloudSyncProgress CloudSyncLiveState::progress() const
{
    return read([](const Values& values) { return values.progress; });
}

CloudSyncPassReport CloudSyncLiveState::report() const
{
    return read([](const Values& values) { return values.report; });
}

std::optional<std::string> CloudSyncLiveState::lastError() const
{
    return read([](const Values& values) { return values.lastError; });
}

bool CloudSyncLiveState::isRunning() const
{
    return read([](const Values& values) { return values.running; });
}

bool CloudSyncLiveState::isCancelled() const
{
    // Either signal is enough, since the token can be cancelled without the flag being set.
    return read([](const Values& values) { return values.cancelled || values.passCancellation.isCancelled(); });
}

CancellationToken CloudSyncLiveState::passCancellation() const
{
    return read([](const Values& values) { return values.passCancellation; });
}

void CloudSyncLiveState::cancel()
{
    change([](Values& values) {
        values.cancelled = true;
        values.passCancellation.cancel();
    });
}

} // namespace tessavane
