#pragma once

#include <chrono>

namespace tessavane {

class NetworkPathMonitor;

// Whether personal images may travel in a pass on the network used right now.
namespace CloudSyncTransport {
// How long the path sample waits for the monitor's first answer; no answer counts as an unmetered path.
inline constexpr std::chrono::milliseconds pathSampleTimeout{200};
// False on a metered path unless the user allows sync there. The desktop has no low power mode to ask.
bool shouldTransferAssets(NetworkPathMonitor& paths, bool syncOnCellular);
} // namespace CloudSyncTransport

} // namespace tessavane
