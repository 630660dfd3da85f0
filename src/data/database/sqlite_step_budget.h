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
    // Virtual-machine steps one operation may take: about a hundred times what the largest statement of a whole
    // catalog's validation takes (the integrity check: 12.9 million steps on the real English catalog of 23,500
    // cards, 5.6 million on a generated one of 25,000).
    static constexpr std::int64_t operationSteps = 1'300'000'000;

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

private:
    static int onProgress(void* context);
    bool statementIsRunning() const;

    sqlite3* m_connection;
    const std::int64_t m_steps;
    std::atomic<std::int64_t> m_spent{0};
    std::atomic_bool m_ranOut{false};
};

} // namespace tessavane
