#pragma once

#include "features/memory/desktop_resource_usage_model.h"
#include "features/memory/resource_usage_poll_timer.h"

#include <QDateTime>
#include <QPromise>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace tessavane::testing {

// Footprint samples, disk measurements and clock readings handed out by the test.
struct FakeResourceUsageSources {
    // Empty means that the footprint is unknown; setFootprint(std::nullopt) returns to that state.
    std::optional<ProcessMemoryFootprint::Sample> footprint;
    int samplesTaken = 0;
    std::vector<std::filesystem::path> measuredRoots;
    // Kept in starting order, so index 0 is the first measurement. A QPromise destroyed before it
    // finishes cancels its future, so pending ones have to stay here.
    std::vector<std::unique_ptr<QPromise<std::optional<std::int64_t>>>> measurements;
    QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);

    void setFootprint(std::optional<std::int64_t> bytes)
    {
        footprint.reset();
        if (bytes) {
            footprint = ProcessMemoryFootprint::Sample{.physicalFootprintBytes = *bytes};
        }
    }

    // Ends measurement `index` (in the order they started) with `bytes`.
    void finishMeasurement(std::size_t index, std::optional<std::int64_t> bytes)
    {
        // at() throws for a measurement that was not started. The result must come before
        // finish(), as a finished promise takes no more results.
        measurements.at(index)->addResult(bytes);
        measurements.at(index)->finish();
    }

    DesktopResourceUsageModel::Dependencies dependencies()
    {
        return {
            .sampleFootprint =
                [this] {
                    ++samplesTaken;
                    return footprint;
                },
            .measureDisk =
                [this](std::filesystem::path root) {
                    measuredRoots.push_back(std::move(root));
                    auto promise = std::make_unique<QPromise<std::optional<std::int64_t>>>();
                    promise->start();
                    auto future = promise->future();
                    measurements.push_back(std::move(promise));
                    return future;
                },
            .now = [this] { return now; },
        };
    }
};

// A timer whose ticks the test fires.
class FakePollTimer final : public ResourceUsagePollTimer {
public:
    struct State {
        // Has a value only while the timer runs.
        std::optional<std::chrono::milliseconds> interval;
        std::function<void()> tick;
        int starts = 0;
    };

    explicit FakePollTimer(std::shared_ptr<State> state)
        : m_state(std::move(state))
    {
    }
    void start(std::chrono::milliseconds interval, std::function<void()> tick) override
    {
        m_state->interval = interval;
        m_state->tick = std::move(tick);
        ++m_state->starts;
    }
    void stop() override
    {
        m_state->interval.reset();
        // Calling tick on a stopped timer throws std::bad_function_call, so a stray tick cannot
        // pass unnoticed.
        m_state->tick = nullptr;
    }

private:
    std::shared_ptr<State> m_state;
};

} // namespace tessavane::testing
