#pragma once

#include <benchmark/benchmark.h>
#include <string>

namespace tessavane::bench {

// A benchmark's ceilings are its verdict: a run that misses one exits non-zero once every case has run, so a script
// sees it as well as a reader of the table.

// Fails the case with the figures that went past its ceiling.
void missCeiling(benchmark::State& state, const std::string& figures);
// A ceiling (or floor) missed by a measure reported outside the library's cases.
void noteMissedCeiling();

// Runs the cases the command line asks for: the status a benchmark's main returns, 1 once a ceiling was missed.
int runBenchmarks(int argc, char** argv);

} // namespace tessavane::bench
