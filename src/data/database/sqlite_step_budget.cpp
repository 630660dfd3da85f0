/*
 * Limits how many virtual machine steps a connection's statements may take in one operation.
 * SQLite calls the progress callback at intervals; it adds to the count and, at the limit, sets a
 * flag and interrupts the statement, so the failure can be told from other interrupts. A new
 * operation clears both count and flag.
 */
#include "data/database/sqlite_step_budget.h"

#include <sqlite3.h>
#include <utility>

namespace tessavane {
namespace {

// Steps between two looks at the count: rare enough to cost nothing, small beside the budget.
constexpr int checkInterval = 10'000;

// Shared by all budgets in the process, hence atomic.
std::atomic<std::int64_t> largestSpent{0};

} // namespace

SQLiteStepBudget::SQLiteStepBudget(sqlite3* connection, std::int64_t steps)
    : m_connection(connection)
    , m_steps(steps)
{
    // SQLite now holds a raw pointer to this object, so the handler must be removed before the
    // object goes away.
    sqlite3_progress_handler(m_connection, checkInterval, &SQLiteStepBudget::onProgress, this);
}

SQLiteStepBudget::~SQLiteStepBudget()
{
    uninstall();
}

void SQLiteStepBudget::uninstall()
{
    if (m_connection) {
        sqlite3_progress_handler(m_connection, 0, nullptr, nullptr);
        m_connection = nullptr;
    }
}

void SQLiteStepBudget::beginOperation()
{
    // A query started while another is mid-run shares its count, so it can't refill the outer
    // query's budget.
    if (!m_connection || statementIsRunning()) {
        return;
    }
    m_spent = 0;
    m_ranOut = false;
}

bool SQLiteStepBudget::statementIsRunning() const
{
    for (auto* statement = sqlite3_next_stmt(m_connection, nullptr); statement;
         statement = sqlite3_next_stmt(m_connection, statement)) {
        if (sqlite3_stmt_busy(statement)) {
            return true;
        }
    }
    return false;
}

int SQLiteStepBudget::onProgress(void* context)
{
    auto& budget = *static_cast<SQLiteStepBudget*>(context);
    // fetch_add returns the old count, so the interval is added again. A budget of 25,000 stops at
    // the third call, when the count reaches 30,000.
    const std::int64_t spent = budget.m_spent.fetch_add(checkInterval) + checkInterval;
    // A failed exchange reloads `largest`, so the loop ends once this count is stored or a larger
    // one is found.
    for (auto largest = largestSpent.load(); spent > largest && !largestSpent.compare_exchange_weak(largest, spent);) {
    }
    if (spent < budget.m_steps) {
        return 0;
    }
    budget.m_ranOut = true;
    return 1;
}

SQLiteError SQLiteStepBudget::ranOutError(std::optional<std::string> sql, std::optional<std::string> operation) const
{
    return SQLiteError(SQLITE_INTERRUPT, SQLITE_INTERRUPT,
                       "catalog package is damaged: a statement ran past its budget of " + std::to_string(m_steps) +
                           " steps",
                       std::move(sql), std::move(operation));
}

std::int64_t SQLiteStepBudget::largestOperationSteps()
{
    return largestSpent.load();
}

void SQLiteStepBudget::resetLargestOperationSteps()
{
    largestSpent = 0;
}

} // namespace tessavane
