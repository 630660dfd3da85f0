#include "models/memory/memory_concurrency_policy.h"
#include "models/memory/memory_diagnostics_snapshot.h"
#include "models/memory/memory_pressure_level.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <tuple>

namespace tessavane {
namespace {

TEST(MemoryPressureModelTest, LevelsOrderByRawValue)
{
    EXPECT_GT(MemoryPressureLevel::critical, MemoryPressureLevel::warning);
    EXPECT_GT(MemoryPressureLevel::warning, MemoryPressureLevel::normal);
    EXPECT_EQ(std::max(MemoryPressureLevel::warning, MemoryPressureLevel::critical), MemoryPressureLevel::critical);
    EXPECT_EQ(toString(MemoryPressureLevel::warning), "warning");
}

TEST(MemoryPressureModelTest, RawValuesBuildOnlyKnownCases)
{
    EXPECT_EQ(memoryPressureReason("thermal-state"), MemoryPressureReason::thermalState);
    EXPECT_EQ(memoryPressureReason("uikit-memory-warning"), MemoryPressureReason::systemMemoryWarning);
    EXPECT_EQ(memoryPressureReason("thermalState"), std::nullopt);
    EXPECT_EQ(toString(MemoryPressureReason::cachePolicyRestore), "cache-policy-restore");
    EXPECT_EQ(memoryReclaimLevel(4), MemoryReclaimLevel::manual);
    EXPECT_EQ(memoryReclaimLevel(5), std::nullopt);
    EXPECT_EQ(memoryPressureLevel(3), std::nullopt);
}

TEST(MemoryPressureModelTest, ReclaimLevelsAnnounceTheirLevelAndReason)
{
    using Level = MemoryPressureLevel;
    using Reason = MemoryPressureReason;
    const std::tuple<MemoryReclaimLevel, Level, Reason> cases[] = {
        {MemoryReclaimLevel::routine, Level::warning, Reason::routineReclaim},
        {MemoryReclaimLevel::background, Level::warning, Reason::sceneBackground},
        {MemoryReclaimLevel::warning, Level::warning, Reason::dispatchMemoryPressure},
        {MemoryReclaimLevel::critical, Level::critical, Reason::dispatchMemoryPressure},
        {MemoryReclaimLevel::manual, Level::critical, Reason::manualReclaim},
    };
    ASSERT_EQ(std::size(cases), allMemoryReclaimLevels.size());
    for (const auto& [reclaim, level, reason] : cases) {
        EXPECT_EQ(announcedLevel(reclaim), level) << static_cast<int>(reclaim);
        EXPECT_EQ(announcedReason(reclaim), reason) << static_cast<int>(reclaim);
    }
}

TEST(MemoryPressureModelTest, PolicyTableByLevelAndPlatform)
{
    using Level = MemoryPressureLevel;
    struct Case {
        Level level;
        MemoryPlatform platform;
        MemoryConcurrencyPolicy policy;
    };
    const Case cases[] = {
        {Level::normal, MemoryPlatform::desktop, {true, 2, 2, 2, 8, 67108864, 256, 100663296, 64}},
        {Level::warning, MemoryPlatform::desktop, {true, 1, 1, 1, 12, 16777216, 64, 33554432, 24}},
        {Level::critical, MemoryPlatform::desktop, {false, 1, 1, 1, 16, 4194304, 16, 8388608, 8}},
        {Level::normal, MemoryPlatform::phone, {true, 2, 2, 2, 8, 50331648, 192, 33554432, 40}},
        {Level::warning, MemoryPlatform::phone, {true, 1, 1, 1, 12, 12582912, 48, 12582912, 16}},
        {Level::critical, MemoryPlatform::phone, {false, 1, 1, 1, 16, 2097152, 8, 4194304, 4}},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(MemoryConcurrencyPolicy::policy(entry.level, entry.platform), entry.policy)
            << toString(entry.level) << " " << toString(entry.platform);
    }
}

TEST(MemoryPressureModelTest, PrefetchStateFollowsPolicyAndRunningJob)
{
    const auto normal = MemoryConcurrencyPolicy::policy(MemoryPressureLevel::normal, MemoryPlatform::desktop);
    const auto warning = MemoryConcurrencyPolicy::policy(MemoryPressureLevel::warning, MemoryPlatform::desktop);
    const auto critical = MemoryConcurrencyPolicy::policy(MemoryPressureLevel::critical, MemoryPlatform::desktop);
    const std::tuple<MemoryConcurrencyPolicy, bool, MemoryPrefetchState> cases[] = {
        {normal, true, MemoryPrefetchState::active},      {warning, true, MemoryPrefetchState::throttled},
        {warning, false, MemoryPrefetchState::idle},      {critical, true, MemoryPrefetchState::disabled},
        {critical, false, MemoryPrefetchState::disabled},
    };
    for (const auto& [policy, running, state] : cases) {
        EXPECT_EQ(memoryPrefetchState(policy, running), state) << toString(state);
    }
}

TEST(MemoryPressureModelTest, DomainKeyPrefixes)
{
    EXPECT_EQ(cacheKeyPrefix(MemoryImageDomain::recognitionCandidate), "dom.recognitionCandidate.");
    EXPECT_EQ(cacheKeyPrefix(MemoryImageDomain::catalogArtwork), "dom.catalogArtwork.");
}

} // namespace
} // namespace tessavane
