#pragma once

#include "ceilings.h"
#include "sample_median.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstddef>
#include <fmt/format.h>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane::bench {

// Whether a run of a case only probes how many iterations the library should time: fewer than five iterations, under
// half a second in all. A single cold or preempted iteration would decide such a run's verdict, so it is left
// unjudged; the longer run it leads to is judged.
inline bool probingRun(std::size_t iterations, double timedSeconds)
{
    return iterations < 5 && timedSeconds < 0.5;
}

// The seconds `work` took on the steady clock.
template <typename Work> double secondsTaken(Work&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The ceilings of one case, judged together once its figures are in: a miss names every figure past its ceiling
// and, since a failed case prints no counters, the figures that kept within theirs.
class CaseCeilings {
public:
    // `measured` may be at most `ceiling`, both in `unit` ("ms", "x", " MB").
    void atMost(std::string_view figure, double measured, double ceiling, std::string_view unit)
    {
        auto& list = measured > ceiling ? m_missed : m_within;
        list.push_back(measured > ceiling
                           ? fmt::format("{} {:.3f}{} over the {:g}{} ceiling", figure, measured, unit, ceiling, unit)
                           : fmt::format("{} {:.3f}{} of {:g}{}", figure, measured, unit, ceiling, unit));
    }

    // Fails the case with the figures that missed; with none, the case stands.
    void judge(benchmark::State& state) const
    {
        if (m_missed.empty()) {
            return;
        }
        auto figures = joined(m_missed);
        if (!m_within.empty()) {
            figures += " (within: " + joined(m_within) + ")";
        }
        missCeiling(state, figures);
    }

private:
    static std::string joined(const std::vector<std::string>& entries)
    {
        std::string text;
        for (const auto& entry : entries) {
            text += (text.empty() ? "" : "; ") + entry;
        }
        return text;
    }

    std::vector<std::string> m_missed;
    std::vector<std::string> m_within;
};

// A case's ceilings judged when the verdict goes out of scope, after its iterations have run.
class CeilingVerdict {
public:
    explicit CeilingVerdict(benchmark::State& state)
        : m_state(state)
    {
    }
    CeilingVerdict(const CeilingVerdict&) = delete;
    CeilingVerdict& operator=(const CeilingVerdict&) = delete;
    ~CeilingVerdict() { m_ceilings.judge(m_state); }

    void atMost(std::string_view figure, double measured, double ceiling, std::string_view unit)
    {
        m_ceilings.atMost(figure, measured, ceiling, unit);
    }

private:
    benchmark::State& m_state;
    CaseCeilings m_ceilings;
};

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

// The wall-clock time of each timed iteration, for a ceiling on their median: the library's own figure is a mean
// over a run whose first iterations may still meet cold caches.
class IterationTimes {
public:
    template <typename Work> void time(Work&& work) { m_seconds.push_back(secondsTaken(work)); }

    double medianMilliseconds() const { return median(m_seconds) * 1000; }
    bool probing() const
    {
        return probingRun(m_seconds.size(), std::accumulate(m_seconds.begin(), m_seconds.end(), 0.0));
    }

private:
    std::vector<double> m_seconds;
};

// Runs `work` once untimed, so the first timed iteration meets warm caches, then once an iteration; the median
// iteration may take at most `ceilingMilliseconds`.
template <typename Work>
void timeUnderCeiling(benchmark::State& state, std::string_view what, double ceilingMilliseconds, Work&& work)
{
    work();
    IterationTimes times;
    for (auto _ : state) {
        times.time(work);
    }
    if (times.probing()) {
        return;
    }
    CaseCeilings ceilings;
    ceilings.atMost(what, times.medianMilliseconds(), ceilingMilliseconds, " ms");
    ceilings.judge(state);
}

// A case's work and its baseline timed back to back in each iteration, alternating which goes first, so both see the
// machine in the same state and a ceiling on their ratio is measured in the one run.
class PairedTimes {
public:
    // The work's seconds, for the iteration's time.
    template <typename Work, typename Baseline> double time(Work&& work, Baseline&& baseline)
    {
        const auto seconds = timedInTurns(m_ratios.size(), work, baseline);
        m_work.push_back(seconds.measured);
        m_baseline.push_back(seconds.baseline);
        m_ratios.push_back(seconds.baseline > 0 ? seconds.measured / seconds.baseline : 0);
        return seconds.measured;
    }

    double workMilliseconds() const { return median(m_work) * 1000; }
    double baselineMilliseconds() const { return median(m_baseline) * 1000; }
    // The median of the iterations' ratios.
    double ratio() const { return median(m_ratios); }
    bool probing() const { return probingRun(m_work.size(), std::accumulate(m_work.begin(), m_work.end(), 0.0)); }

private:
    std::vector<double> m_work;
    std::vector<double> m_baseline;
    std::vector<double> m_ratios;
};

} // namespace tessavane::bench
