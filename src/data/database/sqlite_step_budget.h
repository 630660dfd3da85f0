#pragma once

#include "data/database/sqlite_error.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

struct sqlite3;

namespace tessavane {

// Bounds the work of each operation on a connection to a file we did not create, so that a hostile schema (a view
// over an endless recursive query, say) fails as damaged instead of running forever. An operation is a statement
// handed out by prepare or a script run by execute, with whatever runs nested inside it while it is running.
class SQLiteStepBudget {
public:
    // Virtual-machine steps one operation may take while a file we did not create is read and checked: 1.67 times
    // what the largest statement of the whole real catalog's validation takes (the integrity check: 14.4 million
    // steps on the English catalog; benchmark_catalog_package_refusal and benchmark_catalog_validation print the
    // margin as budget_over_largest). A hostile statement that passes the shape checks (a CHECK constraint or an
    // index expression the integrity check evaluates per row, say) is stopped within about a second, where SQLite
    // runs 20 to 50 million steps a second, so that with the reading of the package the whole refusal stays within
    // 2 s. The catalog grows by a few percent a year; a margin under 1.3 is the sign to raise this.
    static constexpr std::int64_t operationSteps = 24'000'000;
    // Steps of an operation that copies the user's own rows into a received file once it passed its checks (the
    // transplant of the personal tables, their counts): bounded by the size of the collection and its price history,
    // not by the file.
    static constexpr std::int64_t copyOperationSteps = 1'300'000'000;

    // Installs the progress handler on the connection; uninstall() before the connection closes.
    explicit SQLiteStepBudget(sqlite3* connection, std::int64_t steps = operationSteps);
    ~SQLiteStepBudget();
    SQLiteStepBudget(const SQLiteStepBudget&) = delete;
    SQLiteStepBudget& operator=(const SQLiteStepBudget&) = delete;

    void uninstall();
    // Starts the count of a new operation, unless a statement of the connection is still running: work nested in
    // it shares its count, so an endless outer query cannot renew its budget through the queries it runs per row.
    void beginOperation();
    // True once the running operation was stopped for running out of steps.
    bool ranOut() const { return m_ranOut.load(); }

    // What a statement stopped by the budget throws, with SQLite's interrupt code.
    SQLiteError ranOutError(std::optional<std::string> sql, std::optional<std::string> operation) const;

    // The most steps one operation took on any budgeted connection of the process since the last reset, to within
    // the handler's interval of 10,000 steps: what the benchmarks read to size `operationSteps`.
    static std::int64_t largestOperationSteps();
    static void resetLargestOperationSteps();

private:
    static int onProgress(void* context);
    bool statementIsRunning() const;

    sqlite3* m_connection;
    const std::int64_t m_steps;
    std::atomic<std::int64_t> m_spent{0};
    std::atomic_bool m_ranOut{false};
};

} // namespace tessavane
