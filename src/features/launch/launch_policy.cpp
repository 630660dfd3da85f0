/*
 * Turns both launch switches on for the application and off for a test host.
 */
#include "features/launch/launch_policy.h"

#include "foundation/storage/storage_root.h"

namespace tessavane {

LaunchPolicy LaunchPolicy::forProcess()
{
    const bool testHost = StorageRoot::isTestHost();
    return {.startsBackgroundWork = !testHost, .drivesWindow = !testHost};
}

} // namespace tessavane
