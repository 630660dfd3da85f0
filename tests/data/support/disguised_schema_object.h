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

} // namespace tessavane::testing
