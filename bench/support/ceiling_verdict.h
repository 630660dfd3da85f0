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

// The ceilings one case judges once its iterations have run: when a figure is past its own, the case fails with every
// missed figure and, since a failed case prints no counters, the figures that kept within theirs.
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
            missCeiling(state, passes.empty() ? misses : misses + " (within: " + passes + ")");
        }
    }

    // `figure` must be at most `ceiling`; `unit` follows both numbers ("ms", "x").
    void atMost(std::string_view name, double figure, double ceiling, std::string_view unit)
    {
        if (figure > ceiling) {
            append(misses, fmt::format("{} {:.3f}{} over the {:.3f}{} ceiling", name, figure, unit, ceiling, unit));
        } else {
            append(passes, fmt::format("{} {:.3f}{} of {:.3f}{}", name, figure, unit, ceiling, unit));
        }
    }

private:
    static void append(std::string& list, const std::string& entry) { list += (list.empty() ? "" : "; ") + entry; }

    benchmark::State& state;
    std::string misses;
    std::string passes;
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
