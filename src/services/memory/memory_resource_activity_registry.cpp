/*
 * Counts running activities under one mutex, with each begin and end method passing its own
 * counter to add(), and snapshot() reading them all together.
 */
#include "services/memory/memory_resource_activity_registry.h"

#include <algorithm>

namespace tessavane {

MemoryResourceActivityRegistry& MemoryResourceActivityRegistry::shared()
{
    // Built on the first call; the language makes that initialization happen once even when
    // threads race.
    static MemoryResourceActivityRegistry registry;
    return registry;
}

void MemoryResourceActivityRegistry::add(std::int64_t& counter, std::int64_t change)
{
    std::lock_guard lock(m_mutex);
    // An end without a begin leaves 0, not -1, so the next begin correctly gives 1.
    counter = std::max<std::int64_t>(0, counter + change);
}

void MemoryResourceActivityRegistry::beginCamera()
{
    add(m_cameraSessions, 1);
}
void MemoryResourceActivityRegistry::endCamera()
{
    add(m_cameraSessions, -1);
}
void MemoryResourceActivityRegistry::beginPhoneCamera()
{
    add(m_phoneCameraSessions, 1);
}
void MemoryResourceActivityRegistry::endPhoneCamera()
{
    add(m_phoneCameraSessions, -1);
}
void MemoryResourceActivityRegistry::beginCatalogDownload()
{
    add(m_catalogDownloads, 1);
}
void MemoryResourceActivityRegistry::endCatalogDownload()
{
    add(m_catalogDownloads, -1);
}
void MemoryResourceActivityRegistry::beginNetworkTransfer()
{
    add(m_networkTransfers, 1);
}

MemoryResourceCounts MemoryResourceActivityRegistry::snapshot(std::int64_t recognitionInFlight,
                                                              std::int64_t pendingScans) const
{
    // One lock for all the counters, so they belong to the same moment. The two arguments are
    // passed through as the caller measured them.
    std::lock_guard lock(m_mutex);
    return {recognitionInFlight,   pendingScans,       m_cameraSessions,
            m_phoneCameraSessions, m_catalogDownloads, m_networkTransfers};
}

} // namespace tessavane
