#pragma once

#include <string>
#include <string_view>

namespace tessavane::testing {

// SQL that creates a schema object, then rewrites the type its sqlite_master row reads (through writable_schema, on
// a connection that allows it) to `type`. SQLite still builds a trigger or a view from a row whose type reads
// "Trigger" or "View", so a check that looks for exactly "trigger" or "view" misses it.
inline std::string disguisedSchemaObject(std::string_view createSQL, std::string_view name, std::string_view type)
{
    return std::string(createSQL) + " PRAGMA writable_schema = ON; UPDATE sqlite_master SET type = '" +
           std::string(type) + "' WHERE name = '" + std::string(name) + "'; PRAGMA writable_schema = OFF;";
}

// A view named `name` whose rows never end: counting them runs until something stops the statement.
inline std::string endlessView(std::string_view name)
{
    return "CREATE VIEW " + std::string(name) +
           " AS WITH RECURSIVE numbers(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM numbers) SELECT n FROM numbers;";
}

// An expression that takes about one virtual-machine step per case each time it is evaluated: a CASE of `cases`
// tests that no card's name passes. It is 0 for every card, as `name IS NULL` is.
inline std::string costlyExpression(int cases)
{
    std::string expression = "CASE";
    for (int index = 0; index < cases; ++index) {
        expression += " WHEN name IS NULL THEN 1";
    }
    return expression + " ELSE 0 END";
}

// An index of `table` over `costlyExpression(cases)`: the integrity check evaluates it once per row. Creating it
// evaluates it once per row already there.
inline std::string costlyIndex(std::string_view table, int cases)
{
    return "CREATE INDEX idx_costly ON " + std::string(table) + " ((" + costlyExpression(cases) + "));";
}

// SQL that makes the stored statement of index `name` carry a second statement after its own, which writes the
// metadata row "forged" when it runs, as a forged file could hold; reopen the connection to read it. Only the first
// statement of a stored text is ever parsed, so the file still opens and the index still works.
inline std::string forgedSecondStatement(std::string_view name)
{
    return "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = sql || '; INSERT OR REPLACE INTO "
           "database_metadata (key, value) VALUES (''forged'', ''1'')' WHERE name = '" +
           std::string(name) + "'; PRAGMA writable_schema = OFF;";
}

} // namespace tessavane::testing
