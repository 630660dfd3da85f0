/*
 * Times three foundation helpers one at a time: writing a timestamp, reading one back and hashing
 * a block of memory. Each input is built before its loop, so the loops time the calls alone.
 */
#include "foundation/checksum/checksum.h"
#include "foundation/time/iso8601.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

void formatTimestamp(benchmark::State& state)
{
    const auto instant = std::chrono::system_clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(tessavane::ISO8601::string(instant));
    }
}
BENCHMARK(formatTimestamp);

void parseTimestamp(benchmark::State& state)
{
    const std::string text = "2024-05-01T08:30:00.123Z";
    for (auto _ : state) {
        benchmark::DoNotOptimize(tessavane::ISO8601::date(text));
    }
}
BENCHMARK(parseTimestamp);

void checksumOneMegabyte(benchmark::State& state)
{
    const std::string data(1024 * 1024, 'x');
    for (auto _ : state) {
        benchmark::DoNotOptimize(tessavane::Checksum::sha256(data));
    }
    // 1,048,576 bytes for each iteration, which lets the library report the hash as throughput
    // too.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(data.size()));
}
BENCHMARK(checksumOneMegabyte);

} // namespace
