#pragma once

#include <benchmark/benchmark.h>
#include <string>

namespace tessavane::bench {

// A benchmark's ceilings and its checks of its own work are its verdict: a run that misses a ceiling or gets a wrong
// result exits non-zero once every case has run, so a script sees it as well as a reader of the table. A case that
// cannot run here is skipped and leaves the exit as it is.

// Fails the case with the figures that went past its ceiling.
void missCeiling(benchmark::State& state, const std::string& figures);
// A ceiling (or floor) missed by a measure reported outside the library's cases.
void noteMissedCeiling();

// Fails the case whose work came out wrong, naming what was wrong ("wrong result: ...").
void failWrongResult(benchmark::State& state, const std::string& what);
// Skips a case that cannot run here, a fixture absent, saying why ("skipped: ..."); the run still passes.
void skipCase(benchmark::State& state, const std::string& why);

// Runs the cases the command line asks for: the status a benchmark's main returns, 1 once a ceiling was missed or a
// result came out wrong.
int runBenchmarks(int argc, char** argv);

} // namespace tessavane::bench
