/*
 * Drives the memory management service through reported pressure, direct reclaims and app
 * backgrounding, on a clock that moves when a test advances it. A reported level waits out a quiet
 * period on that clock, then reaches the registered participants as one event, and their answers
 * end up in the log and the last cleanup record. A reclaim skips the wait and has its result ready
 * on return. The fixture feeds the service scripted footprints and collects its log lines, so a
 * test sets up participants and footprints first, then reports, then advances the clock.
 */
#include "foundation/memory/process_memory_footprint.h"
#include "services/memory/memory_management_service.h"
#include "support/manual_memory_clock.h"
#include "support/other_platform_words.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace tessavane {
namespace {

using namespace std::chrono_literals;
using Level = MemoryPressureLevel;
using Reason = MemoryPressureReason;

// Records every event it is handed and answers with a configurable report.
class FakeParticipant final : public MemoryPressureParticipating {
public:
    explicit FakeParticipant(std::string id, std::int64_t items = 0, std::int64_t bytes = 0)
        : m_id(std::move(id))
        , m_items(items)
        , m_bytes(bytes)
    {
    }

    std::string memoryParticipantID() const override { return m_id; }
    MemoryPressureCleanupReport handleMemoryPressure(const MemoryPressureEvent& event) override
    {
        // Recorded before the hook runs, so a hook that triggers further reports finds this event
        // already in the list.
        events.push_back(event);
        if (whileWorking) {
            // The hook is taken out before it is called, so it serves one event. Otherwise a hook
            // that reports new pressure would run again in the cleanup it caused, and again after
            // that.
            auto work = std::move(whileWorking);
            work();
        }
        return {m_id, m_items, m_bytes, m_id + " detail"};
    }

    std::vector<MemoryPressureEvent> events;
    std::function<void()> whileWorking;

private:
    std::string m_id;
    std::int64_t m_items;
    std::int64_t m_bytes;
};

class MemoryManagementServiceTest : public ::testing::Test {
protected:
    // Peak messages are left out so that tests can count log lines exactly: one cleanup is
    // expected to give one entry in logs.
    MemoryManagementServiceTest()
    {
        m_logToken = AppLogger::addObserver([this](const AppLogRecord& record) {
            if (record.category == AppLogCategory::memory && !record.message.starts_with("Memory peak")) {
                logs.push_back(record.message);
            }
        });
    }
    // The observer writes to logs through this, so it has to be gone before the members are
    // destroyed.
    ~MemoryManagementServiceTest() override { AppLogger::removeObserver(m_logToken); }

    std::shared_ptr<MemoryManagementService> makeService()
    {
        MemoryManagementService::Options options;
        // Pressure then comes from the tests' own calls, not from the state of the machine they
        // run on.
        options.startsSystemMonitor = false;
        options.clock = clock;
        // Plays back the scripted footprints in order and keeps repeating the last one. With {200
        // MB, 150 MB} the first sample is 200 MB and all later ones are 150 MB. An empty list
        // stands for a failed sample. The list is read at the time of the call, so a test may
        // replace it after the service exists.
        options.sampler = [this]() -> std::optional<ProcessMemoryFootprint::Sample> {
            if (footprints.empty()) {
                return std::nullopt;
            }
            const std::int64_t bytes = footprints.front();
            if (footprints.size() > 1) {
                footprints.erase(footprints.begin());
            }
            return ProcessMemoryFootprint::Sample{bytes, bytes, bytes * 2, 0};
        };
        return MemoryManagementService::create(options);
    }

    // The caller must hold on to the returned pointer. The service does not keep a participant
    // registered this way alive, and once the last owner lets go it is no longer asked or counted.
    std::shared_ptr<FakeParticipant> registered(const std::string& id, std::int64_t items = 0, std::int64_t bytes = 0)
    {
        auto participant = std::make_shared<FakeParticipant>(id, items, bytes);
        service->registerParticipant(participant);
        return participant;
    }

    // The order of these members matters, as they are initialised from top to bottom:
    // makeService() needs the clock, and registered() needs the service.
    std::shared_ptr<testing::ManualMemoryClock> clock = std::make_shared<testing::ManualMemoryClock>();
    std::vector<std::int64_t> footprints{50 * 1024 * 1024};
    std::shared_ptr<MemoryManagementService> service = makeService();
    std::shared_ptr<FakeParticipant> participant = registered("decoded-image-cache");
    std::vector<std::string> logs;

private:
    int m_logToken = 0;
};

// The wait restarts with each report. Reports at 0, 100 and 200 ms lead to a single cleanup at 600
// ms, which is 400 ms after the last one. The level is the highest seen in the burst, while the
// reason is taken from the latest report even though that one had a lower level.
TEST_F(MemoryManagementServiceTest, BurstOfReportsFoldsIntoOneCleanupAtTheHighestLevelWithTheLastReason)
{
    service->handle(Level::warning, Reason::dispatchMemoryPressure);
    clock->advance(100ms);
    service->handle(Level::critical, Reason::thermalState);
    clock->advance(100ms);
    service->handle(Level::warning, Reason::simulated);
    clock->advance(399ms);
    EXPECT_TRUE(participant->events.empty());

    clock->advance(1ms);
    ASSERT_EQ(participant->events.size(), 1u);
    const MemoryPressureEvent& event = participant->events.front();
    EXPECT_EQ(event.level, Level::critical);
    EXPECT_EQ(event.reason, Reason::simulated);
    EXPECT_EQ(event.policy, MemoryConcurrencyPolicy::policy(Level::critical, MemoryPlatform::desktop));
    EXPECT_FALSE(event.isRecovering);
    EXPECT_EQ(service->currentLevel(), Level::critical);

    // Critical pressure stays in force, but without a new report nobody is asked again.
    clock->advance(30s);
    EXPECT_EQ(participant->events.size(), 1u);
}

TEST_F(MemoryManagementServiceTest, RepeatOfTheLevelInForceWithinTheMinimumIntervalIsDropped)
{
    service->handle(Level::warning, Reason::dispatchMemoryPressure);
    clock->advance(400ms); // first cleanup starts here
    service->handle(Level::warning, Reason::dispatchMemoryPressure);
    clock->advance(400ms); // 0.4 s after the first cleanup: dropped
    EXPECT_EQ(participant->events.size(), 1u);

    clock->advance(100ms);
    // The final count of 2 also shows that the dropped report was discarded and not just put off:
    // had it been kept, a third cleanup would have been counted by now.
    service->handle(Level::warning, Reason::dispatchMemoryPressure);
    clock->advance(400ms); // 0.9 s after the first cleanup: runs
    EXPECT_EQ(participant->events.size(), 2u);
}

// With the level already normal there is nothing to recover from, so neither a cleanup nor a
// recovery is started and no record is left behind.
TEST_F(MemoryManagementServiceTest, NormalReportWhileCalmAsksNobody)
{
    service->handle(Level::normal, Reason::dispatchMemoryPressure);
    clock->advance(30s);
    EXPECT_TRUE(participant->events.empty());
    EXPECT_FALSE(service->lastCleanupRecord());
}

// Recovery has two stages. The critical cleanup runs at 0.4 s, and the normal report made at 1 s
// is acted on at 1.4 s. From then on the service calls its level normal but keeps the warning
// policy. The 20 s grace counts from 1.4 s, not from the report, so the normal policy returns at
// 21.4 s.
TEST_F(MemoryManagementServiceTest, NormalReportUnderPressureKeepsTheWarningPolicyUntilTheGraceHasPassed)
{
    const auto warningPolicy = MemoryConcurrencyPolicy::policy(Level::warning, MemoryPlatform::desktop);
    service->handle(Level::critical, Reason::dispatchMemoryPressure);
    clock->advance(1s);
    service->handle(Level::normal, Reason::dispatchMemoryPressure);
    clock->advance(400ms);

    ASSERT_EQ(participant->events.size(), 2u);
    // Participants are told warning, with the recovering flag set, although the service's own
    // level is normal by now. The event describes the policy they should follow, so the two are
    // expected to differ here.
    EXPECT_EQ(participant->events[1],
              (MemoryPressureEvent{Level::warning, Reason::dispatchMemoryPressure, warningPolicy, true}));
    EXPECT_EQ(service->currentLevel(), Level::normal);
    EXPECT_EQ(service->currentPolicy(), warningPolicy);
    EXPECT_TRUE(service->isRecovering());

    clock->advance(19999ms);
    // One millisecond before the end of the grace nothing has happened yet, which pins its length
    // to exactly 20 s.
    EXPECT_EQ(participant->events.size(), 2u);
    clock->advance(1ms);
    ASSERT_EQ(participant->events.size(), 3u);
    EXPECT_EQ(participant->events[2],
              (MemoryPressureEvent{Level::normal, Reason::cachePolicyRestore,
                                   MemoryConcurrencyPolicy::policy(Level::normal, MemoryPlatform::desktop), false}));
    EXPECT_FALSE(service->isRecovering());
    EXPECT_EQ(logs.back(), "[Memory] restored normal cache policy after grace");
}

// The recovery event comes at 1.4 s, so the restore would be due at 21.4 s. The new warning
// arrives at 11 s and is handled at 11.4 s, and the clock then runs on to 71 s. A restore that was
// still pending would show up as a fourth event and a log line.
TEST_F(MemoryManagementServiceTest, WarningReportDuringTheGraceCancelsTheRestore)
{
    service->handle(Level::warning, Reason::dispatchMemoryPressure);
    clock->advance(1s);
    service->handle(Level::normal, Reason::dispatchMemoryPressure);
    clock->advance(10s);
    service->handle(Level::warning, Reason::dispatchMemoryPressure);
    clock->advance(60s);

    ASSERT_EQ(participant->events.size(), 3u);
    EXPECT_EQ(participant->events[2].level, Level::warning);
    EXPECT_EQ(service->currentLevel(), Level::warning);
    EXPECT_EQ(std::count(logs.begin(), logs.end(), "[Memory] restored normal cache policy after grace"), 0);
}

// A cleanup is not entered a second time from within itself. The two reports made by the hook are
// folded like a burst, giving critical with the later reason, and are handled as soon as the
// running cleanup ends. The clock is not moved in between, so this follow-up does not wait for
// another 400 ms.
TEST_F(MemoryManagementServiceTest, ReportsArrivingDuringACleanupRunRightAfterItAtTheHigherLevel)
{
    participant->whileWorking = [this] {
        service->handle(Level::warning, Reason::thermalState);
        service->handle(Level::critical, Reason::simulated);
    };
    service->handle(Level::warning, Reason::dispatchMemoryPressure);
    clock->advance(400ms);

    ASSERT_EQ(participant->events.size(), 2u);
    EXPECT_EQ(participant->events[1].level, Level::critical);
    EXPECT_EQ(participant->events[1].reason, Reason::simulated);
    clock->advance(1s);
    EXPECT_EQ(participant->events.size(), 2u);
}

// The default participant releases nothing, so it is missing from the log text. It still counts as
// a participant and its detail is still kept in the record, where a maintainer can see that it was
// asked.
TEST_F(MemoryManagementServiceTest, CleanupLogListsOnlyParticipantsThatReleasedSomething)
{
    const auto urlCache = registered("url-cache", 3, 2 * 1024 * 1024);
    // One sample is taken before the participants are asked and one after, which gives the two
    // ends of the footprint line.
    footprints = {200 * 1024 * 1024, 150 * 1024 * 1024};
    service->handle(Level::critical, Reason::thermalState);
    clock->advance(400ms);

    ASSERT_EQ(logs.size(), 1u);
    // The duration can be compared as fixed text because the manual clock does not move during a
    // cleanup.
    EXPECT_EQ(logs.front(), "[Memory]\n"
                            "Pressure: critical\n"
                            "Reason: thermal-state\n"
                            "Footprint: 200 MB → 150 MB\n"
                            "Recognition concurrency: 2 → 1\n"
                            "Prefetch: disabled workers=1\n"
                            "Cleanup duration: 0.0 ms\n"
                            "url-cache: released 3 items / 2 MB (url-cache detail)");
    const auto record = service->lastCleanupRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->participantCount, 2);
    EXPECT_EQ(record->reports, (std::vector<std::string>{"decoded-image-cache: decoded-image-cache detail",
                                                         "url-cache: url-cache detail"}));
}

TEST_F(MemoryManagementServiceTest, AWarningIsLoggedAsWhatThisComputerReported)
{
    const std::pair<Reason, std::string> cases[] = {
        {Reason::dispatchMemoryPressure, "memory-pressure"},
        {Reason::systemMemoryWarning, "memory-warning"},
        {Reason::sceneBackground, "background"},
    };
    for (const auto& [reason, logged] : cases) {
        SCOPED_TRACE(logged);
        logs.clear();
        service->handle(Level::warning, reason);
        clock->advance(400ms);
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_NE(logs.front().find("\nReason: " + logged + "\n"), std::string::npos) << logs.front();
        EXPECT_FALSE(testing::namesAnotherPlatform(logs.front())) << logs.front();
        EXPECT_EQ(service->lastCleanupRecord()->reason, reason);
        // The next round reports the same level again. Without this pause it would fall within the
        // minimum interval and be dropped, and there would be no log line to check.
        clock->advance(MemoryManagementService::minimumRepeatInterval);
    }
}

// A footprint that cannot be read does not stop the cleanup. It still runs, logs and leaves a
// record, with the value absent rather than zero.
TEST_F(MemoryManagementServiceTest, FailedFootprintSamplePrintsNotAvailable)
{
    footprints.clear();
    service->handle(Level::warning, Reason::dispatchMemoryPressure);
    clock->advance(400ms);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs.front().find("\nFootprint: n/a → n/a\n"), std::string::npos);
    EXPECT_FALSE(service->lastCleanupRecord()->footprintBefore);
}

// A reclaim works at once, so the event and the effect can be checked without advancing the clock.
// The peak is the higher of the two samples, 300. Unlike after a normal report, the level stays
// critical during the grace, yet the service already counts as recovering and returns to normal by
// itself after 20 s.
TEST_F(MemoryManagementServiceTest, ManualReclaimGoesCriticalAndRecoversAfterTheGrace)
{
    const auto urlCache = registered("url-cache", 2, 4096);
    footprints = {300, 200};
    const MemoryReclaimEffect effect = service->reclaim(MemoryReclaimLevel::manual);

    EXPECT_EQ(participant->events.front(),
              (MemoryPressureEvent{Level::critical, Reason::manualReclaim,
                                   MemoryConcurrencyPolicy::policy(Level::critical, MemoryPlatform::desktop), false}));
    EXPECT_EQ(effect.beforeFootprintBytes, 300);
    EXPECT_EQ(effect.afterFootprintBytes, 200);
    EXPECT_EQ(effect.peakFootprintBytes, 300);
    EXPECT_EQ(effect.cachesReleasedItems, 2);
    EXPECT_EQ(effect.cachesReleasedBytes, 4096);
    // The default participant released nothing and so adds no note, just as it would be left out
    // of a cleanup log.
    EXPECT_EQ(effect.notes, "url-cache:url-cache detail");
    EXPECT_EQ(service->lastReclaimEffect(), effect);
    EXPECT_EQ(service->currentLevel(), Level::critical);
    EXPECT_TRUE(service->isRecovering());
    // A manual reclaim hands its result to the caller and writes no cleanup entry to the log.
    EXPECT_TRUE(logs.empty());

    clock->advance(20s);
    EXPECT_EQ(participant->events.back().level, Level::normal);
    EXPECT_EQ(participant->events.back().reason, Reason::cachePolicyRestore);
    EXPECT_EQ(service->currentLevel(), Level::normal);
}

TEST_F(MemoryManagementServiceTest, ReclaimWithoutParticipantsReturnsTheFixedNotes)
{
    // This drops the last owner of the participant, so the service has nobody left to ask. The
    // effect then carries a general text in place of the participants' details, but a cleanup
    // record is made all the same.
    participant.reset();
    const MemoryReclaimEffect effect = service->reclaim(MemoryReclaimLevel::critical);
    EXPECT_EQ(effect.cachesReleasedItems, 0);
    EXPECT_EQ(effect.cachesReleasedBytes, 0);
    EXPECT_EQ(effect.notes, "Reclaimable caches released. Application footprint may decrease as the allocator returns "
                            "unused pages to the operating system.");
    ASSERT_TRUE(service->lastCleanupRecord());
    EXPECT_EQ(service->lastCleanupRecord()->participantCount, 0);
    EXPECT_TRUE(service->lastCleanupRecord()->reports.empty());
}

// A routine reclaim hands participants the warning policy without touching the service's own
// level. Going to the background does raise the level to warning, and starts no recovery.
TEST_F(MemoryManagementServiceTest, BackgroundAndRoutineReclaimsChangeTheStateAsTheirLevelSays)
{
    const auto warningPolicy = MemoryConcurrencyPolicy::policy(Level::warning, MemoryPlatform::desktop);
    service->reclaim(MemoryReclaimLevel::routine);
    EXPECT_EQ(participant->events.back().policy, warningPolicy);
    EXPECT_EQ(participant->events.back().reason, Reason::routineReclaim);
    EXPECT_EQ(service->currentLevel(), Level::normal);

    service->handleScenePhaseBackground();
    // The background reclaim is put on the clock rather than run inside the call, so the count is
    // still the one event from the routine reclaim.
    EXPECT_EQ(participant->events.size(), 1u);
    clock->runDue();
    EXPECT_EQ(participant->events.back().reason, Reason::sceneBackground);
    EXPECT_EQ(service->currentLevel(), Level::warning);
    EXPECT_EQ(service->currentPolicy(), warningPolicy);
    EXPECT_FALSE(service->isRecovering());
    EXPECT_EQ(service->lastReclaimEffect()->level, MemoryReclaimLevel::background);
    // No restore is waiting, from either reclaim. The warning from the background therefore stays
    // in force until something else changes it, such as a report of normal pressure.
    EXPECT_EQ(clock->pendingTimerCount(), 0u);
}

// A failed sample counts as 0, which the check on the starting value turns into a test failure.
std::int64_t residentBytes()
{
    const auto sample = ProcessMemoryFootprint::sample();
    return sample ? sample->residentBytes : 0;
}

TEST_F(MemoryManagementServiceTest, WhatParticipantsLetGoInTheBackgroundLeavesTheResidentSet)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's allocator keeps freed memory in quarantine";
#endif
    // A cache of 48 MB in blocks the allocator serves from its heap, each followed by a small block that stays, so
    // the freed blocks are holes the heap cannot simply shrink past.
    constexpr std::size_t blocks = 3000;
    constexpr std::size_t blockBytes = 16 * 1024;
    std::vector<std::unique_ptr<char[]>> cache;
    std::vector<std::unique_ptr<char[]>> kept;
    for (std::size_t index = 0; index < blocks; ++index) {
        cache.emplace_back(new char[blockBytes]);
        // Writing to the block makes its pages resident. Memory that was allocated but never
        // touched might not show in the resident set, and freeing it would then prove nothing.
        std::memset(cache.back().get(), 1, blockBytes);
        kept.emplace_back(new char[64]);
    }
    // The cache is emptied during the cleanup itself, so the pages can leave the process only if
    // they are handed back after the participants have finished.
    participant->whileWorking = [&] { cache.clear(); };
    const auto before = residentBytes();
    ASSERT_GT(before, 0);

    service->handleScenePhaseBackground();
    clock->runDue();

    EXPECT_TRUE(cache.empty());
    // The cache holds 3000 × 16384 = 49,152,000 bytes, and more than half of that, 24,576,000
    // bytes, has to be gone. The wide margin allows for pages that remain partly in use and for
    // other allocations made meanwhile.
    EXPECT_LT(residentBytes(), before - static_cast<std::int64_t>(blocks * blockBytes / 2));
}

// An identifier belongs to its first participant for as long as that one is alive. Afterwards the
// same identifier can be registered again, without any explicit removal.
TEST_F(MemoryManagementServiceTest, SecondRegistrationUnderALiveIdentifierIsIgnored)
{
    auto second = std::make_shared<FakeParticipant>("decoded-image-cache");
    service->registerParticipant(second);
    EXPECT_EQ(service->registeredParticipantCount(), 1);
    service->reclaim(MemoryReclaimLevel::routine);
    EXPECT_TRUE(second->events.empty());

    participant.reset();
    service->registerParticipant(second);
    service->reclaim(MemoryReclaimLevel::routine);
    EXPECT_EQ(second->events.size(), 1u);

    // Nothing here holds this participant, yet it is still counted. Passing true makes the service
    // keep it alive, in contrast to the registrations above.
    service->registerParticipant(std::make_shared<FakeParticipant>("url-cache"), true);
    EXPECT_EQ(service->registeredParticipantCount(), 2);
}

// The manual reclaim comes first so that the snapshot has a critical level, a running recovery and
// a last effect to show. The counts in the inputs are passed through unchanged, while the
// footprint comes from the sampler, here the fixture's default of 50 MB.
TEST_F(MemoryManagementServiceTest, DiagnosticsSnapshotCombinesInputsWithTheServiceState)
{
    service->reclaim(MemoryReclaimLevel::manual);
    MemoryDiagnosticsInputs inputs;
    inputs.pendingScans = 3;
    inputs.cameraActive = true;
    inputs.decodedByDomain["setLogo"] = {2, 2048, std::nullopt, std::nullopt};
    const MemoryDiagnosticsSnapshot snapshot = service->diagnosticsSnapshot(inputs);
    EXPECT_EQ(snapshot.level, Level::critical);
    EXPECT_TRUE(snapshot.isRecovering);
    EXPECT_EQ(snapshot.registeredParticipantCount, 1);
    EXPECT_EQ(snapshot.pendingScans, 3);
    EXPECT_TRUE(snapshot.cameraActive);
    EXPECT_EQ(snapshot.decodedByDomain.at("setLogo").estimatedBytes, 2048);
    EXPECT_EQ(snapshot.application.physicalFootprintBytes, 50 * 1024 * 1024);
    EXPECT_EQ(snapshot.lastReclaim, service->lastReclaimEffect());
    EXPECT_EQ(snapshot.platform, MemoryPlatform::desktop);
}

} // namespace
} // namespace tessavane
