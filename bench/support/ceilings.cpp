#include "ceilings.h"

#include <atomic>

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
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return ceilingMissed ? 1 : 0;
}

} // namespace tessavane::bench
