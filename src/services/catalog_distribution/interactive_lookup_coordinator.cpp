/*
 * Counts running lookups behind one mutex, so the deferral answer flips when the first begins and
 * the last ends.
 */
#include "services/catalog_distribution/interactive_lookup_coordinator.h"

namespace tessavane {

InteractiveLookupCoordinator& InteractiveLookupCoordinator::shared()
{
    static InteractiveLookupCoordinator instance;
    return instance;
}

void InteractiveLookupCoordinator::beginInteractiveLookup()
{
    std::lock_guard lock(m_mutex);
    ++m_activeLookups;
}

void InteractiveLookupCoordinator::endInteractiveLookup()
{
    std::lock_guard lock(m_mutex);
    // An extra end at zero is ignored, so the next begin still counts to 1.
    if (m_activeLookups > 0) {
        --m_activeLookups;
    }
}

bool InteractiveLookupCoordinator::shouldDeferBackgroundSync() const
{
    std::lock_guard lock(m_mutex);
    return m_activeLookups > 0;
}

} // namespace tessavane
