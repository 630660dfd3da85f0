/*
 * Decides whether image assets may travel by taking one sample of the network path: the monitor is
 * started, its first answer awaited for a limited time, the monitor cancelled, and the result
 * weighed against the user's setting.
 */
#include "services/cloud_sync/cloud_sync_transport.h"

#include "foundation/network/network_path_monitor.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

namespace tessavane::CloudSyncTransport {
namespace {

// Shared by the monitor's handler and the waiting caller: the first answer wins, a later one is dropped.
struct ResumeBox {
    std::mutex mutex;
    std::condition_variable answered;
    std::optional<bool> expensive;

    void resume(bool isExpensive)
    {
        {
            std::lock_guard lock(mutex);
            if (expensive) {
                return;
            }
            expensive = isExpensive;
        }
        answered.notify_all();
    }
};

bool pathIsExpensive(NetworkPathMonitor& paths)
{
    // Owned jointly with the handler, so an answer arriving after the timeout still finds a live
    // box instead of this function's ended stack frame.
    auto box = std::make_shared<ResumeBox>();
    paths.start([box](const NetworkPath& path) { box->resume(path.isExpensive); });
    bool expensive = false;
    {
        std::unique_lock lock(box->mutex);
        box->answered.wait_for(lock, pathSampleTimeout, [&] { return box->expensive.has_value(); });
        expensive = box->expensive.value_or(false);
    }
    paths.cancel();
    return expensive;
}

} // namespace

bool shouldTransferAssets(NetworkPathMonitor& paths, bool syncOnCellular)
{
    const bool expensive = pathIsExpensive(paths);
    return syncOnCellular || !expensive;
}

} // namespace tessavane::CloudSyncTransport
