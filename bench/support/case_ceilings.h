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

// The ceilings of one case, judged together once its figures are in, so a miss names every figure past its ceiling.
class CaseCeilings {
public:
    // `measured` may be at most `ceiling`, both in `unit` ("ms", "x", " MB").
    void atMost(std::string_view figure, double measured, double ceiling, std::string_view unit)
    {
        if (measured > ceiling) {
            m_missed.push_back(
                fmt::format("{} {:.3f}{} over the {:g}{} ceiling", figure, measured, unit, ceiling, unit));
        }
    }

    // Fails the case with the figures that missed; with none, the case stands.
    void judge(benchmark::State& state) const
    {
        if (m_missed.empty()) {
            return;
        }
        std::string figures;
        for (const auto& missed : m_missed) {
            figures += (figures.empty() ? "" : "; ") + missed;
        }
        missCeiling(state, figures);
    }

private:
    std::vector<std::string> m_missed;
};

// The wall-clock time of each timed iteration, for a ceiling on their median: the library's own figure is a mean
// over a run whose first iterations may still meet cold caches.
class IterationTimes {
public:
    template <typename Work> void time(Work&& work)
    {
        const auto start = std::chrono::steady_clock::now();
        work();
        m_seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }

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
        double workSeconds = 0;
        double baselineSeconds = 0;
        if (m_ratios.size() % 2 == 0) {
            workSeconds = seconds(work);
            baselineSeconds = seconds(baseline);
        } else {
            baselineSeconds = seconds(baseline);
            workSeconds = seconds(work);
        }
        m_work.push_back(workSeconds);
        m_baseline.push_back(baselineSeconds);
        m_ratios.push_back(baselineSeconds > 0 ? workSeconds / baselineSeconds : 0);
        return workSeconds;
    }

    double workMilliseconds() const { return median(m_work) * 1000; }
    double baselineMilliseconds() const { return median(m_baseline) * 1000; }
    // The median of the iterations' ratios.
    double ratio() const { return median(m_ratios); }
    bool probing() const { return probingRun(m_work.size(), std::accumulate(m_work.begin(), m_work.end(), 0.0)); }

private:
    template <typename Work> static double seconds(Work& work)
    {
        const auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    std::vector<double> m_work;
    std::vector<double> m_baseline;
    std::vector<double> m_ratios;
};

} // namespace tessavane::bench
