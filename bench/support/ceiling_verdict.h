#pragma once

#include "ceilings.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstddef>
#include <fmt/format.h>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane::bench {

// The ceilings one case judges once its iterations have run: every figure past its own is named, with both numbers,
// in the case's error when the verdict goes out of scope.
class CeilingVerdict {
public:
    explicit CeilingVerdict(benchmark::State& state)
        : state(state)
    {
    }
    CeilingVerdict(const CeilingVerdict&) = delete;
    CeilingVerdict& operator=(const CeilingVerdict&) = delete;
    ~CeilingVerdict()
    {
        if (!misses.empty()) {
            missCeiling(state, misses);
        }
    }

    // `figure` must be at most `ceiling`; `unit` follows both numbers ("ms", "x").
    void atMost(std::string_view name, double figure, double ceiling, std::string_view unit)
    {
        if (figure > ceiling) {
            add(fmt::format("{} {:.3f}{} over the {:.3f}{} ceiling", name, figure, unit, ceiling, unit));
        }
    }

    void add(const std::string& miss) { misses += (misses.empty() ? "" : "; ") + miss; }

private:
    benchmark::State& state;
    std::string misses;
};

// The seconds `work` took on the steady clock.
template <typename Work> double secondsTaken(Work&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct PairedSeconds {
    double measured = 0;
    double baseline = 0;
};

// Both sides of a comparison back to back, the measured one first on even turns and second on odd ones, so neither
// always finds what the other left cached.
template <typename Measured, typename Baseline>
PairedSeconds timedInTurns(std::size_t turn, Measured&& measured, Baseline&& baseline)
{
    PairedSeconds seconds;
    if (turn % 2 == 0) {
        seconds.measured = secondsTaken(measured);
        seconds.baseline = secondsTaken(baseline);
    } else {
        seconds.baseline = secondsTaken(baseline);
        seconds.measured = secondsTaken(measured);
    }
    return seconds;
}

} // namespace tessavane::bench
