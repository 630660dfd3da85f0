#pragma once

#include "foundation/time/iso8601.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3_stmt;

namespace tessavane {

class SQLiteStatementCache;
class SQLiteStepBudget;

using Blob = std::vector<std::uint8_t>;

// One prepared statement. When dropped it is finalized, or, when lent by a cache, handed back to it for reuse. A
// statement of a connection to an untrusted file carries that connection's step budget, to name its failures. A
// statement made by SQLiteDatabase holds that database's lock from its making until it is finalized or handed back,
// so every call on it (step, bind, column reads, reset) is one caller's: the connection itself does no locking of
// its own.
class SQLiteStatement {
public:
    explicit SQLiteStatement(sqlite3_stmt* handle, std::shared_ptr<SQLiteStatementCache> lender = {},
                             std::shared_ptr<const SQLiteStepBudget> budget = {},
                             std::unique_lock<std::recursive_mutex> connectionLock = {});
    ~SQLiteStatement();
    SQLiteStatement(SQLiteStatement&& other) noexcept;
    SQLiteStatement& operator=(SQLiteStatement&&) = delete;
    SQLiteStatement(const SQLiteStatement&) = delete;
    SQLiteStatement& operator=(const SQLiteStatement&) = delete;

    // Parameters are 1-based; an absent value binds NULL. Text binds every byte, NULs included; a C string ends at
    // its terminator.
    void bind(const std::optional<std::string>& value, int index);
    void bind(std::string_view value, int index);
    void bind(const std::string& value, int index) { bind(std::string_view(value), index); }
    void bind(const char* value, int index);
    void bind(const std::optional<Blob>& value, int index);
    void bind(const Blob& value, int index);
    void bind(std::int64_t value, int index);
    void bind(std::optional<std::int64_t> value, int index);
    void bind(int value, int index) { bind(static_cast<std::int64_t>(value), index); }
    void bind(double value, int index);
    void bind(std::optional<double> value, int index);
    void bind(bool value, int index);
    void bind(std::optional<bool> value, int index);
    void bindNull(int index);
    // A column of another statement's current row, in its own storage class and with every byte of its text.
    void bindColumn(const SQLiteStatement& row, int column, int index);
    // A pointer only SQL functions that name `type` can read (SQL sees NULL); SQLite calls `destroy` when done
    // with it, also when the bind fails.
    void bindPointer(void* pointer, const char* type, void (*destroy)(void*), int index);

    // True when a row is available, false when done; any other result throws SQLiteError (the step budget's
    // ranOutError when that budget stopped it).
    bool step();

    // Columns are 0-based.
    bool isNull(int column) const;
    std::string string(int column) const;
    std::optional<std::string> text(int column) const;
    std::int64_t int64(int column) const;
    std::optional<std::int64_t> optionalInt64(int column) const;
    double doubleValue(int column) const;
    std::optional<double> optionalDouble(int column) const;
    bool boolean(int column) const;
    std::optional<bool> optionalBool(int column) const;
    // An http(s), file or other absolute URL with a scheme; none otherwise.
    std::optional<std::string> url(int column) const;
    std::optional<Timestamp> date(int column) const;
    std::optional<Blob> data(int column) const;
    int columnCount() const;

    sqlite3_stmt* handle() const { return m_handle; }

private:
    void check(int result);

    sqlite3_stmt* m_handle;
    std::shared_ptr<SQLiteStatementCache> m_lender;
    std::shared_ptr<const SQLiteStepBudget> m_budget;
    // Released after the destructor has finalized the statement or handed it back.
    std::unique_lock<std::recursive_mutex> m_connectionLock;
};

} // namespace tessavane
