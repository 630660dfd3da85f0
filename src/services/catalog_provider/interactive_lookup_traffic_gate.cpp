/*
 * Forwards each query to the process-wide lookup coordinator and keeps no copy of the answer.
 */
#include "services/catalog_provider/interactive_lookup_traffic_gate.h"

#include "services/catalog_distribution/interactive_lookup_coordinator.h"

namespace tessavane {

bool InteractiveLookupTrafficGate::shouldDeferBackgroundSync()
{
    return InteractiveLookupCoordinator::shared().shouldDeferBackgroundSync();
}

} // namespace tessavane
