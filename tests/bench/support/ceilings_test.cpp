/*
 * Checks the exit status and the words with which a benchmark run reports a wrong result or a
 * skipped case. runPlanted ends its process, so each case runs as a death test, whose child's
 * status and standard error are then compared with the table.
 */
#include "ceilings.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>
#include <ostream>
#include <string>
#include <unistd.h>

namespace tessavane::bench {
namespace {

struct VerdictCase {
    // Serves as the benchmark's name, its filter and the test's suffix, so it has to stay a plain
    // word.
    const char* name;
    void (*check)(benchmark::State&);
    int exitCode;
    // A pattern that may match anywhere in the standard error output.
    const char* output;
};

// GoogleTest finds this by argument lookup and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const VerdictCase& verdict, std::ostream* out)
{
    *out << verdict.name;
}

void plantWrongResult(benchmark::State& state)
{
    for (auto _ : state) {
    }
    failWrongResult(state, "unexpected counts");
}

void skipForAbsentFixture(benchmark::State& state)
{
    skipCase(state, "the real catalog fixture is absent");
}

// Runs the one planted case as a benchmark's main does, its table on standard error for the death test to read.
[[noreturn]] void runPlanted(const VerdictCase& verdict)
{
    dup2(STDERR_FILENO, STDOUT_FILENO);
    benchmark::RegisterBenchmark(verdict.name, verdict.check)->Iterations(1);
    // Iterations(1) adds "/iterations:1" to the registered name, so the filter "^wrong/" matches
    // it.
    std::string filter = std::string("--benchmark_filter=^") + verdict.name + "/";
    char program[] = "bench";
    char* argv[] = {program, filter.data(), nullptr};
    const int status = runBenchmarks(2, argv);
    std::cout.flush();
    std::exit(status);
}

class BenchmarkVerdictTest : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(BenchmarkVerdictTest, ExitStatusAndWordsFollowTheCase)
{
    const auto& verdict = GetParam();
    EXPECT_EXIT(runPlanted(verdict), ::testing::ExitedWithCode(verdict.exitCode), verdict.output);
}

INSTANTIATE_TEST_SUITE_P(Cases, BenchmarkVerdictTest,
                         ::testing::Values(VerdictCase{"wrong", plantWrongResult, 1, "wrong result: unexpected counts"},
                                           VerdictCase{"skipped", skipForAbsentFixture, 0,
                                                       "skipped: the real catalog fixture is absent"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tessavane::bench
