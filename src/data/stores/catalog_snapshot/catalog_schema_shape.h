#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

class SQLiteDatabase;

// The schema this build writes, as a new database gets it plus the search and reconciliation tables made on first
// use, and the comparison of a file's schema with it. A catalog file from outside that holds one index, constraint or
// statement more or less than ours would bring it into the user's database.
namespace CatalogSchemaShape {

// One row of sqlite_master with its statement in normalised form.
struct SchemaObject {
    std::string type;
    std::string name;
    std::string table;
    std::optional<std::string> sql;

    friend bool operator==(const SchemaObject&, const SchemaObject&) = default;
};

// The statement with each run of white space outside quotes made one space and none next to a parenthesis or comma.
std::string normalisedSQL(std::string_view sql);

// Every schema object of `schema` ("main" or an attached name of the program's own, never outside text).
std::vector<SchemaObject> objectsOf(SQLiteDatabase& database, std::string_view schema = "main");

// Why the file's schema is not ours ("extra index idx_x", "altered table collection_items", "missing index ..."),
// none when every object matches ours by type, name, table and statement. Objects made on first use may be absent.
// Throws the database errors of the read.
std::optional<std::string> firstDifference(SQLiteDatabase& database, std::string_view schema = "main");

// This build's statement for the index of that name, when the statement stored for it (`storedSQL`) is that same
// statement; none for an index of another name or shape, which is then never rebuilt from the file's text.
std::optional<std::string> ownIndexDefinition(std::string_view name, std::string_view storedSQL);

} // namespace CatalogSchemaShape
} // namespace tessavane
