/*
 * Times plain SQLite reads as a baseline for the stores, so a store's cost can be given as a
 * multiple of the bare query's.
 */
#include "bare_rows.h"

#include "foundation/time/elapsed_milliseconds.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <sqlite3.h>

namespace tessavane::bench {

// Takes over the statement: the caller must not step or finalize it afterwards.
std::int64_t readEveryRowAsText(sqlite3_stmt* statement)
{
    std::int64_t rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int column = 0; column < sqlite3_column_count(statement); ++column) {
            // Keeps the compiler from dropping a text read whose result is otherwise unused.
            benchmark::DoNotOptimize(sqlite3_column_text(statement, column));
        }
        ++rows;
    }
    sqlite3_finalize(statement);
    return rows;
}

double timeStoreAgainstRaw(benchmark::State& state, const std::function<void()>& raw,
                           const std::function<std::size_t()>& store, const char* rowsCounter)
{
    double storeTotal = 0;
    double rawTotal = 0;
    std::size_t rows = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        raw();
        rawTotal += millisecondsSince(start);

        start = std::chrono::steady_clock::now();
        rows = store();
        const double storeMs = millisecondsSince(start);
        storeTotal += storeMs;
        // The library expects seconds, so 250 ms is passed as 0.25.
        state.SetIterationTime(storeMs / 1000);
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters[rowsCounter] = static_cast<double>(rows);
    state.counters["store_ms"] = storeTotal / iterations;
    state.counters["raw_ms"] = rawTotal / iterations;
    // Totals of 30 ms and 20 ms give 1.5; a raw total of zero gives 0 instead of a division by
    // zero.
    const double ratio = rawTotal > 0 ? storeTotal / rawTotal : 0;
    state.counters["ratio"] = ratio;
    return ratio;
}

} // namespace tessavane::bench
