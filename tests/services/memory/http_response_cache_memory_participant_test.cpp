/*
 * Checks that the URL cache participant answers a memory pressure event with a report that fits
 * the event's level, and that the activity counters stop at zero.
 */
#include "services/memory/http_response_cache_memory_participant.h"
#include "services/memory/memory_resource_activity_registry.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(HTTPResponseCacheMemoryParticipantTest, ReportsIdleAtNormalAndAnEmptyCacheUnderPressure)
{
    HTTPResponseCacheMemoryParticipant participant;
    EXPECT_EQ(participant.memoryParticipantID(), "url-cache");
    const std::pair<MemoryPressureLevel, std::string> cases[] = {
        {MemoryPressureLevel::normal, "url-cache idle"},
        {MemoryPressureLevel::warning, "url-cache 0 → 0"},
        {MemoryPressureLevel::critical, "url-cache 0 → 0"},
    };
    for (const auto& [level, detail] : cases) {
        MemoryPressureEvent event;
        event.level = level;
        EXPECT_EQ(participant.handleMemoryPressure(event), (MemoryPressureCleanupReport{"url-cache", 0, 0, detail}));
    }
}

TEST(MemoryResourceActivityRegistryTest, CountersNeverGoBelowZero)
{
    MemoryResourceActivityRegistry registry;
    EXPECT_EQ(registry.snapshot(0, 0), MemoryResourceCounts{});
    // Ending a camera that never began leaves the count at zero, so the two begins and one end
    // that follow give 1, not 0.
    registry.endCamera();
    registry.beginCamera();
    registry.beginCamera();
    registry.endCamera();
    registry.beginPhoneCamera();
    registry.beginCatalogDownload();
    registry.endCatalogDownload();
    registry.endCatalogDownload();
    registry.beginNetworkTransfer();
    // The two arguments come back as the first two counts. The surplus catalog end is ignored too,
    // so that count is 0, not -1.
    EXPECT_EQ(registry.snapshot(2, 5), (MemoryResourceCounts{2, 5, 1, 1, 0, 1}));
}

} // namespace
} // namespace tessavane
