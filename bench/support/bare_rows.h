#pragma once

#include <benchmark/benchmark.h>
#include <cstddef>
#include <cstdint>
#include <functional>

struct sqlite3_stmt;

namespace tessavane::bench {

// Steps a prepared bare statement through all its rows, reading every column as text, then finalizes it; the
// number of rows read.
std::int64_t readEveryRowAsText(sqlite3_stmt* statement);

// Runs, in every iteration, the bare `raw` read and then the `store` read of the same rows; the store's time is the
// iteration's (manual time), and the counters give the mean store and raw times, their ratio, and under `rowsCounter`
// the number of rows the store returned; it returns that ratio, for the case's ceiling.
double timeStoreAgainstRaw(benchmark::State& state, const std::function<void()>& raw,
                           const std::function<std::size_t()>& store, const char* rowsCounter);

} // namespace tessavane::bench
