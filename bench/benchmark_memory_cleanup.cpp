// One memory cleanup across twelve participants, the number the application registers once every participant
// exists: the pressure path (debounce, footprint samples, the multi-line log) and the manual reclaim.
#include "foundation/logging/app_logger.h"
#include "services/memory/memory_management_service.h"

#include <benchmark/benchmark.h>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace tessavane;

// Timers run only when the benchmark moves time on, on its own thread.
class SteppedClock final : public MemoryServiceClock {
public:
    Instant now() const override { return m_now; }
    std::chrono::system_clock::time_point date() const override { return {}; }
    // Timers are keyed by due time and then ID, so the map's first entry is the next one due. Two
    // timers due at the same instant run in the order they were scheduled, and the ID keeps their
    // keys distinct.
    TimerID schedule(Duration delay, std::function<void()> action) override
    {
        m_timers.emplace(std::pair(m_now + delay, m_nextID), std::move(action));
        return m_nextID++;
    }
    void cancel(TimerID timer) override
    {
        // The ID is the second half of the key, so cancelling scans every entry. An ID that has
        // already fired or was never given out removes nothing.
        std::erase_if(m_timers, [timer](const auto& entry) { return entry.first.second == timer; });
    }
    // Time stops at each due timer before its action runs, so the action sees its own due time. A
    // timer it schedules still runs in this call if it falls due by the target: advancing 1 s with
    // a timer at 300 ms that schedules another 500 ms later runs both, the second at 800 ms.
    void advance(Duration duration)
    {
        const Instant target = m_now + duration;
        while (!m_timers.empty() && m_timers.begin()->first.first <= target) {
            auto first = m_timers.begin();
            m_now = first->first.first;
            // The action is moved out and its entry erased before the call, so the action can
            // schedule or cancel timers without disturbing an entry in use.
            auto action = std::move(first->second);
            m_timers.erase(first);
            action();
        }
        m_now = target;
    }

private:
    Instant m_now{};
    TimerID m_nextID = 1;
    std::map<std::pair<Instant, TimerID>, std::function<void()>> m_timers;
};

class CacheParticipant final : public MemoryPressureParticipating {
public:
    explicit CacheParticipant(int index)
        : m_id("cache-" + std::to_string(index))
    {
    }
    std::string memoryParticipantID() const override { return m_id; }
    MemoryPressureCleanupReport handleMemoryPressure(const MemoryPressureEvent& event) override
    {
        // Above the normal level each participant reports 16 items of 256 KiB, 4 MiB, so twelve of
        // them report 48 MiB.
        const std::int64_t items = event.level == MemoryPressureLevel::normal ? 0 : 16;
        return {m_id, items, items * 256 * 1024, "trimmed to policy"};
    }

private:
    std::string m_id;
};

struct Fixture {
    Fixture()
    {
        AppLogger::setStandardErrorEnabled(false);
        MemoryManagementService::Options options;
        options.startsSystemMonitor = false;
        options.clock = clock;
        service = MemoryManagementService::create(options);
        for (int index = 0; index < 12; ++index) {
            participants.push_back(std::make_shared<CacheParticipant>(index));
            service->registerParticipant(participants.back());
        }
    }

    // Built by its initialiser before the constructor body runs, which is why the body can hand it
    // to the options.
    std::shared_ptr<SteppedClock> clock = std::make_shared<SteppedClock>();
    std::shared_ptr<MemoryManagementService> service;
    std::vector<std::shared_ptr<CacheParticipant>> participants;
};

void BM_PressureCleanupAcrossTwelveParticipants(benchmark::State& state)
{
    Fixture fixture;
    for (auto _ : state) {
        fixture.service->handle(MemoryPressureLevel::critical, MemoryPressureReason::dispatchMemoryPressure);
        // The clock stands still between calls, so work put on it for the next second runs here,
        // inside the timed iteration.
        fixture.clock->advance(std::chrono::seconds(1));
    }
    benchmark::DoNotOptimize(fixture.service->lastCleanupRecord());
}
BENCHMARK(BM_PressureCleanupAcrossTwelveParticipants);

void BM_ManualReclaimAcrossTwelveParticipants(benchmark::State& state)
{
    Fixture fixture;
    for (auto _ : state) {
        benchmark::DoNotOptimize(fixture.service->reclaim(MemoryReclaimLevel::manual));
    }
}
BENCHMARK(BM_ManualReclaimAcrossTwelveParticipants);

} // namespace
