#pragma once

#include "data/database/sqlite_statement.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace tessavane {

// One result row exactly as SQLite returned it: each column's name and value in its own storage class, so the row
// can be written back unchanged whatever columns its table has.
struct SQLiteRowValues {
    using Value = std::variant<std::monostate, std::int64_t, double, std::string, Blob>;

    std::vector<std::string> columns;
    std::vector<Value> values;

    // The statement's current row.
    static SQLiteRowValues read(SQLiteStatement& statement);
    // "INSERT INTO <table> (<columns>) VALUES (?, ...);" with the names quoted, for bindValues.
    std::string insertSQL(std::string_view table) const;
    // Binds the values to placeholders 1 to n in column order.
    void bindValues(SQLiteStatement& statement) const;

    friend bool operator==(const SQLiteRowValues&, const SQLiteRowValues&) = default;
};

} // namespace tessavane
