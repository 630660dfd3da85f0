#include "ceilings.h"

#include <atomic>
#include <cstdio>

namespace tessavane::bench {
namespace {

std::atomic<bool> ceilingMissed{false};

} // namespace

void missCeiling(benchmark::State& state, const std::string& figures)
{
    noteMissedCeiling();
    state.SkipWithError(figures.c_str());
}

void noteMissedCeiling()
{
    ceilingMissed = true;
}

int runBenchmarks(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    const auto ran = benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A filter that matches nothing measures nothing, and a script reading the exit would take it for a pass.
    if (ran == 0) {
        std::fprintf(stderr, "no benchmark matched: nothing was measured\n");
        return 1;
    }
    return ceilingMissed ? 1 : 0;
}

} // namespace tessavane::bench
