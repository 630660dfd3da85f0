#include "ceilings.h"

#include <atomic>
#include <cstdio>

namespace tessavane::bench {
namespace {

std::atomic<bool> verdictFailed{false};

} // namespace

void missCeiling(benchmark::State& state, const std::string& figures)
{
    noteMissedCeiling();
    state.SkipWithError(figures.c_str());
}

void noteMissedCeiling()
{
    verdictFailed = true;
}

void failWrongResult(benchmark::State& state, const std::string& what)
{
    verdictFailed = true;
    state.SkipWithError(("wrong result: " + what).c_str());
}

void skipCase(benchmark::State& state, const std::string& why)
{
    // The library's only way to end a case early is its error, so the words tell a skip from a failure.
    state.SkipWithError(("skipped: " + why).c_str());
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
    return verdictFailed ? 1 : 0;
}

} // namespace tessavane::bench
