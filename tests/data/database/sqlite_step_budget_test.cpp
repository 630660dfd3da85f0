#include "data/database/sqlite_database.h"
#include "data/database/sqlite_step_budget.h"
#include "data/support/disguised_schema_object.h"
#include "support/test_environment.h"

#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace tessavane {
namespace {

// Small beside the default, so an endless statement runs out in a moment; the benchmark measures the default's margin.
constexpr std::int64_t smallBudget = 2'000'000;

class SQLiteStepBudgetTest : public ::testing::Test {
protected:
    // A file whose "cards_fts" is an endless view, disguised so that a look for exactly "view" misses it.
    void SetUp() override
    {
        SQLiteDatabase writer(path);
        writer.open();
        writer.execute("CREATE TABLE cards (id TEXT PRIMARY KEY); INSERT INTO cards VALUES ('sv1-1'), ('sv1-2');");
        writer.execute(testing::disguisedSchemaObject(testing::endlessView("cards_fts"), "cards_fts", "View"));
        writer.close();
    }

    tessavane::testing::TemporaryDirectory folder;
    std::filesystem::path path = folder / "received.sqlite";
};

TEST_F(SQLiteStepBudgetTest, UntrustedConnectionsStopAnEndlessStatementAsDamagedAndGoOn)
{
    // About seventeen thousand steps: far below the budget each time it runs.
    static constexpr const char* boundedQuery =
        "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 1000) SELECT COUNT(*) FROM k;";
    struct Case {
        const char* label;
        std::function<void(SQLiteDatabase&)> open;
        std::function<void(SQLiteDatabase&)> runForever;
    };
    const std::vector<Case> cases = {
        {"read-only, one statement", [](SQLiteDatabase& database) { database.openUntrustedReadOnly(); },
         [](SQLiteDatabase& database) { database.scalarInt("SELECT COUNT(*) FROM cards_fts;"); }},
        {"read-write, a script", [](SQLiteDatabase& database) { database.openUntrusted(); },
         [](SQLiteDatabase& database) { database.execute("SELECT COUNT(*) FROM cards_fts;"); }},
        // The queries run per row share the budget of the statement around them, so they cannot renew it.
        {"read-only, a query per row", [](SQLiteDatabase& database) { database.openUntrustedReadOnly(); },
         [](SQLiteDatabase& database) {
             auto numbers = database.prepare("SELECT n FROM cards_fts;");
             while (numbers.step()) {
                 database.scalarInt(boundedQuery);
             }
         }},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        SQLiteDatabase received(path);
        received.setUntrustedStepBudget(smallBudget);
        testCase.open(received);
        try {
            testCase.runForever(received);
            ADD_FAILURE() << "the endless statement ended";
        } catch (const SQLiteError& error) {
            EXPECT_EQ(error.code, SQLITE_INTERRUPT);
            EXPECT_NE(error.errorDescription().find("catalog package is damaged"), std::string::npos)
                << error.errorDescription();
        }
        // The budget is per operation: the next one starts afresh.
        EXPECT_EQ(received.scalarInt(boundedQuery), 1000);
    }
}

TEST_F(SQLiteStepBudgetTest, TrustedConnectionsHaveNoBudget)
{
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "read-write");
        SQLiteDatabase own(path);
        own.setUntrustedStepBudget(smallBudget);
        readOnly ? own.openReadOnly() : own.open();
        auto statement = own.prepare("SELECT COUNT(*) FROM (SELECT n FROM cards_fts LIMIT 1000000);");

        ASSERT_TRUE(statement.step());
        EXPECT_EQ(statement.int64(0), 1'000'000);
        EXPECT_GT(sqlite3_stmt_status(statement.handle(), SQLITE_STMTSTATUS_VM_STEP, 0), smallBudget);
    }
}

} // namespace
} // namespace tessavane
